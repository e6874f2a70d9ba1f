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
// windows that never take the keyboard nor a click (hover cards), and what
// the user does through the platform (a window restored from the task bar).
//
// Main thread only.

#include <QPointer>
#include <QStringList>

class QWidget;

// While one lives, window may show or come back: a road carries it. Nests.
class TWindowRoad
{
public:
    explicit TWindowRoad(QWidget &window);
    ~TWindowRoad();
    TWindowRoad(const TWindowRoad &) = delete;
    TWindowRoad &operator=(const TWindowRoad &) = delete;

private:
    QPointer<QWidget> FWindow;
};

// Starts the watch when VT_WINDOW_ROADS is set, or when force is true (the
// tests of the watch). Later calls do nothing.
void StartWindowRoadsWatch(bool force = false);
// The windows noted so far, as the lines written.
QStringList WindowRoadNotes();
