#include "VTEvent.h"

#include <gtest/gtest.h>

#include <chrono>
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
    // Bounded by the steady clock read around it, not by a fixed figure: a
    // loaded machine may stretch the wait at will.
    const auto before = std::chrono::steady_clock::now();
    const int64_t first = SteadyMilliseconds();
    TEvent().WaitFor(20ms); // time passes, nothing sets the event
    const int64_t elapsed = SteadyMilliseconds() - first;
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - before);
    EXPECT_GE(elapsed, 20);
    EXPECT_LE(elapsed, span.count() + 1);
}
