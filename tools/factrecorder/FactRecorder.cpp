// Records the desktop facts one road of the window rules produces under the
// window manager of the display it runs on (scripts/record-roads runs it
// under each): three plain windows as the program's (main, the user's chat
// "user", a visitor's window "waiting1" that comes by itself), the road
// played with xdotool and the program's own acts, and every fact written as
// one line, windows by role, not by X id:
//
//     <ms> <kind> <role> [x=<ms>] [detail=<n>]
//
// ms: since the road began, on the recorder's clock as the fact arrived;
// x: the X server's time stamp of a fact that carries one, from the same
// start. Step lines are the road's own acts (what the program or the user
// did); Qt lines what the program's toolkit saw (a press in a window of
// ours, the window that became active).
//
// usage: factrecorder --road ROAD [--manager NAME] [--out FILE]
// roads: unasked, taskbar-ask, taskbar-button, close, minimise, restore,
// manager-restart, and close-taskbar-ask, minimise-taskbar-ask (the one
// after the other).

#include "X11DesktopFacts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>

namespace FactRecorder
{

// A fact is quiet enough once nothing came for this long: window managers
// answer a map or an ask within a few hundred milliseconds.
constexpr int QuietMs = 800;
constexpr int PatienceMs = 15000;

const char *KindName(TDesktopFactKind kind)
{
    switch (kind) {
    case TDesktopFactKind::Press:
        return "Press";
    case TDesktopFactKind::Key:
        return "Key";
    case TDesktopFactKind::TaskBarAsk:
        return "TaskBarAsk";
    case TDesktopFactKind::AppAsk:
        return "AppAsk";
    case TDesktopFactKind::Mapped:
        return "Mapped";
    case TDesktopFactKind::Unmapped:
        return "Unmapped";
    case TDesktopFactKind::FocusIn:
        return "FocusIn";
    case TDesktopFactKind::FocusOut:
        return "FocusOut";
    case TDesktopFactKind::Configured:
        return "Configured";
    case TDesktopFactKind::StackingChanged:
        return "StackingChanged";
    case TDesktopFactKind::ActiveChanged:
        return "ActiveChanged";
    case TDesktopFactKind::StateChanged:
        return "StateChanged";
    case TDesktopFactKind::ManagerChanged:
        return "ManagerChanged";
    }
    return "?";
}

// One of the program's windows, telling the recorder of a press or a key in
// it; what the program does then, in the roads that do something.
class TWindow : public QWidget
{
public:
    std::function<void()> Pressed;
    std::function<void()> ThenOnPress;
    std::function<void(int key)> Keyed;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (Pressed)
            Pressed();
        if (ThenOnPress)
            ThenOnPress();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (Keyed)
            Keyed(event->key());
    }
};

class TRecorder
{
public:
    TRecorder(QString manager, QString road) : FManager(std::move(manager)), FRoad(std::move(road))
    {
    }

    ~TRecorder()
    {
        StopDesktopFacts();
        StopManager();
    }

