#pragma once
// Actions the test peer plays later: one thread runs each action once its
// delay has passed, in the order of their times (equal times in the order
// they were given). An action may schedule more; Stop drops what is left.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace TestPeer
{

class TPeerTimeline
{
public:
    using TAction = std::function<void()>;

    TPeerTimeline() = default;
    ~TPeerTimeline();
    TPeerTimeline(const TPeerTimeline &) = delete;
    TPeerTimeline &operator=(const TPeerTimeline &) = delete;

    void Start();
    // Waits for a running action, drops the pending ones and ends the thread.
    void Stop();
    // Runs action after delay (on the timeline's thread; never under its lock).
    void After(std::chrono::milliseconds delay, TAction action);

private:
    using TClock = std::chrono::steady_clock;
    void Run();

    std::mutex FLock;
    std::condition_variable FChanged;
    std::multimap<TClock::time_point, TAction> FPending;
    bool FStopping = false;
    std::thread FThread;
};

} // namespace TestPeer
