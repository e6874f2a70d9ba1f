#include "VTCore_USERDBWriter.h"

#include <utility>

TUSERDBWriter::TUSERDBWriter(std::function<void()> due) : FDue(std::move(due))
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
        // A due time is kept even while tasks keep coming: a busy stream of
        // writes still ends its group in time.
        if (FDueAt && Clock::now() >= *FDueAt) {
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
