#pragma once
// Docking of the main window at a screen edge: which edge a move made with
// the pointer near it chooses, and the positions the window passes when it
// slides out of view (leaving 3 pixels showing) and back. Pure functions of
// the window's place and size and the desktop's width; the window steps
// through the positions on a timer.

#include <QList>
#include <QPoint>
#include <QSize>

enum TDockEdge { deNone = 0, deTop = 1, deLeft = 2, deRight = 3 };

// Top when the pointer is within 10 pixels of the top, else left, else
// right; deNone elsewhere.
TDockEdge DockEdgeFor(const QPoint &cursor, int desktopWidth);

// The part that stays on screen of a window slid out of view.
inline constexpr int DockVisibleStrip = 3;
// Milliseconds between two steps of a slide.
inline constexpr int DockSlideStepMs = 5;

// Where the window rests out of view: its top or side edge 3 pixels inside
// the screen (pos keeps the other coordinate).
QPoint DockHiddenPos(TDockEdge edge, const QPoint &pos, const QSize &size, int desktopWidth);

// The positions of a slide out of view from pos, the last one the end: 20
// pixels a step upwards (in the last 400 pixels pushing a window that sticks
// out more than 10 pixels past a side 10 pixels back, and finally keeping it
// within the desktop's width) or 10 pixels a step sideways. Empty when the
// window is there already.
QList<QPoint> SlideOutPath(TDockEdge edge, const QPoint &pos, const QSize &size, int desktopWidth);

// The positions of a slide back into view, 20 pixels a step from the hidden
// position until the window's edge meets the screen's. Empty when the
// window is in view on that side already.
QList<QPoint> SlideInPath(TDockEdge edge, const QPoint &pos, const QSize &size, int desktopWidth);
