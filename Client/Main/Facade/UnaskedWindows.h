#pragma once
// Windows that open or come forward without the user asking: a chat window
// opened by an arriving message, a visitor's window at a new visit, a call's
// toast, a corner notice. They never take the keyboard from the user's work
// and never cover an open modal dialog (without a window manager nothing
// else keeps a modal on top, and a buried one leaves every other window
// deaf to clicks with nothing visible to dismiss).
//
// A window may come forward as an asked one would (restored, raised, made
// active) only while the user is idle: no modal dialog is open, no popup of
// ours (the message box's list, a lookup list) is showing, and the keyboard
// is not in an editable control of another of our windows. Otherwise it is
// shown without being activated, the user's window (the modal, else the one
// typed in) stays above it, and it asks for attention instead. A notice
// never takes the keyboard at all.
//
// Some platforms activate every window they map, whatever it asked for (Qt's
// offscreen platform; window managers without focus-stealing prevention):
// when that happens before the user does anything, the keyboard is given
// back to the window that had it.
//
// Main thread only.

#include <QPointer>

class QWidget;

// What the user is busy with, read from the application's state.
struct TUserAtWork {
    // The open modal dialog, if any.
    QPointer<QWidget> Modal;
    // The active window of ours whose focused control takes typing.
    QPointer<QWidget> Typing;
    // A popup of ours is showing (activating another window closes it).
    bool PopupOpen = false;

    // Whether a window other than except may take the keyboard.
    bool Idle() const { return !Modal && !Typing && !PopupOpen; }
};
// except: the window about to be shown, which does not count as the one
// typed in.
TUserAtWork UserAtWork(const QWidget *except = nullptr);

// Whether the control takes typed text (an editable line, text box, spin
// box or input method control).
bool TakesTyping(const QWidget *control);

enum class TUnaskedKind {
    // May come forward and take the keyboard while the user is idle.
    Window,
    // Never takes the keyboard; raised over other windows but not over a
    // modal dialog.
    Notice,
};

// Brings a window the user asked for forward: restored when minimised,
// shown, raised and made active (a window manager may refuse the last).
void ShowAsked(QWidget &window);
// Shows (or brings forward) a window nobody asked for, by the rules above.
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
