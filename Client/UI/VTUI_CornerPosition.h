#pragma once
// Where corner windows (notices, request toasts) go: right above the bottom
// right of the work area, so a panel at any edge never hides them.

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
