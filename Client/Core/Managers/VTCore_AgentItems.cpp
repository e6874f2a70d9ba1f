#include "VTCore_AgentItems.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_CommonTime.h"
#include "VTCore_DocReader.h"
#include "VTCore_Session.h"
#include "VTCore_ToDoLists.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_AgentItemsUnit, method};
}

} // namespace

// ---- TExpiredAgentItemCheckThread -------------------------------------------

TExpiredAgentItemCheckThread::TExpiredAgentItemCheckThread(const TMaking &making,
                                                           TAgentItemManager &manager,
                                                           std::chrono::milliseconds interval)
    : TThread(making), FManager(manager), FInterval(interval)
{
}

// A failing pass is reported and the next one runs as usual: one bad pass
// must not leave ended agencies delivering another user's to-dos.
void TExpiredAgentItemCheckThread::Execute()
{
    while (!Terminated()) {
        FCheckEvent.WaitFor(FInterval);
        FCheckEvent.ResetEvent();
        if (Terminated())
            break;
        Guarded(Site("TExpiredAgentItemCheckThread.Execute"),
                [&] { FManager.CheckExpiredItems(); });
    }
}

// ---- TAgentItemManager -------------------------------------------------------

TAgentItemManager::TAgentItemManager(ISession &session, TToDoItemManager *toDoItems)
    : FSession(session), FToDoItems(toDoItems),
      FRemoveAgentItemAck(std::make_unique<TBindingEvent>(
          QString::fromLatin1(RemoveAgentItemAck),
          [this](TBindingEvent *sender) { OnRemoveAgentItemAckExecute(sender); }, true))
{
}

TAgentItemManager::~TAgentItemManager()
{
    FRemoveAgentItemAck.reset();
    StopCheckThread();
}

TAgentItemPtr TAgentItemManager::FindItem(qint64 sid, bool useLock)
{
    return Guarded(Site("TAgentItemManager.FindItem"), [&]() -> TAgentItemPtr {
        std::unique_lock lock(FLock, std::defer_lock);
        if (useLock)
            lock.lock();
        for (const TAgentItemPtr &item : FItems) {
            if (item->SId == sid)
                return item;
        }
        return nullptr;
    });
}

TAgentItemPtr TAgentItemManager::FindItemByUserId(qint32 userId, bool useLock)
{
    return Guarded(Site("TAgentItemManager.FindItemByUserId"), [&]() -> TAgentItemPtr {
        std::unique_lock lock(FLock, std::defer_lock);
        if (useLock)
            lock.lock();
        for (const TAgentItemPtr &item : FItems) {
            if (item->UserId == userId)
                return item;
        }
        return nullptr;
    });
}

void TAgentItemManager::ClearLoginedData()
{
    Guarded(Site("TAgentItemManager.ClearLoginedData"), [&] {
        std::lock_guard lock(FLock);
        FItems.Clear();
    });
}

void TAgentItemManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TAgentItemManager.InitWhenLoginSuccess"), [&] {
        ClearLoginedData();
        const TBTNode20 *rows = doc.FindNodeByPath(QStringLiteral("agentitems"));
        if (!rows)
            return;
        std::lock_guard lock(FLock);
        for (const TBTNode20 *row : rows->ChildNodes()) {
            const TDocReader fields(*row, doc.Name());
            auto item = std::make_shared<TAgentItem>();
            item->SId = fields.Int64(QStringLiteral("sid"));
            item->UserId = fields.Int32(QStringLiteral("userid"));
            item->BeginTime = UTCToLocal(fields.DateTime(QStringLiteral("begintime")));
            item->EndTime = UTCToLocal(fields.DateTime(QStringLiteral("endtime")));
            FItems.Add(std::move(item));
        }
        StartCheckThread();
    });
}

void TAgentItemManager::UpdateDataWhenLogout()
{
    Guarded(Site("TAgentItemManager.UpdateDataWhenLogout"), [&] { StopCheckThread(); });
}

bool TAgentItemManager::CheckThreadRunning() const
{
    std::lock_guard lock(FThreadLock);
    return FExpiryCheckThread != nullptr;
}

