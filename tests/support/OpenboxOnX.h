#pragma once
// openbox managing an X server's screen for the length of a test, with its
// settings and caches in a folder of its own; ended with the object.

#include "TestWait.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

// How long openbox may take to start on a loaded machine.
inline constexpr std::chrono::seconds OpenboxPatience{20};

class TOpenboxOnX
{
public:
    ~TOpenboxOnX()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            FProcess.waitForFinished(5000);
        }
    }

    // False (with why) when openbox is missing or never says it manages.
    bool Start(const QByteArray &display, QString &why)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            why = QStringLiteral("no openbox");
            return false;
        }
        const QString ready = FHome.path() + QStringLiteral("/ready");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path());
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        // It runs its start-up command once it manages the screen.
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

    // It still runs, or ended by itself without crashing (replaced, or
    // asked to end).
    ::testing::AssertionResult Running()
    {
        if (FProcess.state() != QProcess::NotRunning)
            return ::testing::AssertionSuccess();
        if (FProcess.exitStatus() == QProcess::CrashExit)
            return ::testing::AssertionFailure()
                   << "openbox crashed: " << FProcess.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }

private:
    QTemporaryDir FHome;
    QProcess FProcess;
};
