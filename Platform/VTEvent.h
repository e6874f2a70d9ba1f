#pragma once
// Events and the tick counter of the system's threads: an event is a flag
// with a condition, set by one thread and waited for by others.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TEvent
{
public:
    // A manual-reset event stays set until ResetEvent; an auto-reset event is
    // reset by the one wait it releases.
    explicit TEvent(bool manualReset = true, bool initialState = false);
    TEvent(const TEvent &) = delete;
    TEvent &operator=(const TEvent &) = delete;

    void SetEvent();
    void ResetEvent();
    bool IsSet() const;

    // True when the event was set before the time-out passed.
    bool WaitFor(std::chrono::milliseconds timeout);
    bool WaitForever();

private:
    bool TakeSignal(); // call with FLock held and the event set

    const bool FManualReset;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FSignalled;
};

// Milliseconds of the monotonic clock, 64 bits wide: differences never wrap.
int64_t SteadyMilliseconds();
