#pragma once
// The window roads, watched as the program runs. Every window of ours comes
// forward through ShowAsked or ShowUnasked (VTUI_WindowShow.h); the build's
// check on direct shows judges the calls it can read by their static type,
// and this watch sees every other spelling (setVisible, a queued "show", a
// state change, a helper taking a QWidget *). When the environment sets
// VT_WINDOW_ROADS (the end-to-end runs do), it writes a line to the error
// output for every top-level window that shows, or comes back from the task
// bar by the program's doing, while no road carries it:
//
//     window-roads: NAME (CLASS) shown outside the window roads
//
// Not judged: popups and tool tips (they take no part in the rules), modal
// dialogs (they have the keyboard by being modal: ShowModal and ExecDialog),
// windows that never take the keyboard nor a click (hover cards), windows
// the window manager never manages (Qt's own tray icon, which the task
// bar's tray swallows), and what the user does through the platform (a
// window restored from the task bar).
//
// Not seen: a window already shown raised or activated (a task bar's ask
// reaches the program as the same activation, so activations stay with the
// keyboard rules), QDialog::open (a window modal to its parent, passed as
// modal), and a platform window's setWindowStates on a minimised window
// (the change comes back as the platform's own, as a restore from the task
// bar does).
//
// Main thread only.

#include <QPointer>
#include <QStringList>

class QWidget;
class TVTBaseSkinForm;
// The roads (VTUI_WindowShow.h).
enum class TUnaskedKind;

// While one lives, window may show or come back: a road carries it. Nests.
// Only the roads open one, and the base form for its own two exempt shows
// (the same window made anew by new flags, and its shadow, which follows
// it): any other code that could open one could hide a stray show.
class TWindowRoad
{
public:
    ~TWindowRoad();
    TWindowRoad(const TWindowRoad &) = delete;
    TWindowRoad &operator=(const TWindowRoad &) = delete;

private:
    explicit TWindowRoad(QWidget &window);
    friend void ShowAsked(QWidget &window);
    friend void ShowUnasked(QWidget &window, TUnaskedKind kind);
    friend class TVTBaseSkinForm;

    QPointer<QWidget> FWindow;
};

// Starts the watch when VT_WINDOW_ROADS is set, or when force is true (the
// tests of the watch). Later calls do nothing.
void StartWindowRoadsWatch(bool force = false);
// The windows noted so far, as the lines written.
QStringList WindowRoadNotes();
