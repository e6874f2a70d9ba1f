// The session's start entry under a temporary config folder: written with a
// quoted Exec, left alone while it starts the same program, replaced for
// another, removed; reserved characters escaped, a line break refused.
#include "AutoStart.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class AutoStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Config.isValid());
        FSaved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
    }
    void TearDown() override
    {
        if (FSaved.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FSaved);
    }
    QByteArray Entry() const
    {
        QFile file(Config.filePath(QStringLiteral("autostart/Prog.desktop")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Config;

private:
    QByteArray FSaved;
};

TEST_F(AutoStartTest, WrittenOnlyWhenItStartsAnotherProgramAndRemovedOnOff)
{
    EXPECT_EQ(AutoStartFilePath(QStringLiteral("Prog")),
              Config.path() + QStringLiteral("/autostart/Prog.desktop"));
    ASSERT_TRUE(RegisterAutoStart(QStringLiteral("Prog"), QStringLiteral("/opt/my apps/Bin/prog")));
    EXPECT_EQ(Entry(), QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Prog\n"
                                         "Exec=\"/opt/my apps/Bin/prog\"\n"));

    // The same program: the entry, edited by the user meanwhile, stays.
    QFile file(Config.filePath(QStringLiteral("autostart/Prog.desktop")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("X-Note=mine\n");
    file.close();
    ASSERT_TRUE(RegisterAutoStart(QStringLiteral("Prog"), QStringLiteral("/opt/my apps/Bin/prog")));
    EXPECT_TRUE(Entry().endsWith("X-Note=mine\n"));

    ASSERT_TRUE(RegisterAutoStart(QStringLiteral("Prog"), QStringLiteral("/usr/bin/prog")));
    EXPECT_TRUE(Entry().contains("\nExec=\"/usr/bin/prog\"\n"));
    EXPECT_FALSE(Entry().contains("X-Note"));

    UnRegisterAutoStart(QStringLiteral("Prog"));
    EXPECT_FALSE(QFile::exists(Config.filePath(QStringLiteral("autostart/Prog.desktop"))));
    UnRegisterAutoStart(QStringLiteral("Prog"));
}

TEST_F(AutoStartTest, ReservedCharactersAreEscapedAndLineBreaksRefused)
{
    EXPECT_EQ(AutoStartExec(QStringLiteral("/a b/\"q\"/$x/`c`/back\\slash/100%")),
              QStringLiteral("\"/a b/\\\\\"q\\\\\"/\\\\$x/\\\\`c\\\\`/back\\\\\\\\slash/100%%\""));
    EXPECT_FALSE(RegisterAutoStart(QStringLiteral("Prog"), QStringLiteral("/x\nExec=/bin/evil")));
    EXPECT_TRUE(Entry().isEmpty());
}

} // namespace
