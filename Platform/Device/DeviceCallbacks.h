#pragma once
// The registered (callback, user data) pairs of one capture, and the capture
// thread that paces a device's buffers: both back-ends deliver through them.

#include "DeviceLibrary.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TDeviceCallbacks
{
public:
    // False for a null callback or a pair already registered.
    bool Register(TDeviceDataCallProc proc, void *userData);
    bool UnRegister(TDeviceDataCallProc proc, void *userData);
    // Hands the buffer to every pair. An unregister waits for a delivery in
    // progress, so a pair's user data may die once its unregister returns; a
    // callback may unregister itself (the lock is re-entrant).
    void Deliver(const uint8_t *buffer, int32_t length, int64_t startTime, int64_t endTime);

private:
    std::recursive_mutex FLock;
    std::vector<std::pair<TDeviceDataCallProc, void *>> FPairs;
};

// A thread that calls its step until stopped; the step returns how long to
// wait before the next call (a device's buffer period) or a negative value to
// end the thread.
class TDeviceThread
{
public:
    using TStep = std::function<std::chrono::microseconds()>;
    ~TDeviceThread() { Stop(); }
    void Start(TStep step);
    // Wakes the thread and waits for its end; never called from the thread.
    void Stop();
    bool Running() const { return FThread.joinable(); }

private:
    void Run(TStep step);
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStopping = false;
    std::thread FThread;
};
