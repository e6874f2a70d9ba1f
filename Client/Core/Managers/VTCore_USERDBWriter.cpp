#include "VTCore_USERDBWriter.h"

#include <exception>
#include <future>
#include <utility>

TUSERDBWriter::TUSERDBWriter(std::function<void()> due, std::chrono::milliseconds patience)
    : FDue(std::move(due)), FPatience(patience)
{
    FThread = std::thread([this] { Run(); });
    FThreadId = FThread.get_id();
}

TUSERDBWriter::~TUSERDBWriter()
{
    Stop();
}

void TUSERDBWriter::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(FLock);
        if (!FStopped) {
            FTasks.push_back(std::move(task));
            FWake.notify_one();
            return;
        }
    }
    task();
}

void TUSERDBWriter::WaitFor(void (*run)(void *), void *context)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // The caller waits below, so what the task reaches outlives it.
    Post([&] {
        try {
            run(context);
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

void TUSERDBWriter::Arm(Clock::time_point at)
{
    if (!FDueAt || at < *FDueAt)
        FDueAt = at;
}

void TUSERDBWriter::Disarm()
{
    FDueAt.reset();
}

void TUSERDBWriter::Stop()
{
    if (!FThread.joinable())
        return;
    {
        std::lock_guard lock(FLock);
        FStopping = true;
        FWake.notify_one();
    }
    FThread.join();
}

void TUSERDBWriter::Run()
{
    std::unique_lock lock(FLock);
    for (;;) {
        const auto ready = [this] {
            return !FTasks.empty() || FStopping || (FDueAt && Clock::now() >= *FDueAt);
        };
        if (FDueAt)
            FWake.wait_until(lock, *FDueAt, ready);
        else
            FWake.wait(lock, ready);
        // A due time lets the tasks already queued go first, so a commit
        // takes the writes of a burst into its group; a stream of tasks
        // that never ends still lets it come, patience late at most.
        if (const auto now = Clock::now();
            FDueAt && now >= *FDueAt && (FTasks.empty() || now >= *FDueAt + FPatience)) {
            FDueAt.reset();
            lock.unlock();
            FDue();
            lock.lock();
            continue;
        }
        if (FTasks.empty()) {
            if (FStopping) {
                // From here on a task handed over runs on its caller's thread.
                FStopped = true;
                return;
            }
            continue;
        }
        std::function<void()> task = std::move(FTasks.front());
        FTasks.pop_front();
        lock.unlock();
        task();
        task = nullptr; // what it holds goes on this thread
        lock.lock();
    }
}
