#pragma once
// What the user is busy with, and the window the user works in, read from
// the application's state and from one application-wide watch of what the
// user presses in the program's windows (a key, a mouse button, the wheel).
//
// The window the user works in is the one last pressed in that is still on
// the screen, not Qt's active window: without a window manager nothing
// reactivates a window when a dialog over it closes, and a window manager
// may give the keyboard to whatever it mapped last.
//
// When a modal dialog closes, the keyboard goes back to the window the user
// worked in before it (unless another modal is up): a window manager would
// give it to its next window in line, and without one no window has it.
//
// Main thread only.

#include <QList>
#include <QPointer>
#include <chrono>

class QWidget;

// The application-wide event filters see every object's events, those of
// libraries built without run-time type information (the web engine's)
// too: the sanitizer's type check cannot read their types, and the filters
// only read QObject's own flags of them.
#define VT_SEES_EVERY_OBJECT __attribute__((no_sanitize("vptr")))

// How long the user counts as busy after pressing a key or a mouse button
// or turning the wheel in one of the program's windows.
inline constexpr std::chrono::milliseconds UserBusyAfterInput{3000};
// The span in use: UserBusyAfterInput, shortened by tests.
std::chrono::milliseconds &UserBusySpan();

struct TUserAtWork {
    // The open modal dialog, if any.
    QPointer<QWidget> Modal;
    // The active window of ours whose focused control takes typing.
    QPointer<QWidget> Typing;
    // A popup of ours is showing (a context menu, a lookup list, the
    // message box's list): activating or raising another window would
    // close or bury it.
    bool PopupOpen = false;
    // The user pressed something in one of our windows within
    // UserBusySpan(): reading, clicking and typing all count.
    bool Pressed = false;

    // Whether a window other than except may take the keyboard.
    bool Idle() const { return !Modal && !Typing && !PopupOpen && !Pressed; }
};
// except: the window about to be shown, which does not count as the one
// typed in.
TUserAtWork UserAtWork(const QWidget *except = nullptr);

// Whether the control takes typed text (an editable line, text box, spin
// box or input method control).
bool TakesTyping(const QWidget *control);

// The window the user last pressed in, or last asked for, that is still
// shown and not minimised, other than except, popups and the windows skip
// refuses; nullptr when none.
QWidget *UserWindow(const QWidget *except = nullptr, bool (*skip)(const QWidget *) = nullptr);
// A window the user asked for comes forward: it is now the one worked in.
void UserAskedFor(QWidget &window);

// The top-level window of ours an event's receiver (a window, its platform
// window, or a widget in it) belongs to, found by address before anything
// of the receiver is read; nullptr for other objects.
QWidget *WindowOfReceiver(QObject *receiver);

// Whether a modal dialog closed within the last second: the window that
// gains the keyboard then was picked by the platform, not by the user.
bool ModalClosedLately();

// Gives the keyboard back to window by the program's own choice, not the
// user's. A window manager carries it out later; should the user press in
// another window of ours meanwhile (the click that made it hand back, when
// the window manager moves the keyboard on the click before the press comes
// in), the keyboard returns to the window pressed in when the hand-back
// lands.
void HandKeyboardBack(QWidget &window);

// The popups of ours on the screen: the toolkit's popup forms and Qt's
// popup menus.
QList<QWidget *> OpenPopups();
// Puts the open popups back above every other window, after a raise.
void RaiseOpenPopups();
