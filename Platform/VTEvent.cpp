#include "VTEvent.h"

#include <algorithm>

TEvent::TEvent(bool manualReset, bool initialState)
    : FManualReset(manualReset), FSignalled(initialState)
{
}

void TEvent::SetEvent()
{
    {
        std::lock_guard lock(FLock);
        FSignalled = true;
    }
    // An auto-reset event releases one waiter only, but every waiter has to
    // re-check: the first one to take the lock consumes the signal.
    FChanged.notify_all();
}

void TEvent::ResetEvent()
{
    std::lock_guard lock(FLock);
    FSignalled = false;
}

bool TEvent::IsSet() const
{
    std::lock_guard lock(FLock);
    return FSignalled;
}

bool TEvent::TakeSignal()
{
    if (!FManualReset)
        FSignalled = false;
    return true;
}

bool TEvent::WaitFor(std::chrono::milliseconds timeout)
{
    // Waits in bounded chunks so a huge time-out cannot overflow the clock.
    constexpr auto maxChunk = std::chrono::hours(24);
    auto remaining = std::max(timeout, std::chrono::milliseconds(0));
    std::unique_lock lock(FLock);
    for (;;) {
        if (FSignalled)
            return TakeSignal();
        if (remaining <= std::chrono::milliseconds(0))
            return false;
        const auto chunk = std::min<std::chrono::milliseconds>(remaining, maxChunk);
        const auto start = std::chrono::steady_clock::now();
        FChanged.wait_for(lock, chunk, [this] { return FSignalled; });
        remaining -= std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        if (FSignalled)
            return TakeSignal();
    }
}

bool TEvent::WaitForever()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FSignalled; });
    return TakeSignal();
}

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
