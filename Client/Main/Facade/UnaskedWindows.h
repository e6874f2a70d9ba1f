#pragma once
// Windows that open or come forward without the user asking: a chat window
// opened by an arriving message, a visitor's window at a new visit, a call's
// toast, a corner notice. They never take the keyboard from the user's work
// and never cover an open modal dialog (without a window manager nothing
// else keeps a modal on top, and a buried one leaves every other window
// deaf to clicks with nothing visible to dismiss).
//
// A window may come forward as an asked one would (restored, raised, made
// active) only while the user is idle (UserAtWork.h): no modal dialog or
// popup of ours is open, no key, mouse button or wheel was pressed in one of
// our windows in the last UserBusyAfterInput, and the keyboard is not in an
// editable control of another of our windows. Otherwise it is shown without
// being activated, the user's window (and the modal, and any open popup)
// stays above it, and it asks for attention instead. A notice never takes
// the keyboard at all.
//
// Until the user clicks into it (or it is brought forward as asked, or it is
// the window the user works in again once those worked in after it closed),
// such a window never keeps the keyboard: whoever activates it (a platform that
// activates every window it maps, a window manager's next window in line
// when another closes, Qt), the keyboard goes back to the window the user
// works in, and a keystroke that reaches it meanwhile is handed there too.
// The window the user works in (under a modal dialog of it, if one is open)
// is never held: what arrives for it leaves it as it is.
// While a popup of Qt's own is open (a completer, a combo box's list, a
// menu: any window showing would close it, and keys typed into it would be
// lost), a window not on the screen yet waits until it closes.
//
// Main thread only.

#include "UserAtWork.h"

class QWidget;

enum class TUnaskedKind {
    // May come forward and take the keyboard while the user is idle.
    Window,
    // Never takes the keyboard; raised over other windows but not over a
    // modal dialog.
    Notice,
};

// Brings a window the user asked for forward: restored when minimised,
// shown, raised and made active (a window manager may refuse the last); it
// is the window the user works in from now on.
void ShowAsked(QWidget &window);
// Shows (or brings forward) a window nobody asked for, by the rules above;
// the window the user works in is left as it is.
void ShowUnasked(QWidget &window, TUnaskedKind kind = TUnaskedKind::Window);

// While one lives, BringWindowForward treats the windows it brings forward
// as unasked (ShowUnasked, kind Window): the handlers of what arrives from
// the network hold one around the opens they make. Nests.
class TUnaskedOpening
{
public:
    TUnaskedOpening();
    ~TUnaskedOpening();
    TUnaskedOpening(const TUnaskedOpening &) = delete;
    TUnaskedOpening &operator=(const TUnaskedOpening &) = delete;

    static bool Active();
};
