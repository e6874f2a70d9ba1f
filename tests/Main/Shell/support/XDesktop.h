#pragma once
// The real desktop of the end-to-end runs on a private X server: the
// pointer and the keyboard through xdotool, and openbox (or the manager
// VT_TEST_WM names: WindowManagerOnX.h) managing the display when a run
// asks for a window manager.

#include "../../../Platform/UI/XvfbServer.h"
#include "ClientRun.h"
#include "WindowManagerOnX.h"

#include <QHash>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <optional>
#include <signal.h>
#include <thread>
#include <utility>

namespace ClientRun
{

// A run of xdotool on the display; false when it failed.
inline bool XDo(const QByteArray &display, const QStringList &arguments)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(30000) && xdotool.exitCode() == 0;
}

// A widget's place as the self-test script reports it.
struct TPlace {
    QRect Rect;
    QString Window; // the native window id
    QPoint Middle() const { return Rect.center(); }
};

// The place a script's answer gives ("X Y WIDTH HEIGHT ID"); nothing for
// an error.
inline std::optional<TPlace> PlaceAnswered(const QString &answer)
{
    const QString ok = QStringLiteral("selftest: ok");
    const QStringList words = answer.mid(ok.size()).split(u' ', Qt::SkipEmptyParts);
    if (!answer.startsWith(ok) || words.size() != 5)
        return std::nullopt;
    return TPlace{{words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt()},
                  words[4]};
}

// Where the program shows the widget; nothing when it does not.
inline std::optional<TPlace> PlaceOf(TClientRun &run, const QString &name)
{
    return PlaceAnswered(run.Ask(QStringLiteral("place ") + name));
}

// Where the list shows the row of key; nothing when it does not.
inline std::optional<TPlace> RowPlaceOf(TClientRun &run, const QString &list, const QString &key)
{
    return PlaceAnswered(run.Ask(QStringLiteral("row-place %1 %2").arg(list, key)));
}

// True once the widget's place has held for still (checked each call), as
// the user sees a window that has just shown come to rest before he clicks
// in it: a window manager may place a window it has just mapped a moment
// later (fluxbox, icewm on a busy machine).
class TStillPlace
{
public:
    TStillPlace(TClientRun &run, QString name,
                std::chrono::milliseconds still = std::chrono::milliseconds(400))
        : FRun(run), FName(std::move(name)), FStill(still)
    {
    }
    bool operator()()
    {
        const std::optional<TPlace> now = PlaceOf(FRun, FName);
        const auto at = std::chrono::steady_clock::now();
        if (!now || !FLast || now->Rect != FLast->Rect) {
            FLast = now;
            FSince = at;
            return false;
        }
        return at - FSince >= FStill;
    }
    const std::optional<TPlace> &Place() const { return FLast; }

private:
    TClientRun &FRun;
    const QString FName;
    const std::chrono::milliseconds FStill;
    std::optional<TPlace> FLast;
    std::chrono::steady_clock::time_point FSince;
};

// A rectangle as the runs' messages give it: "X,Y WxH".
inline QString RectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The screen of a run whose scenario names none: VT_TEST_SCREEN
// (scripts/window-managers --screen) puts them all on another size.
inline QString DefaultTestScreen()
{
    const QString named = qEnvironmentVariable("VT_TEST_SCREEN");
    return named.isEmpty() ? QStringLiteral("1280x800x24") : named;
}

// The private X server of one run (under openbox when asked) and the user's
// pointer and keyboard on it; ended with the object.
class TXDesktop
{
public:
    // Empty once the desktop is up; otherwise why not (the run skips).
    QString Start(bool underOpenbox, const QString &screen = DefaultTestScreen())
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return QStringLiteral("no xdotool");
        QString why;
        if (!FServer.Start(screen, why))
            return why;
        if (underOpenbox ? !FManager.Start(FServer.Name, why)
                         : !FManager.StartTrayIfAsked(FServer.Name, why))
            return why;
        return {};
    }

    // The program's environment that puts its windows on this desktop.
    QHash<QString, QString> ProgramEnvironment() const
    {
        return {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                {QStringLiteral("DISPLAY"), QString::fromLatin1(FServer.Name)}};
    }

    bool Do(const QStringList &arguments) { return XDo(FServer.Name, arguments); }

    // The window manager started still runs: none of the program's requests
    // crashed it.
    ::testing::AssertionResult ManagerRuns() { return FManager.Running(); }

    bool Click(QPoint at, int button = 1)
    {
        return Do({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                   QStringLiteral("click"), QString::number(button)});
    }

    // The real pointer clicks in the widget the program shows: at offset
    // from its top left corner, or in its middle.
    bool ClickInto(TClientRun &run, const QString &name, int button = 1,
                   std::optional<QPoint> offset = {})
    {
        const std::optional<TPlace> place = PlaceOf(run, name);
        return place && Click(offset ? place->Rect.topLeft() + *offset : place->Middle(), button);
    }

    bool Key(const QString &key) { return Do({QStringLiteral("key"), key}); }

    // Typed with delayMs between two keys, or xdotool's own pace.
    bool Type(const QString &text, std::optional<int> delayMs = std::nullopt)
    {
        if (!delayMs)
            return Do({QStringLiteral("type"), text});
        return Do(
            {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(*delayMs), text});
    }

    // The X server stalls for span, as a loaded machine's may: input made
    // meanwhile waits, to be read and stamped together once it goes on.
    bool StallServer(std::chrono::milliseconds span)
    {
        const qint64 pid = FServer.ProcessId();
        if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
            return false;
        std::this_thread::sleep_for(span);
        return ::kill(pid_t(pid), SIGCONT) == 0;
    }

private:
    TXvfbServer FServer;
    TWindowManagerOnX FManager;
};

} // namespace ClientRun
