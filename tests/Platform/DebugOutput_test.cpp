// The debugger output channel: with its terminal turned off a line reaches
// no terminal but still reaches a sink; turned on it is one line on standard
// error.
#include "DebugOutput.h"

#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// What WriteLine put on standard error, which is a file meanwhile.
QByteArray StandardErrorOf(const QString &line)
{
    QTemporaryFile file;
    if (!file.open())
        return "no file";
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    DebugOutput::WriteLine(line);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray("unreadable");
}

TEST(DebugOutput, TheTerminalGetsLinesOnlyWhenItIsOn)
{
    ASSERT_TRUE(DebugOutput::TerminalEnabled());
    const struct {
        bool Terminal;
        QByteArray Written;
    } rows[] = {{true, "TCP recv error:ret = 0)\n"}, {false, ""}};
    for (const auto &row : rows) {
        DebugOutput::SetTerminalEnabled(row.Terminal);
        EXPECT_EQ(StandardErrorOf(QStringLiteral("TCP recv error:ret = 0)")), row.Written)
            << row.Terminal;
    }
    // Off, a sink still gets every line.
    {
        DebugOutput::Capture capture;
        DebugOutput::WriteLine(QStringLiteral("kept"));
        EXPECT_EQ(capture.Lines(), QStringList{QStringLiteral("kept")});
    }
    DebugOutput::SetTerminalEnabled(true);
}

} // namespace
