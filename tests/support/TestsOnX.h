#pragma once
// This test program's tests matching filter run again in a child on a
// private X server (managed by openbox when asked), with variable set so
// that they run there: every one of the count expected must pass. Skips
// when the machine lacks the server, openbox or xdotool.

#include "../Platform/UI/XvfbServer.h"
#include "ChildOnX.h"
#include "OpenboxOnX.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <string>

enum class TWindowManager { None, Openbox };

inline void ExpectPassOnX(const std::string &filter, const char *variable, int count,
                          TWindowManager manager = TWindowManager::None,
                          const QString &screen = QStringLiteral("1024x768x24"))
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool";
    TXvfbServer server;
    QString why;
    if (!server.Start(screen, why))
        GTEST_SKIP() << why.toStdString();
    TOpenboxOnX openbox;
    if (manager == TWindowManager::Openbox && !openbox.Start(server.Name, why))
        GTEST_SKIP() << why.toStdString();
    const QByteArray said = RunChildOnX(filter, server.Name, variable);
    const QByteArray passed =
        "[  PASSED  ] " + QByteArray::number(count) + (count == 1 ? " test." : " tests.");
    EXPECT_TRUE(said.contains(passed)) << said.toStdString();
    EXPECT_FALSE(said.contains("FAILED")) << said.toStdString();
}

// The real keyboard and pointer of the X server the test runs on, through
// its test extension: xdotool with arguments; true when it ran well.
inline bool XDo(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(30000) && xdotool.exitCode() == 0;
}

// A real click of the first button at a point of the screen.
inline bool XClickAt(const QPoint &at)
{
    return XDo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}