void TAgentItemManager::StartCheckThread()
{
    std::lock_guard lock(FThreadLock);
    if (FExpiryCheckThread)
        return;
    FExpiryCheckThread = MakeThread<TExpiredAgentItemCheckThread>(*this, FCheckInterval);
    FExpiryCheckThread->Start();
}

// The thread holds the list lock for a whole pass, so stopping it never
// takes that lock: a pass may be waiting for the main thread right now.
void TAgentItemManager::StopCheckThread()
{
    TThreadPtr<TExpiredAgentItemCheckThread> thread;
    {
        std::lock_guard lock(FThreadLock);
        thread = std::move(FExpiryCheckThread);
    }
    // The handle's end stops and joins the thread.
}

// Agencies that arrive by push are checked too, also in a session whose
// login answer had none.
void TAgentItemManager::AddAgentItem(qint32 userId, qint64 sid, TDateTime beginTime,
                                     TDateTime endTime)
{
    Guarded(Site("TAgentItemManager.AddAgentItem"), [&] {
        if (!FSession.Logined())
            return;
        std::lock_guard lock(FLock);
        if (!FindItem(sid, false))
            FItems.Add(std::make_shared<TAgentItem>(TAgentItem{sid, userId, beginTime, endTime}));
        StartCheckThread();
    });
}

void TAgentItemManager::ModifyAgentItem(qint64 sid, TDateTime beginTime, TDateTime endTime)
{
    Guarded(Site("TAgentItemManager.ModifyAgentItem"), [&] {
        if (!FSession.Logined())
            return;
        std::lock_guard lock(FLock);
        if (const TAgentItemPtr item = FindItem(sid, false)) {
            item->BeginTime = beginTime;
            item->EndTime = endTime;
        }
    });
}

void TAgentItemManager::RemoveListed(const TAgentItemPtr &item)
{
    if (FToDoItems)
        FToDoItems->RemoveAgentToDoItem(item->UserId);
    FItems.Remove(item.get());
}

void TAgentItemManager::RemoveItem(qint64 sid)
{
    Guarded(Site("TAgentItemManager.RemoveItem"), [&] {
        if (!FSession.Logined())
            return;
        std::lock_guard lock(FLock);
        if (const TAgentItemPtr item = FindItem(sid, false))
            RemoveListed(item);
    });
}

void TAgentItemManager::RemoveItemByUserId(qint32 userId)
{
    Guarded(Site("TAgentItemManager.RemoveItemByUserId"), [&] {
        if (!FSession.Logined())
            return;
        std::lock_guard lock(FLock);
        if (const TAgentItemPtr item = FindItemByUserId(userId, false))
            RemoveListed(item);
    });
}

void TAgentItemManager::RemoveAgentItem(qint64 sid)
{
    Guarded(Site("TAgentItemManager.RemoveAgentItem"), [&] {
        FSession.Request(QString::fromLatin1(RemoveAgentItemCommand),
                         [&](TBTNode20 &top) { top.AddInt64(QStringLiteral("sid"), sid); });
    });
}

// The item stays until the answer, so the request repeats every pass until
// then. A server clock that failed (0) ends nothing.
void TAgentItemManager::CheckExpiredItems()
{
    const TDateTime now = FSession.CurrentServerTime();
    if (now == 0)
        return;
    std::lock_guard lock(FLock);
    for (const TAgentItemPtr &item : FItems) {
        if (now < item->BeginTime || now > item->EndTime)
            RemoveAgentItem(item->SId);
    }
}

// A 64-bit "sid" is taken whole; a narrower one is sign-extended from its
// low 32 bits.
void TAgentItemManager::OnRemoveAgentItemAckExecute(TBindingEvent *sender)
{
    Guarded(Site("TAgentItemManager.OnRemoveAgentItemAckExecute"), [&] {
        const auto *doc = static_cast<const TBTDOC20 *>(sender->Data);
        if (!doc)
            return;
        const TDocReader answer(*doc);
        if (answer.Int32(QStringLiteral("errorcode"), -1) != 0)
            return;
        const TBTNode20 *node = answer.Find(QStringLiteral("sid"));
        if (!node)
            return;
        const qint64 value = answer.Int64(QStringLiteral("sid"));
        RemoveItem(node->NodeType() == nt20_Int64 ? value : qint64(qint32(value)));
    });
}
