#pragma once
// The named event bus: subscriptions register a handler under a topic name;
// anybody, on any thread, fires a topic with a pointer and an integer, and
// every matching subscription runs, on the main thread when it asks for it.
// A worker's fire returns only after its main-thread handlers have finished.

#include "VTMainThread.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TBindingEvent;
struct TBindingEventEntry;

// The topic of a subscription. Assigning it re-files the subscription in the
// registry's index, so a name change takes effect for the next fire.
class TEventName
{
public:
    TEventName(const TEventName &) = delete;
    TEventName &operator=(const QString &name);
    TEventName &operator=(const TEventName &other) { return *this = other.FName; }

    operator const QString &() const { return FName; }
    const QString &Text() const { return FName; }
    friend bool operator==(const TEventName &a, const QString &b) { return a.FName == b; }

private:
    friend class TBindingEvent;
    friend class TBindingEventManager;
    explicit TEventName(TBindingEvent *owner) : FOwner(owner) {}

    TBindingEvent *FOwner;
    QString FName;
};

// One subscription. Created and destroyed on the main thread; the
// constructor registers it and the destructor unregisters it, after which it
// is never called again, even by a fire that had already collected it.
//
// A subscription is visible to fires as soon as EventName is set: when a
// worker may already fire that topic, set UIThread and OnExecute first, or
// use the constructor that takes all three.
class TBindingEvent
{
public:
    using THandler = std::function<void(TBindingEvent *sender)>;

    TBindingEvent();
    TBindingEvent(const QString &eventName, THandler onExecute, bool uiThread = true);
    ~TBindingEvent();
    TBindingEvent(const TBindingEvent &) = delete;
    TBindingEvent &operator=(const TBindingEvent &) = delete;

    std::atomic<int> EventType{0};
    TEventName EventName{this};
    // Set by each fire for the duration of its handler call.
    void *Data = nullptr;
    int64_t Value = 0;
    int Result = 0; // 0 before each call; the handler's answer
    std::atomic<bool> UIThread{false};
    THandler OnExecute;

private:
    friend class TBindingEventManager;
    friend class TEventName;
    std::shared_ptr<TBindingEventEntry> FEntry;
};

// The registry, one per process (BindingEventManager()).
class TBindingEventManager
{
public:
    TBindingEventManager() = default;
    TBindingEventManager(const TBindingEventManager &) = delete;
    TBindingEventManager &operator=(const TBindingEventManager &) = delete;

    // Runs every subscription of EventType whose name equals EventName
    // without regard to case, in creation order, and returns the Result of
    // the last one run (0 when none). Handler exceptions are swallowed.
    int Fire(int EventType, const QString &EventName, void *Data, int64_t Value);

    void Add(TBindingEvent *event);
    void Remove(TBindingEvent *event);

private:
    friend class TEventName;
    using TEntryList = std::vector<std::shared_ptr<TBindingEventEntry>>;
    struct TCollected;

    void Rename(TBindingEvent *event, const QString &name);
    void File(const std::shared_ptr<TBindingEventEntry> &entry);
    void Unfile(const std::shared_ptr<TBindingEventEntry> &entry);
    std::vector<TCollected> Collect(int eventType, const QString &eventName);
    int FireCollected(const std::vector<TCollected> &subscriptions, void *data, int64_t value);

    std::mutex FListLock;
    uint64_t FNextSeq = 0;
    // Case-folded topic -> its subscriptions in creation order.
    QHash<QString, TEntryList> FByName;
};

TBindingEventManager &BindingEventManager();
