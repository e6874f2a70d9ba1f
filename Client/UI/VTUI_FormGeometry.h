#pragma once
// Geometry of the skinned forms as pure functions of sizes: the painted
// frame and title band, the rectangles the paint steps receive, the eight
// frame pieces, the window region and the size limits. The forms act on the
// results; tests check them without a screen.

#include "VTUI_Rect.h"

#include <QFlags>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <array>

// The kinds of border a form can have; only whether it is none, or sizeable
// by the mouse, changes anything here.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// Which system buttons a form offers.
enum class TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderIcons)

inline constexpr TBorderIcons DefaultBorderIcons = {
    TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};

// Widths of the painted frame and the height of the title band below it.
struct TFormFrame {
    int BorderLeft = 2;
    int BorderTop = 2;
    int BorderRight = 2;
    int BorderBottom = 2;
    int TitleHeight = 25;

    // What the frame and title add to a content size.
    int ExtraWidth() const { return BorderLeft + BorderRight; }
    int ExtraHeight() const { return BorderTop + TitleHeight + BorderBottom; }
    // Where content (design) coordinates start inside the form.
    QPoint ContentOrigin() const { return {BorderLeft, BorderTop + TitleHeight}; }
};

// The title band: (left frame, top frame) to (width - right frame, top frame
// + title height).
TRect CaptionRect(const TFormFrame &frame, int clientWidth);

// The rectangle the client and frame steps receive as "client": the inside of
// the frame, title band included.
QRect PaintClientRect(const TFormFrame &frame, const QSize &clientSize);

// Where aligned children go: inside the frame and below the title, or the
// whole form when it has no border.
QMargins ContentMargins(const TFormFrame &frame, TFormBorderStyle style);

// One piece of the frame picture: the part source of the picture stretched
// onto target of the form.
struct TFramePiece {
    QRect Target;
    QRect Source;
};

// The frame picture in eight pieces (10-pixel corners, edges edge pixels
// thick (15 for forms, 10 for popups), no centre), in drawing order:
// top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
std::array<TFramePiece, 8> FramePieces(const QSize &clientSize, const QSize &pictureSize,
                                       int edge = 15);

// The window's shape: the whole rectangle when maximised, otherwise the
// rectangle with one pixel cut from each corner (the 3 x 3 rounding of the
// skin).
QRegion FormRegion(const QSize &clientSize, bool maximised);

// Size limits of a form: at least 200 x 100 (a larger minimum is kept); at
// most the work area's height (the screen's when fullScreenWhenMax) plus the
// bottom frame, and the screen's width plus the side frames.
struct TFormSizeLimits {
    QSize Minimum;
    QSize Maximum;
};
inline constexpr QSize FormMinimumSize{200, 100};
TFormSizeLimits FormSizeLimits(const TFormFrame &frame, const QSize &currentMinimum,
                               const QSize &screenSize, const QSize &workAreaSize,
                               bool fullScreenWhenMax);
