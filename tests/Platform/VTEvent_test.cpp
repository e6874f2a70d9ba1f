#include "VTEvent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(Event, ManualResetStaysSetAutoResetReleasesOneWait)
{
    TEvent manual(true, true);
    EXPECT_TRUE(manual.WaitFor(0ms));
    EXPECT_TRUE(manual.WaitFor(0ms));
    manual.ResetEvent();
    EXPECT_FALSE(manual.WaitFor(0ms));

    TEvent automatic(false, false);
    EXPECT_FALSE(automatic.WaitFor(20ms));
    automatic.SetEvent();
    EXPECT_TRUE(automatic.WaitFor(0ms));
    EXPECT_FALSE(automatic.WaitFor(0ms));
    EXPECT_FALSE(automatic.IsSet());
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter)
{
    for (const bool manualReset : {true, false}) {
        TEvent event(manualReset);
        std::thread setter([&] { event.SetEvent(); });
        EXPECT_TRUE(event.WaitForever());
        setter.join();
        EXPECT_EQ(event.IsSet(), manualReset);

        TEvent timed(manualReset);
        std::thread timedSetter([&] { timed.SetEvent(); });
        EXPECT_TRUE(timed.WaitFor(std::chrono::milliseconds::max()));
        timedSetter.join();
    }
}

TEST(Event, WaitForHonoursItsTimeOut)
{
    TEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_FALSE(event.WaitFor(-5ms));
}

TEST(Event, MillisecondsFollowTheSteadyClock)
{
    const int64_t first = SteadyMilliseconds();
    std::this_thread::sleep_for(20ms);
    const int64_t elapsed = SteadyMilliseconds() - first;
    EXPECT_GE(elapsed, 20);
    EXPECT_LT(elapsed, 10000);
}
