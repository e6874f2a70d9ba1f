#pragma once
// Unit VTCore_AgentItems: agencies, periods in which the current user acts
// as deputy for another user and receives that user's to-do items. While
// agencies are known, a worker thread checks every 5000 ms which of them lie
// outside their period and asks the server to end them; the answer removes
// the agency and the represented user's to-do items.
//
// Lock order: this manager's lock, then the to-do manager's; never the other
// way round.

#include "DateTime.h"
#include "VTCore_ItemLists.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <chrono>
#include <memory>
#include <mutex>

class ISession;
class TAgentItemManager;
class TBindingEvent;
class TBTDOC20;
class TToDoItemManager;

inline constexpr const char *VTCore_AgentItemsUnit = "VTCore_AgentItems";

struct TAgentItem {
    qint64 SId = 0;          // "sid"
    qint32 UserId = 0;       // "userid": the user represented
    TDateTime BeginTime = 0; // "begintime", local time
    TDateTime EndTime = 0;   // "endtime", local time
};
using TAgentItemPtr = std::shared_ptr<TAgentItem>;
using TAgentItemList = TItemList<TAgentItem>;

// Checks the agencies once per interval, or at once on SetCheckEvent.
class TExpiredAgentItemCheckThread final : public TThread
{
public:
    TExpiredAgentItemCheckThread(const TMaking &making, TAgentItemManager &manager,
                                 std::chrono::milliseconds interval);

    // Runs a check now, or lets a terminated thread notice it.
    void SetCheckEvent() { FCheckEvent.SetEvent(); }

protected:
    void Execute() override;
    void WakeForTerminate() override { SetCheckEvent(); }

private:
    TAgentItemManager &FManager;
    const std::chrono::milliseconds FInterval;
    TEvent FCheckEvent{true, false};
};

class TAgentItemManager
{
public:
    static constexpr const char *RemoveAgentItemCommand = "Agent.RemoveUserAgentItem";
    static constexpr const char *RemoveAgentItemAck = "Agent.RemoveUserAgentItem[ACK]";
    static constexpr std::chrono::milliseconds DefaultCheckInterval{5000};

    // Subscribes to the answer of "Agent.RemoveUserAgentItem" (main thread).
    // toDoItems may be set later (the engine makes it after this manager).
    explicit TAgentItemManager(ISession &session, TToDoItemManager *toDoItems = nullptr);
    // Stops the check thread.
    ~TAgentItemManager();
    TAgentItemManager(const TAgentItemManager &) = delete;
    TAgentItemManager &operator=(const TAgentItemManager &) = delete;

    void SetToDoItemManager(TToDoItemManager *toDoItems) { FToDoItems = toDoItems; }
    // Tests shorten the check interval; it applies to a thread started later.
    void SetCheckInterval(std::chrono::milliseconds interval) { FCheckInterval = interval; }

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    TAgentItemList &Items() { return FItems; }

    TAgentItemPtr FindItem(qint64 sid, bool useLock = true);
    TAgentItemPtr FindItemByUserId(qint32 userId, bool useLock = true);

    // Replaces the list by the answer's "agentitems" and, when the answer
    // has them, starts the check thread.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // Stops the check thread; the list stays until the next login.
    void UpdateDataWhenLogout();
    void ClearLoginedData();

    // While logged in: adds the agency unless its sid is listed, and starts
    // the check thread when none runs.
    void AddAgentItem(qint32 userId, qint64 sid, TDateTime beginTime, TDateTime endTime);
    // While logged in: the new period of a listed agency.
    void ModifyAgentItem(qint64 sid, TDateTime beginTime, TDateTime endTime);
    // While logged in: removes the agency and the represented user's to-do
    // items.
    void RemoveItem(qint64 sid);
    void RemoveItemByUserId(qint32 userId);
    // While logged in: asks the server to end the agency.
    void RemoveAgentItem(qint64 sid);

    // One pass of the check thread: asks to end every agency whose period
    // does not hold the server's present time.
    void CheckExpiredItems();
    bool CheckThreadRunning() const;

private:
    void OnRemoveAgentItemAckExecute(TBindingEvent *sender);
    void RemoveListed(const TAgentItemPtr &item);
    void StartCheckThread();
    void StopCheckThread();

    ISession &FSession;
    TToDoItemManager *FToDoItems;
    std::chrono::milliseconds FCheckInterval = DefaultCheckInterval;
    mutable std::recursive_mutex FLock;
    TAgentItemList FItems;
    // Taken after FLock when both are held; alone while stopping the thread.
    mutable std::mutex FThreadLock;
    TThreadPtr<TExpiredAgentItemCheckThread> FExpiryCheckThread; // under FThreadLock
    std::unique_ptr<TBindingEvent> FRemoveAgentItemAck;
};
