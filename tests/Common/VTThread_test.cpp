#include "VTThread.h"

#include "DebugOutput.h"
#include "VTCore_BindingEvents.h"
#include "VTException.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace
{

class TSleeper : public TThread
{
public:
    ~TSleeper() override { Stop(); }
    std::atomic<int> Rounds{0};
    std::atomic<bool> SleepResult{true};

protected:
    void Execute() override
    {
        while (!Terminated()) {
            ++Rounds;
            SleepResult = SleepFor(1h);
        }
    }
};

class TRaiser : public TThread
{
public:
    ~TRaiser() override { Stop(); }

protected:
    void Execute() override { throw Exception(QStringLiteral("worker failed")); }
};

TEST(Thread, TerminateWakesSleepAndStopJoins)
{
    TSleeper sleeper;
    EXPECT_FALSE(sleeper.Started());
    sleeper.WaitFor(); // never started: returns at once
    sleeper.Start();
    ASSERT_TRUE(MainThreadWaitUntil([&] { return sleeper.Rounds > 0; }, 10s));
    sleeper.Stop();
    EXPECT_TRUE(sleeper.Finished());
    EXPECT_TRUE(sleeper.Terminated());
    EXPECT_FALSE(sleeper.SleepResult.load());
    EXPECT_EQ(sleeper.Rounds.load(), 1);
}

TEST(Thread, ExceptionEscapingExecuteIsReported)
{
    DebugOutput::Capture capture;
    TRaiser raiser;
    raiser.Start();
    raiser.WaitFor();
    EXPECT_TRUE(raiser.Finished());
    EXPECT_TRUE(capture.Contains(QStringLiteral("worker failed")));
    EXPECT_TRUE(capture.Contains(QStringLiteral("TThread.Execute")));
}

TEST(Thread, DestroyingARunningThreadStopsIt)
{
    auto sleeper = std::make_unique<TSleeper>();
    sleeper->Start();
    ASSERT_TRUE(MainThreadWaitUntil([&] { return sleeper->Rounds > 0; }, 10s));
    sleeper.reset(); // must return promptly, not after the hour-long sleep
    SUCCEED();
}

} // namespace
