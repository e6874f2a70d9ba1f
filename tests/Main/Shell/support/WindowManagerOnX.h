#pragma once
// The window manager of a run that asks for one: openbox, or the one the
// environment's VT_TEST_WM names (metacity, icewm, fluxbox, or "none"), so
// that scripts/window-managers runs the openbox runs under every manager
// users run. Its settings and caches live in a folder of its own; it ends
// with the object.

#include "OpenboxOnX.h"
#include "TestWait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

class TWindowManagerOnX
{
public:
    static QString Asked()
    {
        const QString named = qEnvironmentVariable("VT_TEST_WM");
        return named.isEmpty() ? QStringLiteral("openbox") : named;
    }

    ~TWindowManagerOnX()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            FProcess.waitForFinished(5000);
        }
    }

    // False (with why) when the manager is missing or never manages.
    bool Start(const QByteArray &display, QString &why)
    {
        const QString name = Asked();
        if (name == QLatin1String("none"))
            return true;
        if (name == QLatin1String("openbox"))
            return FOpenbox.Start(display, why);
        const QStringList arguments = name == QLatin1String("metacity")
                                          ? QStringList{QStringLiteral("--sm-disable")}
                                          : QStringList{};
        if (QStandardPaths::findExecutable(name).isEmpty()) {
            why = QStringLiteral("no ") + name;
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), FHome.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(name, arguments);
        // Every one of them sets the desktops' count on the root window once
        // it manages the screen, and the server is the run's own, fresh.
        const auto managing = [&] {
            QProcess xdotool;
            xdotool.setProcessEnvironment(env);
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")});
            return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
                   xdotool.exitCode() == 0;
        };
        if (!TestWait::WaitUntil(
                [&] { return FProcess.state() == QProcess::NotRunning || managing(); },
                OpenboxPatience) ||
            FProcess.state() == QProcess::NotRunning) {
            why = name + QStringLiteral(" did not start: ") +
                  QString::fromLocal8Bit(FProcess.readAll());
            return false;
        }
        return true;
    }

private:
    TOpenboxOnX FOpenbox;
    QTemporaryDir FHome;
    QProcess FProcess;
};
