#include "VTThread.h"

#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"

#include <algorithm>

void TThreadStopper::operator()(TThread *thread) const
{
    thread->Stop();
    {
        std::lock_guard lock(thread->FJoinLock);
        // Stop cannot join the thread from the thread itself: Run deletes the
        // object once Execute has returned.
        if (thread->FThread.joinable()) {
            thread->FDeleteOnExit = true;
            return;
        }
    }
    delete thread;
}

TThread::TThread(const TMaking &) {}

// Every owner's deleter has joined the thread (or Run deletes the object
// after detaching it): nothing is left running here.
TThread::~TThread() = default;

void TThread::Start()
{
    std::lock_guard lock(FJoinLock);
    if (FStarted.exchange(true, std::memory_order_acq_rel))
        return;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        TVTBugReport::ReportCurrentException(CorePackage, "VTThread", "TThread.Execute");
    }
    bool deleteNow = false;
    {
        std::lock_guard lock(FJoinLock);
        deleteNow = FDeleteOnExit;
        if (deleteNow)
            FThread.detach();
    }
    if (deleteNow) {
        delete this;
        return;
    }
    FFinished.store(true, std::memory_order_release);
    WakeMainThreadWaiter();
}

void TThread::Terminate()
{
    {
        std::lock_guard lock(FSleepLock);
        FTerminated.store(true, std::memory_order_release);
    }
    FSleepWake.notify_all();
    WakeForTerminate();
}

void TThread::WaitFor()
{
    if (!Started())
        return;
    {
        std::lock_guard lock(FJoinLock);
        if (!FThread.joinable() || FThread.get_id() == std::this_thread::get_id())
            return;
    }
    // Only the flag is waited for here; the join below then returns at once.
    MainThreadWaitUntil([this] { return Finished(); }, InfiniteWait);
    std::lock_guard lock(FJoinLock);
    if (FThread.joinable())
        FThread.join();
}

void TThread::Stop()
{
    Terminate();
    WaitFor();
}

bool TThread::SleepFor(std::chrono::milliseconds ms)
{
    // Bounded so that a huge interval cannot overflow the clock.
    const auto interval = std::min<std::chrono::milliseconds>(ms, std::chrono::hours(24 * 365));
    std::unique_lock lock(FSleepLock);
    FSleepWake.wait_for(lock, interval, [this] { return Terminated(); });
    return !Terminated();
}
