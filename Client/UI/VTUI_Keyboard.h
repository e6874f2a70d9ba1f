#pragma once
// Unit VTUI_Keyboard: where the keyboard goes. One application-wide watch
// sees what the user presses in the program's windows (a key, a mouse
// button, the wheel) and remembers the windows worked in, most recent first;
// the window the user works in is the last one pressed in (or asked for)
// that is still on the screen, not Qt's active window: without a window
// manager nothing reactivates a window when another closes, and a window
// manager may give the keyboard to whatever it mapped last.
//
// Where a window shows and how it is stacked is VTUI_WindowShow.h's; this
// unit says where the keys go. The rules, with the code that carries each
// out (in TKeyboardRoad, the .cpp, unless a function of this header):
//
// | when                               | the keyboard goes                  | code            |
// |------------------------------------|------------------------------------|-----------------|
// | the user presses in a window       | nowhere new; the window (in a      | Pressed,        |
// |                                    | popup: the one under it) is now    | Remember        |
// |                                    | the one worked in                  |                 |
// | a window is asked for              | to it; held no more; a hand-back   | KeyboardAsked   |
// |                                    | pending is dropped                 | (Asked)         |
// | a window comes unasked             | nowhere new: held (its keys go to  | HoldKeyboard-   |
// |                                    | the owner, below) until taken up   | From (Hold)     |
// | a window of ours shows by itself   | nowhere new for the burst of keys  | CameAcross,     |
// | (not asked for, nor opened by the  | typed into it: they answer nothing | TAcrossTyping   |
// | input being delivered) while the   | until a key comes when it has been | (VTUI_Across-   |
// | user types                         | in sight with the keyboard a       | Typing.h);      |
// |                                    | second and the keyboard was still  | KeyDecisions::  |
// |                                    | a second before it (the X server's | AcrossKey       |
// |                                    | times) with no key queued right    |                 |
// |                                    | behind it, or the user presses in  |                 |
// |                                    | it; then to it. The login window   |                 |
// |                                    | under a box answered by a key      |                 |
// |                                    | holds the rest of the burst so     |                 |
// | a held window gains it by the      | to it, held no more: the user      | HeldGained-     |
// | user's ask since it came or a      | asked (it was mapped with a user   | Keyboard,       |
// | window of the user's left: the     | time of zero: no window manager    | UsersAsk;       |
// | task bar's request for it, a press | focuses it on its own), however    | TAskWitness     |
// | or a key with Alt or the logo key  | long after a close or a minimise   | (VTUI_AskWit-   |
// | held, not seen landing in another  |                                    | ness.h)         |
// | window of ours nor followed by     |                                    |                 |
// | another window made active (the    |                                    |                 |
// | display's facts)                   |                                    |                 |
// | a held window gains it otherwise:  | back to the modal, else the active | HeldGained-     |
// | the window manager's pick (just    | window, else the one worked in     | Keyboard, Owner |
// | mapped, or its next in line after  | (shown ones only)                  |                 |
// | a close or a minimise)             |                                    |                 |
// | a key reaches a held window        | the key too, to that owner; with   | HandOver        |
// |                                    | no owner on the screen it stays    |                 |
// |                                    | in the held window                 |                 |
// | a press in a held window           | to it, held no more, into the      | TakenUp,        |
// |                                    | control its code chose, unless the | FocusTakenUp    |
// |                                    | press focused one that takes text  |                 |
// | a press in a window without the    | the keys typed after the press     | NotePress,      |
// | keyboard                           | (the X server's stamps) until the  | FollowsPress,   |
// |                                    | keyboard moves go to the window    | KeyAfterPress   |
// |                                    | pressed in (no X: those read       |                 |
// |                                    | within LateHandBackSpan)           |                 |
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
// | letters typed on after a key       | to the window the keyboard goes    | TypedAhead      |
// | closed a window reach it once gone | back to                            |                 |
// | the platform picks a window after  | back to the window worked in,      | PickedAfter-    |
// | such a close (however late, on the | until the user presses or asks for | Close           |
// | display's facts)                   | it (as a held window's ask)        |                 |
// | a hand-back lands after a click    | to the window clicked              | KeepPressed,    |
// | elsewhere made before it           |                                    | ClickedAfter-   |
// |                                    |                                    | HandBack        |
// | the program restores a minimised   | nowhere: it refuses the keyboard   | RefuseKeyboard- |
// | window                             | until the window manager shows it  | UntilShown      |
// | a key reaches the window with the  | to it, and the window is made      | TypedWithout-   |
// | platform's keyboard while Qt calls | active again (after one of Qt's    | Focus           |
// | none active                        | lists closed), so its controls     |                 |
// |                                    | know they have the keyboard        |                 |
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

// window (a box) shows by itself, not at the user's ask, and takes the
// keyboard: keys of a burst the user began before it showed answer nothing
// in it (boxes that are modal and windows shown unasked count so by
// themselves).
void ComesAcrossTyping(QWidget &window);

// What runs now is the user's deliberate doing, as if input were being
// delivered (the self-test script stands in for the user): a box it opens
// at once is asked for, and no window holds its keys from a burst.
void NoteUserInput();

// ---- For the window roads (VTUI_WindowShow.cpp).

// The user asked for window: the keyboard goes to it from now on.
void KeyboardAsked(QWidget &window);
// window comes unasked: held, its keys going to the window that had the
// keyboard (before, or the one the user works in). False when the rules do
// not run (no application).
bool HoldKeyboardFrom(QWidget &window, QWidget *before);
// Held: shown unasked and not taken up by the user yet.
bool KeyboardHeld(const QWidget *window);
// The window the keyboard belongs to instead of the held window.
QWidget *KeyboardOwner(const QWidget &window);
// The held windows on the screen, in the order they were held.
QList<QWidget *> HeldWindowsShown();
// The window refuses the keyboard until the window manager has shown it.
void RefuseKeyboardUntilShown(QWidget &window);