    // The road played; false (with why) when it cannot be on this display.
    bool Play(QString &why)
    {
        if (!StartDesktopFacts([this](const TDesktopFact &fact) { Note(fact); })) {
            why = QStringLiteral("not an X display");
            return false;
        }
        if (FManager != QLatin1String("none") && !StartManager(why))
            return false;
        const bool needsManager =
            FRoad.contains(QLatin1String("taskbar")) || FRoad == QLatin1String("manager-restart") ||
            FRoad.startsWith(QLatin1String("minimise")) || FRoad == QLatin1String("restore");
        if (needsManager && FManager == QLatin1String("none")) {
            why = QStringLiteral("no window manager, no ") + FRoad;
            return false;
        }
        Open(FMain, QStringLiteral("main"), {40, 40});
        Open(FUser, QStringLiteral("user"), {360, 140});
        Open(FWaiting, QStringLiteral("waiting1"), {680, 240});
        NotePresses(FMain);
        NotePresses(FUser);
        NotePresses(FWaiting);
        QObject::connect(qApp, &QApplication::focusWindowChanged, qApp, [this](QWindow *window) {
            Line(QStringLiteral("Qt-Active"), RoleOfWindow(window));
        });
        // The program's asked windows: the main window, then the chat the
        // user works in, clicked into and typed in.
        ShowAsked(FMain);
        ShowAsked(FUser);
        Settle();
        WorkInUser();
        if (FRoad == QLatin1String("unasked")) {
            Begin();
            Step(QStringLiteral("program-show-unasked"), QStringLiteral("waiting1"));
            ShowUnasked(FWaiting);
            Step(QStringLiteral("user-types"), QStringLiteral("user"));
            XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"),
                 QStringLiteral("world")});
            Settle();
            return true;
        }
        // A visitor waiting while the user works on in his chat.
        ShowUnasked(FWaiting);
        Settle();
        WorkInUser();
        if (FRoad == QLatin1String("restore")) {
            FUser.showMinimized();
            Settle();
        }
        Begin();
        // A road after another: the user's chat closed or minimised, then
        // the task bar's ask for the visitor.
        const qsizetype then = FRoad.indexOf(QLatin1String("-taskbar-"));
        if (then > 0)
            return PlayRoad(FRoad.left(then), why) && PlayRoad(FRoad.mid(then + 1), why);
        return PlayRoad(FRoad, why);
    }

    void Write(QTextStream &out) const
    {
        out << "# " << FManager << ' ' << FRoad << '\n';
        for (const QString &line : FLines)
            out << line << '\n';
    }

