#include "VTThread.h"

#include "DebugOutput.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <type_traits>
#include <vector>

using namespace std::chrono_literals;

namespace
{

class TSleeper : public TThread
{
public:
    using TThread::TThread;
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

// Only MakeThread makes a thread object and only its handle ends one.
static_assert(!std::is_constructible_v<TSleeper>);
static_assert(!std::is_constructible_v<TThread::TMaking>);
static_assert(!std::is_destructible_v<TThread>);

class TRaiser : public TThread
{
public:
    using TThread::TThread;

protected:
    void Execute() override { throw Exception(QStringLiteral("worker failed")); }
};

// A loop in a middle class calling a step of the most derived one, which
// works on a member of its own: destroying the object while the loop runs
// would change its virtual table and free that member under the worker.
class TLoop : public TThread
{
public:
    using TThread::TThread;
    std::atomic<int> Rounds{0};

protected:
    virtual void Step() = 0;
    void Execute() override
    {
        while (!Terminated()) {
            Step();
            ++Rounds;
        }
    }
};

class TFiller final : public TLoop
{
public:
    using TLoop::TLoop;

protected:
    void Step() override
    {
        FItems.push_back(int(FItems.size()));
        if (FItems.size() > 64)
            FItems.clear();
    }

private:
    std::vector<int> FItems;
};

// Waits on a wake of its own, not on SleepFor.
class TOwnWaiter final : public TThread
{
public:
    using TThread::TThread;
    std::atomic<bool> Waiting{false};

protected:
    void Execute() override
    {
        std::unique_lock lock(FLock);
        Waiting = true;
        FWake.wait(lock, [this] { return FWoken; });
    }
    void WakeForTerminate() override
    {
        {
            std::lock_guard lock(FLock);
            FWoken = true;
        }
        FWake.notify_all();
    }

private:
    std::mutex FLock;
    std::condition_variable FWake;
    bool FWoken = false;
};

// Lets go of its own handle from inside Execute, then still uses itself.
class TSelfReleaser final : public TThread
{
public:
    TSelfReleaser(const TMaking &making, TThreadPtr<TThread> &handle, std::atomic<int> &destroyed)
        : TThread(making), FHandle(handle), FDestroyed(destroyed)
    {
    }
    ~TSelfReleaser() override { ++FDestroyed; }

protected:
    void Execute() override
    {
        FHandle.reset();
        FNote = QStringLiteral("still alive");
    }

private:
    TThreadPtr<TThread> &FHandle;
    std::atomic<int> &FDestroyed;
    QString FNote;
};

TEST(Thread, TerminateWakesSleepAndStopJoins)
{
    auto sleeper = MakeThread<TSleeper>();
    EXPECT_FALSE(sleeper->Started());
    sleeper->WaitFor(); // never started: returns at once
    sleeper->Start();
    ASSERT_TRUE(MainThreadWaitUntil([&] { return sleeper->Rounds > 0; }, TestWait::Patience));
    sleeper->Stop();
    EXPECT_TRUE(sleeper->Finished());
    EXPECT_TRUE(sleeper->Terminated());
    EXPECT_FALSE(sleeper->SleepResult.load());
    EXPECT_EQ(sleeper->Rounds.load(), 1);
}

TEST(Thread, ExceptionEscapingExecuteIsReported)
{
    DebugOutput::Capture capture;
    auto raiser = MakeThread<TRaiser>();
    raiser->Start();
    raiser->WaitFor();
    EXPECT_TRUE(raiser->Finished());
    EXPECT_TRUE(capture.Contains(QStringLiteral("worker failed")));
    EXPECT_TRUE(capture.Contains(QStringLiteral("TThread.Execute")));
}

// Each must return promptly (not after an hour's sleep or an endless wait)
// and leave nothing running on the object (the sanitizers watch that).
TEST(Thread, ReleasingTheHandleOfARunningThreadStopsItBeforeAnyDestructor)
{
    {
        auto sleeper = MakeThread<TSleeper>();
        sleeper->Start();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return sleeper->Rounds > 0; }));
    }
    {
        TThreadPtr<TLoop> loop = MakeThread<TFiller>();
        loop->Start();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return loop->Rounds > 1000; }));
    }
    {
        auto waiter = MakeThread<TOwnWaiter>();
        waiter->Start();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return waiter->Waiting.load(); }));
    }
    auto neverStarted = MakeThread<TSleeper>();
    neverStarted.reset();
    SUCCEED();
}

TEST(Thread, AThreadReleasingItsOwnHandleIsDeletedOnceExecuteReturns)
{
    std::atomic<int> destroyed{0};
    TThreadPtr<TThread> handle;
    handle = MakeThread<TSelfReleaser>(handle, destroyed);
    TThread *const thread = handle.get();
    thread->Start();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return destroyed.load() == 1; }));
    EXPECT_EQ(handle, nullptr);
}

} // namespace
