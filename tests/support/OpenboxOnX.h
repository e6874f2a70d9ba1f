#pragma once
// openbox managing an X server's screen for the length of a test, with a
// settings folder of its own; ended with the object.

#include "TestWait.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

class TOpenboxOnX
{
public:
    ~TOpenboxOnX()
    {
        if (FManager.state() != QProcess::NotRunning) {
            FManager.terminate();
            FManager.waitForFinished(10000);
        }
    }

    // False (with why) when openbox is missing or never says it manages.
    bool Start(const QByteArray &display, QString &why)
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            why = QStringLiteral("no openbox");
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path());
        FManager.setProcessEnvironment(environment);
        // It runs its start-up command once it manages the screen.
        const QString started = FHome.filePath(QStringLiteral("started"));
        FManager.start(openbox, {QStringLiteral("--startup"), QStringLiteral("touch ") + started});
        if (!TestWait::WaitUntil([&] { return QFile::exists(started); })) {
            why = QStringLiteral("openbox did not start");
            return false;
        }
        return true;
    }

private:
    QTemporaryDir FHome;
    QProcess FManager;
};
