#include "VTCore_BindingEvents.h"

#include "VTBugReport.h"

#include <algorithm>
#include <optional>

// The registry's handle of one subscription. Fires hold it by shared
// pointer, so it outlives a subscription destroyed while a fire is running;
// Alive tells them not to touch the subscription any more.
struct TBindingEventEntry {
    TBindingEvent *Event = nullptr; // valid while Alive
    uint64_t Seq = 0;               // creation order
    QString Key;                    // case-folded topic, under the list lock
    bool Registered = false;        // under the list lock
    std::atomic<bool> Alive{false};
    // Serialises the calls of one subscription, so that each call sees the
    // Data, Value and Result of its own fire. User-interface calls all run on
    // the main thread and never contend; direct calls may come from several
    // threads. Recursive because a handler may fire its own topic.
    std::recursive_mutex CallLock;
    int Depth = 0;      // calls in progress, under CallLock
    int LastResult = 0; // Result when destroyed, under CallLock
};

struct TBindingEventManager::TCollected {
    std::shared_ptr<TBindingEventEntry> Entry;
    bool UIThread;
};

namespace
{

const TErrorSite FireSite{CorePackage, "VTCore_BindingEvents", "TBindingEventManager.Fire"};
const TErrorSite AddSite{CorePackage, "VTCore_BindingEvents", "TBindingEventManager.Add"};
const TErrorSite RemoveSite{CorePackage, "VTCore_BindingEvents", "TBindingEventManager.Remove"};

QString FoldName(const QString &name)
{
    return name.toCaseFolded();
}

// Takes a subscription's call lock. The holder may be a worker waiting for a
// hand-off, so the main thread keeps running hand-offs while it waits.
class TCallGuard
{
public:
    explicit TCallGuard(std::recursive_mutex &lock) : FLock(lock)
    {
        if (IsMainThread())
            MainThreadWaitUntil([this] { return FLock.try_lock(); }, InfiniteWait);
        else
            FLock.lock();
    }
    ~TCallGuard() { FLock.unlock(); }
    TCallGuard(const TCallGuard &) = delete;
    TCallGuard &operator=(const TCallGuard &) = delete;

private:
    std::recursive_mutex &FLock;
};

// Calls the subscription's handler with this fire's arguments and returns
// its Result; nothing when the subscription is gone. A nested call of the
// same subscription gives the outer call its own arguments back afterwards.
std::optional<int> CallHandler(TBindingEventEntry &entry, void *data, int64_t value)
{
    TCallGuard guard(entry.CallLock);
    if (!entry.Alive.load(std::memory_order_acquire))
        return std::nullopt;
    TBindingEvent *event = entry.Event;
    const bool nested = entry.Depth > 0;
    void *const outerData = event->Data;
    const int64_t outerValue = event->Value;
    const int outerResult = event->Result;
    event->Data = data;
    event->Value = value;
    event->Result = 0;
    // A copy: the handler may reassign OnExecute or destroy its subscription.
    const TBindingEvent::THandler handler = event->OnExecute;
    ++entry.Depth;
    if (handler) {
        try {
            handler(event);
        } catch (...) {
            // A handler's failure never reaches the firer.
        }
    }
    --entry.Depth;
    if (!entry.Alive.load(std::memory_order_acquire))
        return entry.LastResult;
    const int result = event->Result;
    if (nested) {
        event->Data = outerData;
        event->Value = outerValue;
        event->Result = outerResult;
    }
    return result;
}

} // namespace

TEventName &TEventName::operator=(const QString &name)
{
    BindingEventManager().Rename(FOwner, name);
    return *this;
}

TBindingEvent::TBindingEvent() : FEntry(std::make_shared<TBindingEventEntry>())
{
    FEntry->Event = this;
    BindingEventManager().Add(this);
}

TBindingEvent::TBindingEvent(const QString &eventName, THandler onExecute, bool uiThread)
    : UIThread(uiThread), OnExecute(std::move(onExecute)),
      FEntry(std::make_shared<TBindingEventEntry>())
{
    FEntry->Event = this;
    EventName.FName = eventName;
    BindingEventManager().Add(this);
}

