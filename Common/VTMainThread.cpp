#include "VTMainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace
{

// Re-check interval for predicates that nobody wakes explicitly.
constexpr std::chrono::milliseconds RecheckSlice(10);

struct TCall {
    const std::function<void()> *Fn;
    bool Done = false;
    bool Ran = false;
};

struct TQueue {
    std::mutex Lock;
    std::condition_variable WaiterWake; // threads in MainThreadWaitUntil
    std::condition_variable CallDone;   // workers waiting for their calls
    std::deque<TCall *> Pending;
    bool WakePosted = false;
    std::atomic<uint64_t> WakeGeneration{0};
    std::atomic<bool> Shutdown{false};
};

TQueue &Queue()
{
    static TQueue queue;
    return queue;
}

// Runs every queued call on the main thread; true when it ran any. A call
// may itself wait and so run later calls nested; each call is taken off the
// queue before it runs.
bool RunPending()
{
    TQueue &q = Queue();
    bool ran = false;
    for (;;) {
        TCall *call;
        {
            std::lock_guard lock(q.Lock);
            if (q.Pending.empty())
                return ran;
            call = q.Pending.front();
            q.Pending.pop_front();
        }
        try {
            (*call->Fn)();
        } catch (...) {
        }
        {
            std::lock_guard lock(q.Lock);
            call->Ran = true;
            call->Done = true;
        }
        q.CallDone.notify_all();
        ran = true;
    }
}

void PostWakeUp()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            {
                TQueue &q = Queue();
                std::lock_guard lock(q.Lock);
                q.WakePosted = false;
            }
            RunPending();
        },
        Qt::QueuedConnection);
}

} // namespace

bool IsMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool MainThreadWaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    TQueue &q = Queue();
    const bool onMain = IsMainThread();
    const auto start = Clock::now();
    const auto limit = std::max(timeout, std::chrono::milliseconds(0));
    for (;;) {
        // Read before the check: a wake between check and wait is not lost.
        const uint64_t generation = q.WakeGeneration.load(std::memory_order_acquire);
        // The condition first: hand-offs run nested only when the waiter
        // really has to wait, since a nested one that waits in turn for a
        // worker whose own hand-off lies below it can never finish.
        if (pred())
            return true;
        if (onMain && RunPending())
            continue;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (elapsed >= limit)
            return false;
        const auto slice = std::min<std::chrono::milliseconds>(RecheckSlice, limit - elapsed);
        std::unique_lock lock(q.Lock);
        q.WaiterWake.wait_for(lock, slice, [&] {
            return q.WakeGeneration.load(std::memory_order_relaxed) != generation ||
                   (onMain && !q.Pending.empty());
        });
    }
}

void WakeMainThreadWaiter()
{
    TQueue &q = Queue();
    {
        std::lock_guard lock(q.Lock);
        q.WakeGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    q.WaiterWake.notify_all();
}

bool RunOnMainThread(const std::function<void()> &fn)
{
    if (!QCoreApplication::instance() || IsMainThread()) {
        try {
            fn();
        } catch (...) {
        }
        return true;
    }
    TQueue &q = Queue();
    TCall call{&fn};
    bool post = false;
    std::unique_lock lock(q.Lock);
    if (q.Shutdown.load(std::memory_order_acquire))
        return false;
    q.Pending.push_back(&call);
    post = !q.WakePosted;
    q.WakePosted = true;
    q.WaiterWake.notify_all();
    if (post) {
        lock.unlock();
        PostWakeUp();
        lock.lock();
    }
    q.CallDone.wait(lock, [&] { return call.Done; });
    return call.Ran;
}

size_t PendingMainThreadCalls()
{
    TQueue &q = Queue();
    std::lock_guard lock(q.Lock);
    return q.Pending.size();
}

void BeginShutdown()
{
    TQueue &q = Queue();
    {
        std::lock_guard lock(q.Lock);
        q.Shutdown.store(true, std::memory_order_release);
        // Calls already running finish normally: their worker's data must
        // outlive them. Calls not yet started are dropped.
        for (TCall *call : q.Pending)
            call->Done = true;
        q.Pending.clear();
    }
    q.CallDone.notify_all();
    q.WaiterWake.notify_all();
}

bool ShutdownBegun()
{
    return Queue().Shutdown.load(std::memory_order_acquire);
}
