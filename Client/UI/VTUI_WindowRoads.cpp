#include "VTUI_WindowRoads.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SeesEveryObject.h"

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

// A window the roads serve: not a popup, a tool tip, a modal dialog, nor one
// that takes neither the keyboard nor a click. Nor one the window manager
// never manages (an override-redirect window): no manager stacks it or
// gives it the keyboard, so the rules have nothing to decide for it. Qt's
// own tray icon is one (the tray of a desktop that has one swallows it),
// and no window of ours is.
VT_SEES_EVERY_OBJECT bool Judged(const QWidget &window)
{
    const Qt::WindowType type = window.windowType();
    const Qt::WindowFlags flags = window.windowFlags();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           type != Qt::Desktop && !window.isModal() &&
           !flags.testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !flags.testFlag(Qt::WindowTransparentForInput) &&
           !flags.testFlag(Qt::BypassWindowManagerHint);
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
