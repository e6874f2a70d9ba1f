// Timer 1's status rules on a fake desktop: the idle rule, the full-screen
// rule, and both interleaved, as a table of ticks.
#include "SystemActivity.h"
#include "VTCore_LoginStatusAutoChange.h"
#include "VTCore_SystemConfig.h"

#include <gtest/gtest.h>

namespace
{

constexpr quint8 Online = 1, Leave = 2, Busy = 3, Quiet = 4;
constexpr quint32 Minute = 60 * 1000;

class TFakeActivity : public ISystemActivity
{
public:
    std::optional<quint32> Idle = 0;
    std::optional<bool> Saver = false;
    TForegroundWindow Foreground{TForegroundWindow::NoWindow, {}};
    QSize Screen{1920, 1080};

    std::optional<quint32> IdleMilliseconds() override { return Idle; }
    std::optional<bool> ScreenSaverRunning() override { return Saver; }
    TForegroundWindow ForegroundWindow() override { return Foreground; }
    QSize PrimaryScreenSize() override { return Screen; }

    void FullScreen() { Foreground = {TForegroundWindow::Ordinary, QRect(-4, -4, 1928, 1088)}; }
    void SmallWindow() { Foreground = {TForegroundWindow::Ordinary, QRect(10, 10, 800, 600)}; }
};

class AutoChangeTest : public ::testing::Test
{
protected:
    // One tick; returns the statuses it set.
    QList<quint8> Tick()
    {
        QList<quint8> set;
        Rules.Tick(Options, Status, [&](quint8 status) {
            set.append(status);
            Status = status;
        });
        return set;
    }

    std::shared_ptr<TFakeActivity> Desk = std::make_shared<TFakeActivity>();
    TLoginStatusAutoChange Rules{Desk};
    TLoginStatusOptions Options; // 5 minutes, Leave, full screen on
    quint8 Status = Online;
};

using Set = QList<quint8>;

TEST_F(AutoChangeTest, IdleLeavesOnceAndInputComesBack)
{
    Desk->Idle = 5 * Minute - 1;
    EXPECT_EQ(Tick(), Set{});
    Desk->Idle = 5 * Minute;
    EXPECT_EQ(Tick(), Set{Leave});
    Desk->Idle = 6 * Minute;
    EXPECT_EQ(Tick(), Set{});
    Desk->Idle = 0;
    EXPECT_EQ(Tick(), Set{Online});
    EXPECT_EQ(Tick(), Set{});
}

TEST_F(AutoChangeTest, AlreadyInTheIdleStatusNothingIsSent)
{
    Status = Leave;
    Desk->Idle = 10 * Minute;
    EXPECT_EQ(Tick(), Set{});
    Desk->Idle = 0;
    EXPECT_EQ(Tick(), Set{});
    EXPECT_EQ(Status, Leave);
}

TEST_F(AutoChangeTest, QuietBecomesBusyAndReturns)
{
    Options.NoneMouseLoginStatus = Busy;
    Status = Quiet;
    Desk->Idle = 5 * Minute;
    EXPECT_EQ(Tick(), Set{Busy});
    Desk->Idle = 1;
    EXPECT_EQ(Tick(), Set{Quiet});
}

TEST_F(AutoChangeTest, UnknownIdleTimeDoesNothing)
{
    Desk->Idle.reset();
    Desk->FullScreen();
    EXPECT_EQ(Tick(), Set{});
}

TEST_F(AutoChangeTest, FullScreenIsBusyOnceAndRestores)
{
    Desk->FullScreen();
    EXPECT_EQ(Tick(), Set{Busy});
    EXPECT_EQ(Tick(), Set{});
    Desk->SmallWindow();
    EXPECT_EQ(Tick(), Set{Online});
    EXPECT_EQ(Tick(), Set{});
}

TEST_F(AutoChangeTest, ScreenSaverDesktopOrNoWindowChangeNothing)
{
    Desk->FullScreen();
    EXPECT_EQ(Tick(), Set{Busy});
    for (const auto &change : std::initializer_list<std::function<void()>>{
             [&] { Desk->Saver = true; },
             [&] { Desk->Saver.reset(); },
             [&] {
                 Desk->Foreground = {TForegroundWindow::Desktop, {}};
             },
             [&] {
                 Desk->Foreground = {TForegroundWindow::NoWindow, {}};
             },
             [&] {
                 Desk->Foreground = {TForegroundWindow::Unknown, {}};
             },
         }) {
        Desk->Saver = false;
        Desk->FullScreen();
        change();
        EXPECT_EQ(Tick(), Set{});
    }
    Options.TurnToBusyWhenFullScreen = false;
    Desk->SmallWindow();
    EXPECT_EQ(Tick(), Set{});
}

TEST_F(AutoChangeTest, InterleavedRulesEndWhereTheUserStarted)
{
    // Idle first, then a full-screen program, then input, then leaving it.
    Desk->Idle = 5 * Minute;
    EXPECT_EQ(Tick(), Set{Leave});
    Desk->FullScreen();
    EXPECT_EQ(Tick(), Set{Busy});
    Desk->Idle = 0;
    EXPECT_EQ(Tick(), Set{}); // Busy is the full-screen rule's now
    Desk->SmallWindow();
    EXPECT_EQ(Tick(), Set{Online});

    // Full screen first, then idle, then leaving it, then input.
    Desk->FullScreen();
    EXPECT_EQ(Tick(), Set{Busy});
    Desk->Idle = 5 * Minute;
    EXPECT_EQ(Tick(), Set{Leave});
    Desk->SmallWindow();
    EXPECT_EQ(Tick(), Set{});
    Desk->Idle = 0;
    EXPECT_EQ(Tick(), Set{Online});
}

TEST_F(AutoChangeTest, AStatusChosenMeanwhileStays)
{
    Desk->Idle = 5 * Minute;
    EXPECT_EQ(Tick(), Set{Leave});
    Status = Quiet; // the user picks a status while away
    Desk->Idle = 0;
    EXPECT_EQ(Tick(), Set{});
    EXPECT_EQ(Status, Quiet);
}

} // namespace
