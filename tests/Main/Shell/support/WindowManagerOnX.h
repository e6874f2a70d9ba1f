#pragma once
// The window manager of a run that asks for one: openbox, or the one the
// environment's VT_TEST_WM names (metacity, icewm, fluxbox, or "none"), so
// that scripts/window-managers runs the openbox runs under every manager
// users run. Its settings and caches live in a folder of its own; it ends
// with the object.
//
// Under openbox a tray (trayer, as the user guide tells users to run it)
// runs beside it, so that the program's icon sits in it: the tray icon's
// window is one no request of the program may name. VT_TEST_TRAY=1 puts one
// beside every other manager too, and beside none. Running() tells whether
// the manager and the tray still run: one the program's requests crashed
// does not.

#include "OpenboxOnX.h"
#include "TestWait.h"

#include <gtest/gtest.h>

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

    static bool TrayAsked() { return qEnvironmentVariable("VT_TEST_TRAY") == "1"; }

    // The manager of a run whose scenario is openbox's: the one VT_TEST_WM
    // names when set, so that scripts/window-managers plays it under each.
    // A run that names its manager itself sets VT_TEST_WM to this.
    static const char *Twin()
    {
        static const QByteArray named = qgetenv("VT_TEST_WM");
        return named.isEmpty() ? "openbox" : named.constData();
    }

    ~TWindowManagerOnX()
    {
        for (QProcess *process : {&FTray, &FProcess})
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
    }

    // The manager started still runs (or none was asked for); a manager
    // that ended by itself without crashing was replaced on purpose.
    ::testing::AssertionResult Running()
    {
        if (FTray.state() == QProcess::NotRunning && FTray.exitStatus() == QProcess::CrashExit)
            return ::testing::AssertionFailure()
                   << "trayer crashed: " << FTray.readAll().toStdString();
        const QString name = Asked();
        if (name == QLatin1String("none") || !FStarted)
            return ::testing::AssertionSuccess();
        if (name == QLatin1String("openbox"))
            return FOpenbox.Running();
        if (FProcess.state() == QProcess::NotRunning &&
            FProcess.exitStatus() == QProcess::CrashExit)
            return ::testing::AssertionFailure()
                   << name.toStdString() << " crashed: " << FProcess.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }

    // False (with why) when the manager is missing or never manages.
    bool Start(const QByteArray &display, QString &why)
    {
        const QString name = Asked();
        if (name == QLatin1String("none"))
            return StartTrayIfAsked(display, why);
        FStarted = true;
        if (name == QLatin1String("openbox"))
            return FOpenbox.Start(display, why) && StartTray(display, why);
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
        return StartTrayIfAsked(display, why);
    }

    // A run without a manager has the tray only when VT_TEST_TRAY asks.
    bool StartTrayIfAsked(const QByteArray &display, QString &why)
    {
        return !TrayAsked() || StartTray(display, why);
    }

private:
    // A tray at the bottom right of the screen, reserving its strip.
    bool StartTray(const QByteArray &display, QString &why)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
            why = QStringLiteral("no trayer");
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        FTray.setProcessEnvironment(env);
        FTray.setProcessChannelMode(QProcess::MergedChannels);
        FTray.start(QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                     QStringLiteral("right"), QStringLiteral("--widthtype"),
                     QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120"),
                     QStringLiteral("--height"), QStringLiteral("24"),
                     QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
        // Its panel is managed (listed) once the tray runs.
        const auto shown = [&] {
            QProcess xdotool;
            xdotool.setProcessEnvironment(env);
            xdotool.start(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--classname"),
                           QStringLiteral("^panel$")});
            return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
        };
        if (!TestWait::WaitUntil([&] { return FTray.state() == QProcess::NotRunning || shown(); },
                                 OpenboxPatience) ||
            FTray.state() == QProcess::NotRunning) {
            why =
                QStringLiteral("trayer did not start: ") + QString::fromLocal8Bit(FTray.readAll());
            return false;
        }
        return true;
    }

    TOpenboxOnX FOpenbox;
    QTemporaryDir FHome;
    QProcess FProcess;
    QProcess FTray;
    bool FStarted = false;
};
