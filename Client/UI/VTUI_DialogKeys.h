#pragma once
// The keys every box of the program answers, as a desktop's message boxes
// do: Enter (the main keyboard's or the keypad's) gives the box's first
// answer and Escape closes it as its close button does. A key held down
// answers nothing: its repeats must not close a box that opened under it.
//
// Every dialog of the program is such a box, modal or not, by its base: a
// tool form, or any skinned form shown modal (TVTBaseSkinForm's key
// handling), and a dialog on Qt's own base (TVTDialog). The keys reach the
// box only when the control with the focus leaves them: a multi-line input
// keeps Enter as a new line, a focused button clicks itself. While a popup
// of ours is open the keys are its own (Escape closes it; VTUI_Keyboard.h).
//
// Windows that are no box close on a key too, where a user expects it:
//
// | window                     | Escape | Enter     | why                        |
// |----------------------------|--------|-----------|----------------------------|
// | message manager (聊天记录) | closes | no answer | framed as a dialog; the    |
// |                            |        |           | transfer manager and the   |
// |                            |        |           | system messages close too  |
// | about box                  | closes | closes    | it only says something     |
// | picture viewer             | closes | nothing   | borderless: the button in  |
// |                            |        |           | its corner is all it shows |
//
// The message manager answers as a dialog (its IsDialog), without a default
// button; the others by CloseOnKey.

#include <QDialog>
#include <QKeyEvent>

enum class TDialogKey { None, Accept, Close };

// What a key press asks of a box; None for any other key, a repeat, or
// with Ctrl, Alt, Shift or Meta held.
TDialogKey DialogKeyOf(const QKeyEvent &event);

// Answers a key that reached box: Enter clicks defaultButton (a toolkit or a
// Qt button, when shown and enabled; none: nothing), Escape closes the box.
// False when the key is neither, or belongs to an open popup.
bool AnswerDialogKey(QWidget &box, QWidget *defaultButton, const QKeyEvent &event);

// Which keys close a window that is no box (the table above).
enum class TClosingKeys { Escape, EscapeAndEnter };

// Closes window on a key of keys, by the rule above (no repeat, no modifier,
// not a key an open popup owns); false when it did not.
bool CloseOnKey(QWidget &window, TClosingKeys keys, const QKeyEvent &event);

// The base of a dialog of ours on Qt's own dialog: Enter clicks its default
// push button, Escape rejects it, by the rule above rather than QDialog's
// (which would answer a key held down, or one an open popup owns).
class TVTDialog : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
