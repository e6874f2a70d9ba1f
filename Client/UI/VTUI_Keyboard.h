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
// | a window is asked for              | to it, brought forward             | ShowAsked       |
// | a window opens unasked, user idle  | to it, as asked                    | ShowUnasked     |
// | a window opens unasked, user busy  | nowhere new; the window is held:   | ShowUnasked,    |
// | (a modal or popup open, a press    | shown unactivated at the bottom of | Hold            |
// | within the busy span, typing)      | the stack, the user's window above |                 |
// |                                    | it; it asks for attention          |                 |
// | a notice (toast, corner hint)      | never to it                        | ShowUnasked     |
// | a held window gains it anyway      | back to the modal, else the active | HeldGained-     |
// |                                    | window, else the one worked in     | Keyboard, Owner |
// | a key reaches a held window        | the key too                        | HandOver        |
// | a press in a held window           | to it, held no more                | TakenUp         |
// | Escape, a popup form of ours open  | nowhere: the popups close, no      | EscapeCloses-   |
// | (one that a close closes)          | window sees the key                | Popups          |
// | Enter or Escape in a modal box     | nowhere new: Enter gives the box's | AnswerDialog-   |
// |                                    | default answer, Escape closes it   | Key (VTUI_Dia-  |
// |                                    | as its close button does           | logKeys.h)      |
// | a modal closes, or a window of     | to the window worked in before it, | WindowHidden,   |
// | ours that had the keyboard         | else the main window; never to a   | HandBack,       |
// |                                    | held window the user never worked  | Fallback,       |
// |                                    | in; within it, to the control last | BackToControl   |
// |                                    | clicked, tabbed to or typed in     |                 |
// | the platform picks a window just   | back to the window worked in,      | PickedAfter-    |
// | after such a close                 | until the user presses             | Close           |
// | a hand-back lands after a click    | to the window clicked              | KeepPressed,    |
// | elsewhere made before it           |                                    | ClickedAfter-   |
// |                                    |                                    | HandBack        |
// | a popup of Qt's own open (a        | nowhere new; a window not on the   | ShowUnasked     |
// | completer, a combo list, a menu)   | screen yet waits until it closed   |                 |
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
#include <chrono>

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

// The popups of ours on the screen: the toolkit's popup forms and Qt's
// popup menus.
QList<QWidget *> OpenPopups();
// A popup form of ours is shown that a close of the popups closes: not one
// kept while a window it started runs (a picker under the manager it opened).
// Escape and Enter are then the popup's, not a window's.
bool ClosablePopupOpen();
// Puts the open popups back above every other window, after a raise.
void RaiseOpenPopups();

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
// Shows (or brings forward) a window nobody asked for, by the rules above:
// it never takes the keyboard from the user's work and never covers an open
// modal dialog (without a window manager nothing else keeps a modal on top,
// and a buried one leaves every other window deaf to clicks with nothing
// visible to dismiss). What arrives for the window the user works in (under
// a modal dialog of it, if one is open) leaves it as it is.
void ShowUnasked(QWidget &window, TUnaskedKind kind = TUnaskedKind::Window);
