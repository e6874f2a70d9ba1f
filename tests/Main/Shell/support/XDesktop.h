#pragma once
// The real desktop of the end-to-end runs on a private X server: the
// pointer and the keyboard through xdotool, and openbox managing the
// display when a run asks for a window manager.

#include "TestWait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

namespace ClientRun
{

// How long openbox may take to start on a loaded machine.
inline constexpr std::chrono::seconds OpenboxPatience{20};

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

// Openbox managing the display; ready once its start-up command ran.
class TOpenbox
{
public:
    ~TOpenbox()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            FProcess.waitForFinished(5000);
        }
    }

    bool Start(const QByteArray &display, QString &why)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            why = QStringLiteral("no openbox");
            return false;
        }
        const QString ready = FHome.path() + QStringLiteral("/ready");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        // Its caches and settings stay in the test's own folder.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path());
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(QStringLiteral("openbox"),
                       {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                        QStringLiteral("touch ") + ready});
        if (!TestWait::WaitUntil([&] { return QFileInfo::exists(ready); }, OpenboxPatience)) {
            why = QStringLiteral("openbox did not start: ") +
                  QString::fromLocal8Bit(FProcess.readAll());
            return false;
        }
        return true;
    }

private:
    QTemporaryDir FHome;
    QProcess FProcess;
};

} // namespace ClientRun
