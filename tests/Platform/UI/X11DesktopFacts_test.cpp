// The desktop's facts under a private Xvfb server: a press and a key
// anywhere (through XTEST, as xdotool makes them) with the modifiers held, a
// window manager taking over the screen, a watched window's map and focus,
// a pager's request to activate it (xdotool sends source 2), and the
// server's clock.
#include "OpenboxOnX.h"
#include "TestWait.h"
#include "X11DesktopFacts.h"
#include "XvfbServer.h"

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace
{

class X11DesktopFactsTest : public ::testing::Test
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
        ASSERT_TRUE(StartDesktopFacts([this](const TDesktopFact &fact) { Facts.append(fact); },
                                      Server.Name));
    }

    void TearDown() override
    {
        StopDesktopFacts();
        if (X)
            xcb_disconnect(X);
    }

    bool Xdo(const QStringList &arguments)
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(Server.Name));
        xdotool.setProcessEnvironment(env);
        xdotool.start(Xdotool, arguments);
        return TestWait::WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }) &&
               xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    // A top-level window of another client, mapped; watched when asked.
    xcb_window_t MapWindow(bool watched)
    {
        if (!X)
            X = xcb_connect(Server.Name.constData(), nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(X)).data;
        const xcb_window_t window = xcb_generate_id(X);
        xcb_create_window(X, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // Made before the facts' connection looks at it.
        std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
        if (watched)
            WatchDesktopWindow(window);
        xcb_map_window(X, window);
        xcb_flush(X);
        return window;
    }

    // The first fact of kind (about window, when given) gathered so far.
    const TDesktopFact *Find(TDesktopFactKind kind, std::uint32_t window = 0) const
    {
        for (const TDesktopFact &fact : Facts)
            if (fact.Kind == kind && (window == 0 || fact.Window == window))
                return &fact;
        return nullptr;
    }

    bool WaitFor(TDesktopFactKind kind, std::uint32_t window = 0)
    {
        return TestWait::WaitUntil([&] { return Find(kind, window) != nullptr; });
    }

    TXvfbServer Server;
    QString Xdotool;
    QList<TDesktopFact> Facts;
    xcb_connection_t *X = nullptr;
};

TEST_F(X11DesktopFactsTest, PressesAndKeysAnywhereComeWithTheServersTimeAndModifiers)
{
    const std::uint32_t before = DesktopTimeNow();
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("a"), QStringLiteral("alt+Tab")}));
    CatchUpDesktopFacts();
    QList<TDesktopFact> keys;
    for (const TDesktopFact &fact : Facts)
        if (fact.Kind == TDesktopFactKind::Key)
            keys.append(fact);
    const TDesktopFact *press = Find(TDesktopFactKind::Press);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->Detail, 1u);
    EXPECT_GE(press->Time, before);
    // a, Alt, then Tab with Alt held.
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0].Detail & DesktopAlt, 0u);
    EXPECT_EQ(keys[1].Detail & DesktopAlt, 0u);
    EXPECT_NE(keys[2].Detail & DesktopAlt, 0u);
    EXPECT_GE(keys[0].Time, press->Time);
    EXPECT_LE(keys[2].Time, DesktopTimeNow());
}

TEST_F(X11DesktopFactsTest, AManagerTakingOverAndAPagersAskAreSeen)
{
    TOpenboxOnX openbox;
    QString why;
    if (!openbox.Start(Server.Name, why))
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(WaitFor(TDesktopFactKind::ManagerChanged));
    EXPECT_NE(Find(TDesktopFactKind::ManagerChanged)->Window, 0u);

    const xcb_window_t window = MapWindow(true);
    ASSERT_TRUE(WaitFor(TDesktopFactKind::Mapped, window));
    // The frame's moves are the window's.
    ASSERT_TRUE(WaitFor(TDesktopFactKind::Configured, window));
    ASSERT_TRUE(WaitFor(TDesktopFactKind::FocusIn, window));
    // Another window takes the keyboard.
    const xcb_window_t other = MapWindow(false);
    ASSERT_TRUE(WaitFor(TDesktopFactKind::FocusOut, window));
    ASSERT_TRUE(WaitFor(TDesktopFactKind::ActiveChanged, other));
    Facts.clear();
    ASSERT_TRUE(Xdo({QStringLiteral("windowactivate"), QString::number(window)}));
    ASSERT_TRUE(WaitFor(TDesktopFactKind::TaskBarAsk, window));
    ASSERT_TRUE(WaitFor(TDesktopFactKind::FocusIn, window));
    ASSERT_TRUE(WaitFor(TDesktopFactKind::ActiveChanged, window));
    EXPECT_FALSE(Find(TDesktopFactKind::AppAsk));
    // In the server's order: the ask, then the focus it brought.
    EXPECT_LT(Find(TDesktopFactKind::TaskBarAsk, window), Find(TDesktopFactKind::FocusIn, window));
}

} // namespace
