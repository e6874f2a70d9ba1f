#pragma once
// Where a window that comes by itself shows (VTUI_WindowShow.h): in sight,
// yet never over the window the user works in, which stays above it. A
// window opened by the user's own request keeps the place its code gives it.
//
// | the window                          | goes                                 |
// |-------------------------------------|--------------------------------------|
// | new, clear of the window in use     | where its code put it                |
// | new, over the window in use         | beside it where the screen has room: |
// |                                     | right, left, below, above; else with |
// |                                     | its caption above it, or a strip of  |
// |                                     | the caption at the side with more    |
// |                                     | room; the first of those places that |
// |                                     | covers none of the user's other      |
// |                                     | windows                              |
// | restored from the task bar          | where the user left it while its     |
// |                                     | caption shows; else as a new one     |
// | its place hides the caption of one  | cascaded from it: a caption's height |
// | waiting already, or its own caption | down and right, else a strip of a    |
// | lies under the window in use        | caption sideways, the first place    |
// |                                     | where every caption shows            |
// | anywhere                            | wholly on the screen where it fits   |

#include <QList>
#include <QPoint>
#include <QRect>

// How much of a window's top must show for the user to see its caption.
inline constexpr int UnaskedCaptionShown = 30;

// Whether the window's own place may stand: a new one must leave the window
// in use uncovered, one restored from the task bar only show its caption.
enum class TUnaskedStay { Uncovering, CaptionShowing };

// What a window that comes by itself is placed among.
struct TUnaskedScene {
    // The frame of the window the user works in (and of the modal over it).
    QRect InUse;
    // The screen's free area.
    QRect Screen;
    // The frames of the other windows that came by themselves and wait to
    // be taken up (stacked under the new one).
    QList<QRect> Waiting;
    // The user's other windows (the main window, other chats): covered only
    // where no place beside the window in use leaves them clear.
    QList<QRect> Others;
};

// The top-left corner for window (its frame, at the place its code or the
// user gave it) among scene. When the window in use fills the screen, one
// caption's height down and to the right of its corner: nothing can show
// then.
QPoint UnaskedPlace(const QRect &window, const TUnaskedScene &scene,
                    TUnaskedStay stay = TUnaskedStay::Uncovering);

// The width of frame's caption that cover leaves in sight.
int CaptionInSight(const QRect &frame, const QRect &cover);
