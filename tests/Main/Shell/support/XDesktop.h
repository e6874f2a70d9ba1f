#pragma once
// The real desktop of the end-to-end runs on a private X server: the
// pointer and the keyboard through xdotool, and openbox managing the
// display when a run asks for a window manager.

#include "OpenboxOnX.h"
#include "TestWait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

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

} // namespace ClientRun
