#pragma once
// Children of skinned windows are built in code from design coordinates:
// positions inside the window's content area (below the title band, inside
// the frame) with anchors saying which edges of the parent they keep their
// distance to when the parent is resized.

#include <QFlags>
#include <QRect>
#include <QSize>

class QWidget;

enum class TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

inline constexpr TAnchors DefaultAnchors = {TAnchor::akLeft, TAnchor::akTop};

// A child's place when it was laid out, and the parent's size then.
struct TAnchorRule {
    QRect Placed;
    QSize ParentSize;
    TAnchors Anchors = DefaultAnchors;
};

// Where the child goes in a parent of parentSize: an edge anchored on both
// sides stretches, one anchored on one side keeps that distance, and one
// anchored on neither keeps its centre at the same fraction of the parent.
QRect AnchoredGeometry(const TAnchorRule &rule, const QSize &parentSize);

// Places child at the design position (x, y, width, height), shifted by the
// frame and title band when its parent is a skinned form, and keeps its
// anchors from now on. Size the parent first: the distances kept are those
// to the parent's edges at this call.
void placeDesignChild(QWidget *child, int x, int y, int width, int height,
                      TAnchors anchors = DefaultAnchors);