TBindingEvent::~TBindingEvent()
{
    BindingEventManager().Remove(this);
}

void TBindingEventManager::File(const std::shared_ptr<TBindingEventEntry> &entry)
{
    TEntryList &list = FByName[entry->Key];
    const auto at = std::upper_bound(
        list.begin(), list.end(), entry->Seq,
        [](uint64_t seq, const std::shared_ptr<TBindingEventEntry> &e) { return seq < e->Seq; });
    list.insert(at, entry);
}

void TBindingEventManager::Unfile(const std::shared_ptr<TBindingEventEntry> &entry)
{
    const auto it = FByName.find(entry->Key);
    if (it == FByName.end())
        return;
    TEntryList &list = it.value();
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    if (list.empty())
        FByName.erase(it);
}

void TBindingEventManager::Add(TBindingEvent *event)
{
    Guarded(AddSite, [&] {
        if (!event)
            return;
        const std::shared_ptr<TBindingEventEntry> &entry = event->FEntry;
        std::lock_guard lock(FListLock);
        if (entry->Registered)
            return;
        entry->Seq = FNextSeq++;
        entry->Key = FoldName(event->EventName.FName);
        entry->Registered = true;
        entry->Alive.store(true, std::memory_order_release);
        File(entry);
    });
}

void TBindingEventManager::Remove(TBindingEvent *event)
{
    Guarded(RemoveSite, [&] {
        if (!event)
            return;
        const std::shared_ptr<TBindingEventEntry> entry = event->FEntry;
        {
            std::lock_guard lock(FListLock);
            if (!entry->Registered)
                return;
            entry->Registered = false;
            entry->Alive.store(false, std::memory_order_release);
            Unfile(entry);
        }
        // A call running on another thread finishes before the subscription
        // may go; one running on this thread learns from Alive that it went.
        TCallGuard guard(entry->CallLock);
        entry->LastResult = event->Result;
    });
}

void TBindingEventManager::Rename(TBindingEvent *event, const QString &name)
{
    const std::shared_ptr<TBindingEventEntry> &entry = event->FEntry;
    std::lock_guard lock(FListLock);
    event->EventName.FName = name;
    if (entry->Registered)
        Unfile(entry);
    entry->Key = FoldName(name);
    if (entry->Registered)
        File(entry);
}

std::vector<TBindingEventManager::TCollected>
TBindingEventManager::Collect(int eventType, const QString &eventName)
{
    std::vector<TCollected> found;
    const QString key = FoldName(eventName);
    std::lock_guard lock(FListLock);
    const auto it = FByName.constFind(key);
    if (it == FByName.cend())
        return found;
    found.reserve(it.value().size());
    for (const auto &entry : it.value()) {
        // Registered entries are alive, and their subscription cannot be
        // destroyed while the list lock is held.
        if (entry->Event->EventType.load() == eventType)
            found.push_back({entry, entry->Event->UIThread.load()});
    }
    return found;
}

int TBindingEventManager::FireCollected(const std::vector<TCollected> &subscriptions, void *data,
                                        int64_t value)
{
    const bool handOff = !IsMainThread();
    int result = 0;
    for (const TCollected &sub : subscriptions) {
        std::optional<int> called;
        if (sub.UIThread && handOff) {
            if (!RunOnMainThread([&] { called = CallHandler(*sub.Entry, data, value); }))
                called = 0; // shutting down: the main thread no longer runs handlers
        } else {
            called = CallHandler(*sub.Entry, data, value);
        }
        if (called)
            result = *called;
    }
    return result;
}

int TBindingEventManager::Fire(int EventType, const QString &EventName, void *Data, int64_t Value)
{
    return Guarded(
        FireSite, [&] { return FireCollected(Collect(EventType, EventName), Data, Value); }, 0);
}

TBindingEventManager &BindingEventManager()
{
    // Constructed by the first subscription at the latest, so destroyed after
    // every static one.
    static TBindingEventManager manager;
    return manager;
}
