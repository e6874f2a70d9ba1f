#include "DeviceCallbacks.h"

#include <algorithm>

bool TDeviceCallbacks::Register(TDeviceDataCallProc proc, void *userData)
{
    if (!proc)
        return false;
    std::lock_guard guard(FLock);
    const auto pair = std::make_pair(proc, userData);
    if (std::find(FPairs.begin(), FPairs.end(), pair) != FPairs.end())
        return false;
    FPairs.push_back(pair);
    return true;
}

bool TDeviceCallbacks::UnRegister(TDeviceDataCallProc proc, void *userData)
{
    std::lock_guard guard(FLock);
    return std::erase(FPairs, std::make_pair(proc, userData)) > 0;
}

void TDeviceCallbacks::Deliver(const uint8_t *buffer, int32_t length, int64_t startTime,
                               int64_t endTime)
{
    std::lock_guard guard(FLock);
    // A copy: a callback that unregisters changes the list it is called from.
    const auto pairs = FPairs;
    for (const auto &[proc, userData] : pairs)
        if (std::find(FPairs.begin(), FPairs.end(), std::make_pair(proc, userData)) != FPairs.end())
            proc(userData, buffer, length, startTime, endTime);
}

void TDeviceThread::Start(TStep step)
{
    Stop();
    FStopping = false;
    FThread = std::thread([this, step = std::move(step)] { Run(step); });
}

void TDeviceThread::Stop()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TDeviceThread::Run(TStep step)
{
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(FLock);
            // A device's period: the wait ends early only when stopped.
            if (FWake.wait_until(lock, next, [&] { return FStopping; }))
                return;
        }
        const std::chrono::microseconds period = step();
        if (period.count() < 0)
            return;
        next += period;
        // A step that took longer than a period does not make the thread
        // race to catch up.
        next = std::max(next, std::chrono::steady_clock::now() - period);
    }
}
