#pragma once
// Where corner windows (notices, request toasts) go: right above the bottom
// right of the work area, so a panel at any edge never hides them.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a window of size placed right above the bottom
// right of the work area (available), margins away from its right and
// bottom edges.
QPoint CornerWindowPosition(const QRect &available, const QSize &size, int rightMargin = 15,
                            int bottomMargin = 5);
// The same on the primary screen's work area (the origin without a screen).
QPoint CornerWindowPosition(const QSize &size, int rightMargin = 15, int bottomMargin = 5);

// Where a corner window at frame goes so that it lies clear of the windows
// kept on top (kept: their frames), which a window manager keeps over it
// whatever is asked: beside them towards the screen's middle, else above
// them, margin away, wholly inside available; where it is when it lies
// clear already or no such place exists.
QPoint CornerClearOfKeptOnTop(const QRect &frame, const QRect &available, const QList<QRect> &kept,
                              int margin = 5);
