#pragma once
// The history's own thread: every statement on a history file runs here, one
// after another in the order handed over, on the connection this thread made
// (the engine's attachments and the driver's connections belong to the thread
// that made them). Writes are handed over and the caller goes on; reads and
// the file's opening and closing wait for their turn, so they see every write
// handed over before them.
//
// The owner stops the thread (Stop) before anything the tasks reach is gone.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

class TUSERDBWriter
{
public:
    using Clock = std::chrono::steady_clock;

    // due runs on the thread when a time set by Arm has come and no task
    // waits, or once the time is patience past: the tasks already queued
    // (writes under a burst) go before it, up to a bound.
    TUSERDBWriter(std::function<void()> due, std::chrono::milliseconds patience);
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

    // On the thread: due runs once the given time has come, unless Disarm
    // comes first. An earlier time already set stands.
    void Arm(Clock::time_point at);
    void Disarm();

    // Runs what was handed over, then ends and joins the thread. Idempotent;
    // by the owner, not on the thread itself.
    void Stop();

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

    std::function<void()> FDue;
    const std::chrono::milliseconds FPatience;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FTasks;
    bool FStopping = false;
    bool FStopped = false;
    // Touched on the thread only.
    std::optional<Clock::time_point> FDueAt;
    std::thread FThread;
    std::thread::id FThreadId;
};
