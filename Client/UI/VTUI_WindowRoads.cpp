#include "VTUI_WindowRoads.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SeesEveryObject.h"
#include "VTUI_ServedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdio>

// Named, not anonymous: the toolkit is built in unity batches.
namespace WindowRoads
{

QList<QPointer<QWidget>> &OnRoad()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

QStringList &Notes()
{
    static QStringList notes;
    return notes;
}

// A window the roads serve (VTUI_ServedWindows.h: a window manager manages
// it; Qt's own tray icon is none), but a modal dialog and one that refuses
// the keyboard (a hover card, a popup form). A notice shown without
// activation is one: it comes through its road too.
VT_SEES_EVERY_OBJECT bool Judged(const QWidget &window)
{
    return ManagedWindow(window) && !window.isModal() &&
           !window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

class TWatch : public QObject
{
public:
    TWatch() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    VT_SEES_EVERY_OBJECT bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::WindowStateChange) || event->spontaneous())
            return false;
        // Found by address before anything of it is read: the receiver may
        // be of a library built without run-time type information.
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        if (std::none_of(windows.begin(), windows.end(),
                         [watched](const QWidget *window) { return window == watched; }))
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (type == QEvent::WindowStateChange &&
            (!static_cast<QWindowStateChangeEvent *>(event)->oldState().testFlag(
                 Qt::WindowMinimized) ||
             window->isMinimized()))
            return false;
        if (OnRoad().contains(window) || !Judged(*window))
            return false;
        const QString note =
            QStringLiteral("window-roads: %1 (%2) %3 outside the window roads")
                .arg(window->objectName(), QString::fromLatin1(window->metaObject()->className()),
                     type == QEvent::Show ? QStringLiteral("shown") : QStringLiteral("restored"));
        Notes().append(note);
        std::fprintf(stderr, "%s\n", note.toUtf8().constData());
        std::fflush(stderr);
        return false;
    }
};

} // namespace WindowRoads

TWindowRoad::TWindowRoad(QWidget &window) : FWindow(&window)
{
    WindowRoads::OnRoad().append(FWindow);
}

TWindowRoad::~TWindowRoad()
{
    QList<QPointer<QWidget>> &windows = WindowRoads::OnRoad();
    // The last of this window's: roads nest.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (windows.at(i) == FWindow) {
            windows.removeAt(i);
            break;
        }
    windows.removeAll(QPointer<QWidget>());
}

void StartWindowRoadsWatch(bool force)
{
    static bool started = false;
    if (started || !QCoreApplication::instance() ||
        (!force && qEnvironmentVariableIsEmpty("VT_WINDOW_ROADS")))
        return;
    started = true;
    new WindowRoads::TWatch;
}

QStringList WindowRoadNotes()
{
    return WindowRoads::Notes();
}
