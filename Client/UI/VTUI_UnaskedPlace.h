#pragma once
// Where a window that opens unasked shows (VTUI_Keyboard.h): in sight, yet
// never over the window the user works in, which stays above it anyway. A
// window opened by the user's own request keeps the place its code gives it.

#include <QPoint>
#include <QRect>

// How much of a window's top must show for the user to see its caption.
inline constexpr int UnaskedCaptionShown = 30;

// The top-left corner for window (its frame, at the place its code gave it)
// next to inUse (the frame of the window the user works in) on screen (the
// screen's free area):
// - its own place when that leaves inUse uncovered;
// - else beside inUse where the screen has room: right, left, below, above;
// - else above inUse, its caption showing over inUse's top, where there is
//   room for the caption; else at the side with more room, as far out as
//   the screen allows, where a strip of the caption shows;
// - else (inUse fills the screen) one caption's height down and to the
//   right of inUse's corner.
// Never off the screen where the window fits on it.
QPoint UnaskedPlace(const QRect &window, const QRect &inUse, const QRect &screen);
