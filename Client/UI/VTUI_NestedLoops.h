#pragma once
// Every nested event loop that window code starts (the skinned modal forms,
// the message and input boxes, Qt's dialogs: file and colour choosers) runs
// through RunNestedLoop, so that no window is ever freed under code of its
// own that waits in one. A server event handled inside such a loop (a
// forced log-off, a lost connection) or a window's own timer may close
// windows; while any loop runs, their freeing waits:
// - a deleteLater or WA_DeleteOnClose of a widget is held and carried out
//   once every loop has unwound and the code after it has returned;
// - the roads that free windows directly (the window registries, the
//   facade's Close... calls) free through FreeWindow, which holds likewise;
// - a loop whose owner window is being freed ends as a Cancel, and the
//   close-alls of a logout end every loop (EndNestedLoops);
// - RunNestedLoop then answers false, which each caller reports as its own
//   Cancel (mrCancel, false, nothing chosen), so the code after the loop
//   goes the way of a cancel on a window that still exists.
// Main thread only.

#include <functional>

class QDialog;
class QWidget;

// Runs one nested loop that owner's code starts (nullptr: the window active
// at the start). run enters the loop and returns once it ends; cancel ends
// it from outside as the user's Cancel would (it must make run return).
// False when the loop was ended by EndNestedLoops or its owner was freed or
// closed meanwhile.
bool RunNestedLoop(QWidget *owner, const std::function<void()> &run,
                   const std::function<void()> &cancel);

// QDialog::exec through RunNestedLoop (owner: the dialog's parent window,
// or the given one); QDialog::Rejected when the loop was ended from outside.
int ExecDialog(QDialog &dialog);
int ExecDialog(QDialog &dialog, QWidget *owner);

// How many nested loops are running.
int NestedLoopDepth();

// Ends every running loop as a Cancel, inner first; each returns as soon as
// control is back in it. The close-alls of a logout or forced log-off call
// this before they free the windows.
void EndNestedLoops();

// Frees a window of the program: hidden and deleted at once when no nested
// loop runs; otherwise hidden, held until the loops have unwound, and the
// loops its code started end as a Cancel.
void FreeWindow(QWidget *window);

// How many freed widgets wait for the loops to unwind.
int HeldWindowCount();

// A window closed for good (closed with WA_DeleteOnClose, or freed through
// FreeWindow) still exists until its freeing runs: nothing brings it back
// meanwhile, and a registry lists it no more, so the next news or ask for its
// key finds or makes another.
void MarkClosedForGood(QWidget &window);
bool ClosedForGood(const QWidget &window);
