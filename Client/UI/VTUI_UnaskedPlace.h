#pragma once
// Where a window that comes by itself shows (VTUI_WindowShow.h): in sight,
// yet never over the window the user works in, which stays above it. Each
// new one is stacked over the ones waiting already, so it must leave the
// start of their captions (the left end of the title band, where the user
// tells a window is there) uncovered; a window kept on top of all (the main
// window by default) must leave its input uncovered. A window opened by the
// user's own request keeps the place its code gives it, moved only where a
// window kept on top would lie over its input (ClearOfKeptOnTop).
//
// | the window                          | goes                                 |
// |-------------------------------------|--------------------------------------|
// | new, clear of the window in use     | where its code put it, while that    |
// |                                     | hides no caption's start nor its own |
// |                                     | input                                |
// | new, with room beside the window in | beside it, nearest the first place   |
// | use                                 | tried (right, left, below, above),   |
// |                                     | covering none of the user's other    |
// |                                     | windows; where each place beside     |
// |                                     | covers one, under the window in use  |
// |                                     | (its caption in sight) if that       |
// |                                     | covers none; the next ones go on     |
// |                                     | from there                           |
// | new, no room beside the window in   | its caption above the window in use  |
// | use                                 | where that shows its start; else a   |
// |                                     | strip of the caption in the free     |
// |                                     | area, column by column from the left |
// |                                     | and down each column a caption's     |
// |                                     | height at a time: each next one lies |
// |                                     | right of or below every start before |
// |                                     | it, so it hides none                 |
// | restored from the task bar          | where the user left it while its     |
// |                                     | caption's start shows; else as a new |
// |                                     | one                                  |
// | anywhere                            | wholly on the screen where it fits;  |
// |                                     | its input clear of windows kept on   |
// |                                     | top where any place allows it; where |
// |                                     | no place shows a whole start, the    |
// |                                     | most of it                           |

#include <QList>
#include <QPoint>
#include <QRect>

// The start of a caption that must show for the user to see the window: its
// title band's height and the width of a window's icon and first letters.
inline constexpr int UnaskedCaptionShown = 30;
inline constexpr int UnaskedCaptionStart = 120;
// The lower part of a conversation window, its whole width, that holds the
// input and the send button: no window kept on top may lie over it.
inline constexpr int UnaskedInputShown = 140;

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
    // where no place leaves them clear, under the window in use included.
    QList<QRect> Others;
    // The frames of windows kept on top of every other (the main window
    // with its "always on top" option): they lie over the new one.
    QList<QRect> Above;
};

// The top-left corner for window (its frame, at the place its code or the
// user gave it) among scene. When the window in use fills the screen, one
// caption's height down and to the right of its corner: nothing can show
// then.
QPoint UnaskedPlace(const QRect &window, const TUnaskedScene &scene,
                    TUnaskedStay stay = TUnaskedStay::Uncovering);

// The start of frame's caption.
QRect CaptionStart(const QRect &frame);
// The part of frame that holds a conversation's input.
QRect InputPart(const QRect &frame);

// What of a window a window kept on top must leave clear: a
// conversation's input, or the whole of a dialog (its controls lie
// anywhere).
enum class TKeptClear { Input, Whole };

// The top-left corner for window (a frame placed by its code) nearest its
// place where none of above lies over its input (or the whole of it),
// wholly in screen; its own place when none does already, else where the
// least of it stays covered.
QPoint ClearOfKeptOnTop(const QRect &window, const QRect &screen, const QList<QRect> &above,
                        TKeptClear part = TKeptClear::Input);

// The width of frame's caption that cover leaves in sight.
int CaptionInSight(const QRect &frame, const QRect &cover);