private:
    bool PlayRoad(const QString &road, QString &why)
    {
        if (road == QLatin1String("taskbar-ask")) {
            // What a pager or a task bar sends: xdotool's request carries the
            // user's source.
            Step(QStringLiteral("taskbar-ask"), QStringLiteral("waiting1"));
            XDo({QStringLiteral("windowactivate"), Id(FWaiting)});
        } else if (road == QLatin1String("taskbar-button")) {
            if (!ClickTaskButton(why))
                return false;
        } else if (road == QLatin1String("close")) {
            // Escape in the chat: the program closes it.
            FUser.Keyed = [this](int key) {
                if (key == Qt::Key_Escape) {
                    Step(QStringLiteral("program-close"), QStringLiteral("user"));
                    FUser.hide();
                }
            };
            Step(QStringLiteral("user-key-escape"), QStringLiteral("user"));
            XDo({QStringLiteral("key"), QStringLiteral("Escape")});
        } else if (road == QLatin1String("minimise")) {
            // A press on the chat's own minimise button: the program
            // minimises it.
            FUser.ThenOnPress = [this] {
                Step(QStringLiteral("program-minimise"), QStringLiteral("user"));
                FUser.showMinimized();
            };
            Step(QStringLiteral("user-press"), QStringLiteral("user"));
            ClickInto(FUser);
        } else if (road == QLatin1String("restore")) {
            // A call arrives in the minimised chat: it comes back by itself.
            Step(QStringLiteral("program-restore-unasked"), QStringLiteral("user"));
            FUser.setAttribute(Qt::WA_ShowWithoutActivating);
            FUser.setWindowState(FUser.windowState() & ~Qt::WindowMinimized);
            FUser.show();
        } else if (road == QLatin1String("manager-restart")) {
            Step(QStringLiteral("manager-killed"), QStringLiteral("-"));
            StopManager();
            Settle();
            Step(QStringLiteral("manager-started"), QStringLiteral("-"));
            if (!StartManager(why))
                return false;
        } else {
            why = QStringLiteral("no road ") + road;
            return false;
        }
        Settle();
        return true;
    }

    // The user clicks into his chat and types: the window managers weigh
    // the time of his last input when a window maps.
    void WorkInUser()
    {
        ClickInto(FUser);
        FUser.activateWindow();
        Settle();
        XDo({QStringLiteral("type"), QStringLiteral("hello")});
        Settle();
    }

    void NotePresses(TWindow &window)
    {
        window.Pressed = [this, &window] {
            Line(QStringLiteral("Qt-Press"), Role(window.winId()));
        };
    }

    void Open(TWindow &window, const QString &role, QPoint at)
    {
        window.setWindowTitle(role);
        window.setGeometry(QRect(at, QSize(420, 300)));
        window.winId();
        FRoles.insert(static_cast<std::uint32_t>(window.winId()), role);
        WatchDesktopWindow(static_cast<std::uint32_t>(window.winId()));
    }

    void ShowAsked(TWindow &window)
    {
        window.show();
        window.raise();
        window.activateWindow();
    }

    // As a window that comes by itself: mapped without the keyboard.
    static void ShowUnasked(TWindow &window)
    {
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.show();
    }

    void Begin()
    {
        CatchUpDesktopFacts();
        FLines.clear();
        FClock.start();
        FXBase = DesktopTimeNow();
        FRecording = true;
        Step(QStringLiteral("begin"), QStringLiteral("-"));
    }

    void Note(const TDesktopFact &fact)
    {
        FLastFact.start();
        if (!FRecording)
            return;
        QString role = fact.Kind == TDesktopFactKind::ManagerChanged
                           ? (fact.Window ? QStringLiteral("manager") : QStringLiteral("-"))
                           : Role(fact.Window);
        if (fact.Time)
            role += QStringLiteral(" x=%1").arg(static_cast<qint32>(fact.Time - FXBase));
        if (fact.Kind == TDesktopFactKind::Press || fact.Kind == TDesktopFactKind::Key)
            role += QStringLiteral(" detail=%1").arg(fact.Detail);
        Line(QString::fromLatin1(KindName(fact.Kind)), role);
    }

    void Step(const QString &what, const QString &role)
    {
        Line(QStringLiteral("Step"), role + u' ' + what);
    }

    void Line(const QString &kind, const QString &rest)
    {
        if (FRecording)
            FLines.append(QStringLiteral("%1 %2 %3").arg(FClock.elapsed()).arg(kind, rest));
    }

    QString Role(std::uint32_t window) const
    {
        return window ? FRoles.value(window, QStringLiteral("other")) : QStringLiteral("-");
    }

    QString RoleOfWindow(QWindow *window) const
    {
        for (const TWindow *ours : {&FMain, &FUser, &FWaiting})
            if (window && ours->windowHandle() == window)
                return Role(static_cast<std::uint32_t>(ours->winId()));
        return QStringLiteral("-");
    }

    static QString Id(const QWidget &window) { return QString::number(window.winId()); }

    // Waits until the display has been quiet a while (or gives up).
    void Settle()
    {
        FLastFact.start();
        QElapsedTimer total;
        total.start();
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            CatchUpDesktopFacts();
            if (FLastFact.elapsed() >= QuietMs || total.elapsed() >= PatienceMs)
                loop.quit();
        });
        tick.start(50);
        loop.exec();
    }

    // Waits up to PatienceMs for done.
    static bool WaitFor(const std::function<bool()> &done)
    {
        QElapsedTimer total;
        total.start();
        QEventLoop loop;
        QTimer tick;
        bool met = false;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            met = done();
            if (met || total.elapsed() >= PatienceMs)
                loop.quit();
        });
        tick.start(50);
        loop.exec();
        return met;
    }

    // The facts keep coming in while xdotool runs: each is noted as it
    // arrives.
    static bool XDo(const QStringList &arguments)
    {
        QProcess xdotool;
        QEventLoop loop;
        QObject::connect(&xdotool, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        xdotool.start(QStringLiteral("xdotool"), arguments);
        if (!xdotool.waitForStarted(10000))
            return false;
        loop.exec();
        return xdotool.state() == QProcess::NotRunning && xdotool.exitCode() == 0;
    }

    static void ClickInto(const QWidget &window)
    {
        const QPoint middle = window.frameGeometry().center();
        XDo({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    }

    // The manager's own task-bar button of waiting1, found by trying the
    // bar's length (the buttons carry no name the recorder could read), each
    // miss undone, then clicked once more while recording.
    bool ClickTaskButton(QString &why)
    {
        FRecording = false;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int y = screen.bottom() - 8;
        int found = -1;
        for (int x = screen.width() / 8; x < screen.width() * 7 / 8 && found < 0; x += 24) {
            XDo({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                 QStringLiteral("click"), QStringLiteral("1")});
            Settle();
            if (QApplication::activeWindow() == &FWaiting) {
                found = x;
                break;
            }
            // Undone: a menu closed, the first desktop shown, the chat asked
            // for again, the visitor waiting again.
            XDo({QStringLiteral("key"), QStringLiteral("Escape")});
            XDo({QStringLiteral("set_desktop"), QStringLiteral("0")});
            ShowAsked(FUser);
            WorkInUser();
        }
        if (found < 0) {
            why = QStringLiteral("no task-bar button of waiting1 found");
            return false;
        }
        ShowAsked(FUser);
        WorkInUser();
        Begin();
        Step(QStringLiteral("user-taskbar-button"), QStringLiteral("waiting1"));
        XDo({QStringLiteral("mousemove"), QString::number(found), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
        return true;
    }

    bool StartManager(QString &why)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), FHome.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        FProcess = std::make_unique<QProcess>();
        FProcess->setProcessEnvironment(env);
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess->setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments;
        if (FManager == QLatin1String("metacity"))
            arguments = {QStringLiteral("--sm-disable")};
        else if (FManager == QLatin1String("openbox"))
            arguments = {QStringLiteral("--sm-disable")};
        FProcess->start(FManager, arguments);
        if (!FProcess->waitForStarted(10000)) {
            why = QStringLiteral("no ") + FManager;
            return false;
        }
        // Managing once it has framed the recorder's probe and settled: a
        // restarted manager finds the old one's root properties still there.
        Settle();
        if (!WaitFor([] { return XDo({QStringLiteral("get_num_desktops")}); })) {
            why = FManager + QStringLiteral(" never managed the screen");
            return false;
        }
        Settle();
        return true;
    }

    void StopManager()
    {
        if (!FProcess || FProcess->state() == QProcess::NotRunning)
            return;
        FProcess->terminate();
        if (!FProcess->waitForFinished(5000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }

    const QString FManager;
    const QString FRoad;
    TWindow FMain;
    TWindow FUser;
    TWindow FWaiting;
    QHash<std::uint32_t, QString> FRoles;
    QStringList FLines;
    QElapsedTimer FClock;
    QElapsedTimer FLastFact;
    std::uint32_t FXBase = 0;
    bool FRecording = false;
    QTemporaryDir FHome;
    std::unique_ptr<QProcess> FProcess;
};

} // namespace FactRecorder

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const auto value = [&](const QString &name) {
        const qsizetype at = arguments.indexOf(name);
        return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    const QString road = value(QStringLiteral("--road"));
    const QString manager = value(QStringLiteral("--manager")).isEmpty()
                                ? QStringLiteral("none")
                                : value(QStringLiteral("--manager"));
    if (road.isEmpty()) {
        std::fprintf(stderr, "usage: factrecorder --road ROAD [--manager NAME] [--out FILE]\n");
        return 2;
    }
    FactRecorder::TRecorder recorder(manager, road);
    QString why;
    if (!recorder.Play(why)) {
        std::fprintf(stderr, "factrecorder: %s\n", why.toLocal8Bit().constData());
        return 3;
    }
    QFile file;
    const QString out = value(QStringLiteral("--out"));
    if (out.isEmpty() ? !file.open(stdout, QIODevice::WriteOnly)
                      : (file.setFileName(out), !file.open(QIODevice::WriteOnly))) {
        std::fprintf(stderr, "factrecorder: cannot write %s\n", out.toLocal8Bit().constData());
        return 4;
    }
    QTextStream stream(&file);
    recorder.Write(stream);
    return 0;
}
