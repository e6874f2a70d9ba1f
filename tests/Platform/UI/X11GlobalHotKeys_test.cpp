// Global hot keys: stored shortcut codes as X keys, and, under a private
// Xvfb server, keys pressed through XTEST (xdotool) reaching their id
// whatever the lock keys' state, a key another client holds refused, and a
// released key free for others.
#include "GlobalHotKeys.h"
#include "TestWait.h"
#include "X11KeyMap.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

namespace
{

TEST(X11HotKeyMap, ShortcutCodesBecomeKeysAndModifiers)
{
    struct TRow {
        int Shortcut;
        unsigned long Keysym; // 0: none
        uint16_t Modifiers;
    } rows[] = {
        {0x4000 | 'K', XK_k, ControlMask},
        {0x8000 | 0x2000 | 0x74, XK_F5, Mod1Mask | ShiftMask},
        {0x4000 | 0x8000 | '1', XK_1, ControlMask | Mod1Mask},
        {0x2000 | 0xBD, XK_minus, ShiftMask},
        {0x6B, XK_KP_Add, 0},
        {0x4000 | 0x65, XK_KP_5, ControlMask},
        {0x8000 | 0x6F, XK_KP_Divide, Mod1Mask},
        {0x4000 | 0xBF, XK_slash, ControlMask},
        {0, 0, 0},
        {0x4000 | 0xFF, 0, 0},
    };
    for (const TRow &row : rows) {
        const std::optional<TX11KeyCombination> key = X11KeyOfShortcut(row.Shortcut);
        if (row.Keysym == 0) {
            EXPECT_FALSE(key) << std::hex << row.Shortcut;
            continue;
        }
        ASSERT_TRUE(key) << std::hex << row.Shortcut;
        EXPECT_EQ(*key, (TX11KeyCombination{row.Keysym, row.Modifiers}))
            << std::hex << row.Shortcut;
    }
}

TEST(X11HotKeys, WithoutADisplayNothingIsHeld)
{
    for (const auto &keys :
         {CreateUnsupportedHotKeys(), CreateX11GlobalHotKeys({}, QByteArrayLiteral(":65000"))}) {
        EXPECT_FALSE(keys->Supported());
        EXPECT_FALSE(keys->Register(1, 0x4000 | 'K'));
        keys->Unregister(1);
    }
}

class X11HotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (Xdotool.isEmpty())
            GTEST_SKIP() << "no xdotool";
        QString why;
        if (!Server.Start(QStringLiteral("640x480x24"), why))
            GTEST_SKIP() << why.toStdString();
    }

    // Presses keys (xdotool's names) on the server; true once xdotool ended
    // well.
    bool Press(const QString &keys)
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(Server.Name));
        xdotool.setProcessEnvironment(env);
        xdotool.start(Xdotool, {QStringLiteral("key"), keys});
        return TestWait::WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }) &&
               xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    TXvfbServer Server;
    QString Xdotool;
    QList<int> Pressed;
};

TEST_F(X11HotKeysTest, AHeldKeyReachesItsIdWhateverTheLocks)
{
    const auto keys = CreateX11GlobalHotKeys([this](int id) { Pressed.append(id); }, Server.Name);
    ASSERT_TRUE(keys->Supported());
    ASSERT_TRUE(keys->Register(7, 0x4000 | 0x8000 | 'K'));
    ASSERT_TRUE(keys->Register(9, 0x2000 | 0x74));

    ASSERT_TRUE(Press(QStringLiteral("ctrl+alt+k")));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Pressed == QList<int>{7}; })) << Pressed.size();
    // The same key with Num Lock on, then Caps Lock on too.
    ASSERT_TRUE(Press(QStringLiteral("Num_Lock")));
    ASSERT_TRUE(Press(QStringLiteral("ctrl+alt+k")));
    ASSERT_TRUE(Press(QStringLiteral("Caps_Lock")));
    ASSERT_TRUE(Press(QStringLiteral("shift+F5")));
    ASSERT_TRUE(TestWait::WaitUntil([&] {
        return Pressed == QList<int>{7, 7, 9};
    })) << Pressed.size();
    // Without its modifiers the key is an ordinary one.
    ASSERT_TRUE(Press(QStringLiteral("k")));
    ASSERT_TRUE(Press(QStringLiteral("ctrl+alt+k")));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Pressed.size() == 4; }));
    EXPECT_EQ(Pressed, (QList<int>{7, 7, 9, 7}));
}

TEST_F(X11HotKeysTest, KeypadKeysAreHeldApartFromTheMainBlock)
{
    const auto keys = CreateX11GlobalHotKeys([this](int id) { Pressed.append(id); }, Server.Name);
    ASSERT_TRUE(keys->Supported());
    ASSERT_TRUE(keys->Register(3, 0x4000 | 0x65)); // Ctrl + Num 5
    ASSERT_TRUE(keys->Register(4, 0x8000 | 0x6F)); // Alt + Num /
    ASSERT_TRUE(keys->Register(5, 0x4000 | 0xBF)); // Ctrl + / of the main block

    ASSERT_TRUE(Press(QStringLiteral("ctrl+5")));
    ASSERT_TRUE(Press(QStringLiteral("ctrl+KP_5")));
    ASSERT_TRUE(Press(QStringLiteral("alt+KP_Divide")));
    ASSERT_TRUE(Press(QStringLiteral("ctrl+slash")));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Pressed.size() == 3; })) << Pressed.size();
    // With Num Lock on the keypad key is the same hot key.
    ASSERT_TRUE(Press(QStringLiteral("Num_Lock")));
    ASSERT_TRUE(Press(QStringLiteral("ctrl+KP_5")));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Pressed.size() == 4; })) << Pressed.size();
    EXPECT_EQ(Pressed, (QList<int>{3, 4, 5, 3}));
}

TEST_F(X11HotKeysTest, AKeyHeldElsewhereIsRefusedUntilReleased)
{
    const auto first = CreateX11GlobalHotKeys({}, Server.Name);
    const auto second = CreateX11GlobalHotKeys({}, Server.Name);
    ASSERT_TRUE(first->Register(1, 0x4000 | 'J'));
    EXPECT_FALSE(second->Register(1, 0x4000 | 'J'));
    // A new key for the same id lets the old one go, with all its variants.
    ASSERT_TRUE(first->Register(1, 0x4000 | 'H'));
    EXPECT_TRUE(second->Register(2, 0x4000 | 'J'));
    first->Unregister(1);
    EXPECT_TRUE(second->Register(3, 0x4000 | 'H'));
}

} // namespace
