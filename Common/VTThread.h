#pragma once
// The system's thread class: a subclass puts its work in Execute and checks
// Terminated() (or sleeps with SleepFor) to notice a stop request.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TThread
{
public:
    TThread();
    // Stops a still running thread. A subclass whose Execute touches its own
    // members must call Stop() in its own destructor: by the time this one
    // runs, those members are gone.
    virtual ~TThread();
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    // Runs Execute on a new thread (once per object). An exception escaping
    // Execute is reported, not propagated.
    void Start();
    // Asks Execute to end and wakes SleepFor.
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    // Waits until Execute has returned and joins the thread. On the main
    // thread pending bus hand-offs keep running meanwhile, so a worker firing
    // a user-interface topic can finish. Does nothing on the thread itself.
    void WaitFor();
    void Stop();
    bool Started() const { return FStarted.load(std::memory_order_acquire); }
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }

protected:
    virtual void Execute() = 0;
    // Waits up to ms or until Terminate(); returns !Terminated().
    bool SleepFor(std::chrono::milliseconds ms);

private:
    void Run();

    std::thread FThread;
    std::mutex FJoinLock; // std::thread::join must not run twice at once
    std::mutex FSleepLock;
    std::condition_variable FSleepWake;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FFinished{false};
};
