#include "VTThread.h"

#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"

#include <algorithm>

TThread::TThread() = default;

TThread::~TThread()
{
    if (Started() && !Finished())
        Terminate();
    WaitFor();
    // Destroyed from its own thread: it cannot join itself, and a joinable
    // std::thread must not be destroyed.
    std::lock_guard lock(FJoinLock);
    if (FThread.joinable())
        FThread.detach();
}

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
