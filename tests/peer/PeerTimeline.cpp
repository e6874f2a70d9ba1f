#include "PeerTimeline.h"

namespace TestPeer
{

TPeerTimeline::~TPeerTimeline()
{
    Stop();
}

void TPeerTimeline::Start()
{
    std::lock_guard lock(FLock);
    if (FThread.joinable())
        return;
    FStopping = false;
    FThread = std::thread([this] { Run(); });
}

void TPeerTimeline::Stop()
{
    {
        std::lock_guard lock(FLock);
        FStopping = true;
        FPending.clear();
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TPeerTimeline::After(std::chrono::milliseconds delay, TAction action)
{
    {
        std::lock_guard lock(FLock);
        if (FStopping)
            return;
        FPending.emplace(TClock::now() + delay, std::move(action));
    }
    FChanged.notify_all();
}

void TPeerTimeline::Run()
{
    std::unique_lock lock(FLock);
    while (!FStopping) {
        if (FPending.empty()) {
            FChanged.wait(lock);
            continue;
        }
        const auto first = FPending.begin();
        // A copy: the entry may go while the wait has the lock released.
        const TClock::time_point due = first->first;
        if (due > TClock::now()) {
            FChanged.wait_until(lock, due);
            continue;
        }
        TAction action = std::move(first->second);
        FPending.erase(first);
        lock.unlock();
        action();
        lock.lock();
    }
}

} // namespace TestPeer
