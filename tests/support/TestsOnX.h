#pragma once
// This test program's tests matching filter run again in a child on a
// private X server (managed by openbox when asked), with variable set so
// that they run there: every one of the count expected must pass. Skips
// when the machine lacks the server, openbox or xdotool.

#include "../Platform/UI/XvfbServer.h"
#include "ChildOnX.h"
#include "OpenboxOnX.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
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
