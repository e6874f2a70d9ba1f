#pragma once
// The system's thread class: a subclass puts its work in Execute and checks
// Terminated() (or sleeps with SleepFor) to notice a stop request.
//
// A thread object is made only by MakeThread and owned only by a TThreadPtr,
// whose deleter stops and joins the thread before any destructor runs: a
// destructor that ran while Execute still used the object (its members or its
// virtual functions) would tear it down under the worker's feet. The
// constructor asks for a TThread::TMaking that only MakeThread can give, and
// the destructor is not public, so no other owner compiles.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class TThread;

struct TThreadStopper {
    // Stops the thread, waits for it and deletes the object. Called on the
    // thread itself, the object is deleted once Execute has returned.
    void operator()(TThread *thread) const;
};

template <class T> using TThreadPtr = std::unique_ptr<T, TThreadStopper>;

template <class T, class... Args> TThreadPtr<T> MakeThread(Args &&...args);

class TThread
{
public:
    // The constructor's proof that MakeThread is making the object.
    class TMaking
    {
        TMaking() = default;
        template <class T, class... Args> friend TThreadPtr<T> MakeThread(Args &&...args);

    public:
        TMaking(const TMaking &) = delete;
        TMaking &operator=(const TMaking &) = delete;
    };

    // Public, so that subclasses may inherit it: no one else has a TMaking.
    explicit TThread(const TMaking &);
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    // Runs Execute on a new thread (once per object). An exception escaping
    // Execute is reported, not propagated.
    void Start();
    // Asks Execute to end and wakes SleepFor (and WakeForTerminate's wait).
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
    virtual ~TThread();

    virtual void Execute() = 0;
    // Called by Terminate: a subclass whose Execute waits on something of its
    // own (an event, a queue) wakes it here.
    virtual void WakeForTerminate() {}
    // Waits up to ms or until Terminate(); returns !Terminated().
    bool SleepFor(std::chrono::milliseconds ms);

private:
    friend struct TThreadStopper;
    void Run();

    std::thread FThread;
    std::mutex FJoinLock; // std::thread::join must not run twice at once
    std::mutex FSleepLock;
    std::condition_variable FSleepWake;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FFinished{false};
    bool FDeleteOnExit = false; // written and read on the thread itself
};

template <class T, class... Args> TThreadPtr<T> MakeThread(Args &&...args)
{
    static_assert(std::is_base_of_v<TThread, T>);
    return TThreadPtr<T>(new T(TThread::TMaking(), std::forward<Args>(args)...));
}
