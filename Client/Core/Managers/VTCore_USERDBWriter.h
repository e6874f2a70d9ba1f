#pragma once
// The history's own thread: every statement on a history file runs here, one
// after another in the order handed over, on the connection this thread made
// (the engine's attachments and the driver's connections belong to the thread
// that made them). Writes are handed over and the caller goes on; reads and
// the file's opening and closing wait for their turn, so they see every write
// handed over before them.
//
// The owner stops the thread (Stop) before anything the tasks reach is gone.
//
// The engine under the thread can hang for good (a lock of its shared
// memory left taken by a process that died): no wait on the thread is
// endless. A wait gives up once the thread has made no progress for a whole
// limit: begun or ended no task and used no processor time (a long queue
// that moves, or a slow task that works, is waited for; a thread blocked on
// a lock for good uses none). A Call
// given up before its task has begun withdraws it and raises
// TUSERDBWriterBusy; a task the thread has begun is waited for (it reaches
// the caller's own values).

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "VTException.h"

// A wait on the history's thread gave up: it has not come back from an
// earlier task in time.
struct TUSERDBWriterBusy : Exception {
    using Exception::Exception;
};

class TUSERDBWriter
{
public:
    using Clock = std::chrono::steady_clock;

    // due runs on the thread when a time set by Arm has come and no task
    // waits, or once the time is patience past: the tasks already queued
    // (writes under a burst) go before it, up to a bound.
    // turnLimit: how long a Call waits without progress (above).
    TUSERDBWriter(std::function<void()> due, std::chrono::milliseconds patience,
                  std::chrono::milliseconds turnLimit = std::chrono::hours(1));
    // Stops the thread (Stop).
    ~TUSERDBWriter();
    TUSERDBWriter(const TUSERDBWriter &) = delete;
    TUSERDBWriter &operator=(const TUSERDBWriter &) = delete;

    // Runs task on the thread after what was handed over before. Once the
    // thread has stopped, the task runs at once on the caller's thread.
    void Post(std::function<void()> task);

    // Runs task on the thread and waits for its result (or its exception);
    // at once when called on the thread itself.
    template <class Task> std::invoke_result_t<Task> Call(Task &&task)
    {
        using R = std::invoke_result_t<Task>;
        if (OnThread())
            return task();
        if constexpr (std::is_void_v<R>) {
            Wait(task);
        } else {
            std::optional<R> result;
            auto keep = [&] { result.emplace(task()); };
            Wait(keep);
            return std::move(*result);
        }
    }

    // Hands task over and waits for it to be over; false once the thread
    // has made no progress for limit. The task stays handed over then: it
    // must reach only what outlives the thread, never the caller's values.
    bool PostAndWait(std::function<void()> task, std::chrono::milliseconds limit);

    // On the thread: due runs once the given time has come, unless Disarm
    // comes first. An earlier time already set stands.
    void Arm(Clock::time_point at);
    void Disarm();

    // Runs what was handed over, then ends and joins the thread. Idempotent;
    // by the owner, not on the thread itself.
    void Stop();
    // Stop, giving up once the thread has made no progress for limit: a
    // thread not over by then is let go
    // (detached) and false returned. What its tasks reach must then outlive
    // it: the owner keeps this object, and what it serves, for good.
    bool Stop(std::chrono::milliseconds limit);

    // Grows with every task and due run begun or ended, and with the
    // thread's processor time.
    quint64 Progress() const;
    // A task or due run is running, or tasks wait.
    bool Busy();

    bool OnThread() const { return std::this_thread::get_id() == FThreadId; }

private:
    // Runs run(context) on the thread and waits for it, passing on what it
    // throws: one body for every Call, whose tasks are many kinds of lambda.
    void WaitFor(void (*run)(void *), void *context);
    template <class Body> void Wait(Body &body)
    {
        WaitFor([](void *context) { (*static_cast<Body *>(context))(); }, &body);
    }
    void Run();
    // Waits on wake until done() holds; false once the thread has made no
    // progress for a whole limit.
    template <class Lock, class Done>
    bool WaitWhileMoving(Lock &lock, std::condition_variable &wake, std::chrono::milliseconds limit,
                         Done done);

    std::function<void()> FDue;
    const std::chrono::milliseconds FPatience;
    const std::chrono::milliseconds FTurnLimit;
    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FEndedWake;
    std::deque<std::function<void()>> FTasks;
    bool FStopping = false;
    bool FStopped = false;
    bool FEnded = false; // the thread has left Run
    // Counts each task and due run begun and ended: a wait's sign of life.
    std::atomic<quint64> FProgress{0};
    std::atomic<int> FCpuClock{-1}; // the thread's processor-time clock, once known
    // Touched on the thread only.
    std::optional<Clock::time_point> FDueAt;
    std::thread FThread;
    std::thread::id FThreadId;
};
