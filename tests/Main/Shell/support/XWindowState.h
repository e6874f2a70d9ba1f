#pragma once
// A window's state as the window manager keeps it on a private X server:
// minimised to the task bar (iconic) or shown, read from the window's
// WM_STATE, and the user minimising it as a task bar would.

#include "TestWait.h"
#include "XDesktop.h"

#include <QProcess>
#include <chrono>
#include <optional>

namespace ClientRun
{

// True when the window manager holds the window (a native id) minimised,
// false when it shows it; nothing when it manages no such window.
inline std::optional<bool> Iconic(TXDesktop &desktop, const QString &window)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), desktop.ProgramEnvironment().value("DISPLAY"));
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    if (!xprop.waitForFinished(30000) || xprop.exitCode() != 0)
        return std::nullopt;
    const QString state = QString::fromLatin1(xprop.readAllStandardOutput());
    if (state.contains(QLatin1String("window state: Iconic")))
        return true;
    if (state.contains(QLatin1String("window state: Normal")))
        return false;
    return std::nullopt;
}

// Waits until the window is minimised (iconic) or shown.
inline bool WaitForIconic(TXDesktop &desktop, const QString &window, bool iconic,
                          std::chrono::milliseconds limit)
{
    return TestWait::WaitUntil([&] { return Iconic(desktop, window) == iconic; }, limit);
}

// The user minimises the window; true once the window manager holds it so.
inline bool Minimise(TXDesktop &desktop, const QString &window, std::chrono::milliseconds limit)
{
    return desktop.Do({QStringLiteral("windowminimize"), window}) &&
           WaitForIconic(desktop, window, true, limit);
}

} // namespace ClientRun
