#include "VTCore_USERDBWriter.h"

#include <ctime>
#include <exception>
#include <pthread.h>
#include <utility>

TUSERDBWriter::TUSERDBWriter(std::function<void()> due, std::chrono::milliseconds patience,
                             std::chrono::milliseconds turnLimit)
    : FDue(std::move(due)), FPatience(patience), FTurnLimit(turnLimit)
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
    // Shared with the task: a withdrawn task finds it, and runs nothing of
    // the caller's, who has gone.
    struct TTicket {
        std::mutex Lock;
        std::condition_variable Over;
        enum { Queued, Running, Done, Withdrawn } State = Queued;
        std::exception_ptr Error;
    };
    auto ticket = std::make_shared<TTicket>();
    Post([ticket, run, context] {
        {
            std::lock_guard lock(ticket->Lock);
            if (ticket->State == TTicket::Withdrawn)
                return;
            ticket->State = TTicket::Running;
        }
        std::exception_ptr error;
        try {
            run(context);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(ticket->Lock);
        ticket->Error = error;
        ticket->State = TTicket::Done;
        ticket->Over.notify_all();
    });
    std::unique_lock lock(ticket->Lock);
    if (!WaitWhileMoving(lock, ticket->Over, FTurnLimit,
                         [&] { return ticket->State != TTicket::Queued; })) {
        ticket->State = TTicket::Withdrawn;
        throw TUSERDBWriterBusy(
            QStringLiteral("the history's thread has not come back from its work in time"));
    }
    // Begun: it reaches the caller's values, so it is waited for.
    ticket->Over.wait(lock, [&] { return ticket->State == TTicket::Done; });
    if (ticket->Error)
        std::rethrow_exception(ticket->Error);
}

template <class Lock, class Done>
bool TUSERDBWriter::WaitWhileMoving(Lock &lock, std::condition_variable &wake,
                                    std::chrono::milliseconds limit, Done done)
{
    for (;;) {
        const quint64 seen = Progress();
        if (wake.wait_for(lock, limit, done))
            return true;
        if (Progress() == seen)
            return false;
    }
}

bool TUSERDBWriter::PostAndWait(std::function<void()> task, std::chrono::milliseconds limit)
{
    struct TOver {
        std::mutex Lock;
        std::condition_variable Wake;
        bool Done = false;
    };
    auto over = std::make_shared<TOver>();
    Post([over, task = std::move(task)] {
        struct TNote {
            TOver &Over;
            ~TNote()
            {
                std::lock_guard lock(Over.Lock);
                Over.Done = true;
                Over.Wake.notify_all();
            }
        } note{*over};
        task();
    });
    std::unique_lock lock(over->Lock);
    return WaitWhileMoving(lock, over->Wake, limit, [&] { return over->Done; });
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

bool TUSERDBWriter::Stop(std::chrono::milliseconds limit)
{
    std::unique_lock lock(FLock);
    if (!FThread.joinable())
        return FEnded;
    FStopping = true;
    FWake.notify_all();
    if (!WaitWhileMoving(lock, FEndedWake, limit, [this] { return FEnded; })) {
        FThread.detach();
        return false;
    }
    lock.unlock();
    FThread.join();
    return true;
}

quint64 TUSERDBWriter::Progress() const
{
    quint64 progress = FProgress.load();
    timespec used{};
    if (const int clock = FCpuClock.load(); clock != -1 && clock_gettime(clock, &used) == 0)
        progress += quint64(used.tv_sec) * 1000000000u + quint64(used.tv_nsec);
    return progress;
}

bool TUSERDBWriter::Busy()
{
    std::lock_guard lock(FLock);
    // Odd between a run's begin and end.
    return (FProgress.load() & 1) != 0 || !FTasks.empty();
}

void TUSERDBWriter::Run()
{
    if (clockid_t clock; pthread_getcpuclockid(pthread_self(), &clock) == 0)
        FCpuClock = int(clock);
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
            ++FProgress;
            FDue();
            ++FProgress;
            lock.lock();
            continue;
        }
        if (FTasks.empty()) {
            if (FStopping) {
                // From here on a task handed over runs on its caller's thread.
                FStopped = true;
                FEnded = true;
                FEndedWake.notify_all();
                return;
            }
            continue;
        }
        std::function<void()> task = std::move(FTasks.front());
        FTasks.pop_front();
        lock.unlock();
        ++FProgress;
        task();
        task = nullptr; // what it holds goes on this thread
        ++FProgress;
        lock.lock();
    }
}
