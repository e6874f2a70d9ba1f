#pragma once
// Unit VTUI_Keyboard: where the keyboard goes. One application-wide watch
// sees what the user presses in the program's windows (a key, a mouse
// button, the wheel) and remembers the windows worked in, most recent first;
// the window the user works in is the last one pressed in (or asked for)
// that is still on the screen, not Qt's active window: without a window
// manager nothing reactivates a window when another closes, and a window
// manager may give the keyboard to whatever it mapped last.
//
// The rules; the right column names the code that carries each out (in
// TKeyboardRoad, the .cpp, unless a function of this header):
//
// | when                               | the keyboard goes                  | code            |
// |------------------------------------|------------------------------------|-----------------|
// | the user presses in a window       | nowhere new; the window (in a      | Pressed,        |
// |                                    | popup: the one under it) is now    | Remember        |
// |                                    | the one worked in                  |                 |
// | a window is asked for, new, open   | to it, brought forward (restored   | ShowAsked       |
// | already or minimised               | first), held no more; a hand-back  |                 |
// |                                    | pending is dropped                 |                 |
// | a window opens unasked             | nowhere new; held: shown below the | ShowUnasked,    |
// |                                    | user's window, beside it where the | Hold,           |
// |                                    | screen has room, else with its     | PlaceInSight,   |
// |                                    | caption in sight, asking for       | (VTUI_Unasked-  |
// |                                    | attention                          | Place.h)        |
// | a window open already comes        | nowhere new; held where it is,     | ShowUnasked     |
// | unasked                            | asking again; the window worked in |                 |
// |                                    | (or under the modal) is left alone |                 |
// | a minimised window comes unasked   | nowhere new; held in the task bar, | ShowUnasked,    |
// |                                    | asking; with kind Restore back on  | Restore         |
// |                                    | the screen below the user's window,|                 |
// |                                    | refusing the keyboard until shown  |                 |
// | a notice (toast, corner hint)      | never to it; raised under a modal; | ShowUnasked     |
// |                                    | a notice that is a window (one     |                 |
// |                                    | that may take the keyboard) is     |                 |
// |                                    | held as well                       |                 |
// | a held window gains it anyway      | back to the modal, else the active | HeldGained-     |
// |                                    | window, else the one worked in     | Keyboard, Owner |
// |                                    | (shown ones only); to it when the  |                 |
// |                                    | pointer is on its frame, unless it |                 |
// |                                    | only just showed or a window just  |                 |
// |                                    | closed                             |                 |
// | a key reaches a held window        | the key too, to that owner; with   | HandOver        |
// |                                    | no owner on the screen it stays    |                 |
// |                                    | in the held window                 |                 |
// | a press in a held window           | to it, held no more, into the      | TakenUp,        |
// |                                    | control its code chose, unless the | FocusTakenUp    |
// |                                    | press focused one that takes text  |                 |
// | Escape, a popup form of ours open  | nowhere: the popups close          | EscapeCloses-   |
// |                                    |                                    | Popups          |
// | Enter or Escape in a dialog        | nowhere new: Enter gives the box's | AnswerDialog-   |
// |                                    | default answer, Escape closes it   | Key (VTUI_Dia-  |
// |                                    |                                    | logKeys.h)      |
// | a modal closes, or a window of     | to the window worked in before it, | WindowHidden,   |
// | ours that had the keyboard         | else the main window, never to a   | HandBack,       |
// |                                    | held one never worked in; within   | BackToControl,  |
// |                                    | it, to the control last worked in, | FocusChosen-    |
// |                                    | unless its code chose one since    | Since           |
// | the platform picks a window just   | back to the window worked in,      | PickedAfter-    |
// | after such a close                 | until the user presses             | Close           |
// | a hand-back lands after a click    | to the window clicked              | KeepPressed,    |
// | elsewhere made before it           |                                    | ClickedAfter-   |
// |                                    |                                    | HandBack        |
// | a popup of Qt's own open           | nowhere new; a window not on the   | ShowUnasked     |
// |                                    | screen yet waits until it closed   |                 |
//
// Escape over a popup is the one key this unit acts on: the toolkit's popups
// take no keyboard, so without the rule the key reaches the window under the
// menu (a chat closes on it, losing the draft). Qt's own popups take the keys
// and close on Escape themselves. A popup left open under a modal box it
// started does not take the key: the box closes on it.
//
// Main thread only.

#include <QList>
#include <QPointer>

class QKeyEvent;
class QObject;
class QWidget;

// The application-wide event filter sees every object's events, those of
// libraries built without run-time type information (the web engine's)
// too: the sanitizer's type check cannot read their types, and the filter
// only reads QObject's own flags of them.
#define VT_SEES_EVERY_OBJECT __attribute__((no_sanitize("vptr")))

// Starts the watch (once; later calls do nothing). The program starts it
// with the application, before the user can press anything.
void StartKeyboardRules();

// The window the keyboard goes to when a window closes and no window worked
// in is left: the main window (the main form makes itself that).
void SetKeyboardHome(QWidget &window);

// The window the user last pressed in, or last asked for, that is still
// shown and not minimised, other than except, popups and the windows skip
// refuses; nullptr when none.
QWidget *UserWindow(const QWidget *except = nullptr, bool (*skip)(const QWidget *) = nullptr);

// The top-level window of ours an event's receiver (a window, its platform
// window, or a widget in it) belongs to, found by address before anything
// of the receiver is read; nullptr for other objects.
QWidget *WindowOfReceiver(QObject *receiver);

// Gives the keyboard back to window by the program's own choice, not the
// user's. A window manager carries it out later; should the user press in
// another window of ours meanwhile (the click that made it hand back, when
// the window manager moves the keyboard on the click before the press comes
// in), the keyboard returns to the window pressed in when the hand-back
// lands.
void HandKeyboardBack(QWidget &window);

// A key meant for another window sent on to window (its platform window),
// as the platform would have sent it there.
void SendKeyTo(QWidget &window, const QKeyEvent &key);

// The popups of ours on the screen: the toolkit's popup forms and Qt's
// popup menus.
QList<QWidget *> OpenPopups();
// A popup form of ours is shown that a close of the popups closes: not one
// kept while a box it started runs.
// Escape and Enter are then the popup's, not a window's.
bool ClosablePopupOpen();
// Puts the open popups back above every other window, after a raise.
void RaiseOpenPopups();

enum class TUnaskedKind {
    // Held: shown below the user's window, asking for attention, until the
    // user takes it up. A new one (or one hidden) shows in sight of the user
    // without covering the window in use (UnaskedPlace); one open stays
    // where it is, a minimised one stays in the task bar; both only ask.
    Window,
    // Never takes the keyboard; raised over other windows but not over a
    // modal dialog.
    Notice,
    // As Window, but a minimised window comes back from the task bar where
    // it was, without being activated (a call or a file arrives in a chat).
    Restore,
};

// Brings a window the user asked for forward: restored when minimised,
// shown, raised and made active (a window manager may refuse the last); it
// is the window the user works in from now on.
void ShowAsked(QWidget &window);
// Shows (or brings forward) a window nobody asked for, by the rules above:
// it never takes the keyboard from the user's work and never covers an open
// modal dialog (without a window manager nothing else keeps a modal on top,
// and a buried one leaves every other window deaf to clicks with nothing
// visible to dismiss). What arrives for the window the user works in (under
// a modal dialog of it, if one is open) leaves it as it is.
void ShowUnasked(QWidget &window, TUnaskedKind kind = TUnaskedKind::Window);
