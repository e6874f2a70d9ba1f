#pragma once
// Which of the program's windows have an entry in the desktop's task bar:
// the main window and the windows the user works in (a conversation, a
// dialog); never another utility window (Qt::Tool: a popup list, a hover
// card, a notice in the screen's corner, a form's shadow, a form shown
// without a task-bar button). Qt marks a utility window's type only, which
// icewm and fluxbox list all the same: the platform names the states that
// keep it out, as each such window shows. Popups and tooltips of Qt's own
// are never managed, so never listed.
//
// Main thread only.

#include <functional>

class QWidget;

// Whether window, shown, has an entry in the task bar.
bool HasTaskBarEntry(const QWidget &window);

// How the platform keeps window (about to be mapped) out of the task bar
// and the pager (listed false), or lists a utility window that has an entry
// (listed true: the main window, which metacity would leave out as Qt marks
// it); set once by the program, before any window shows. Without one,
// utility windows go as Qt marks them.
using TSkipTaskBar = std::function<void(QWidget &window, bool listed)>;
void SetSkipTaskBar(TSkipTaskBar skip);
