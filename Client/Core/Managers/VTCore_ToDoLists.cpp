#include "VTCore_ToDoLists.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_CommonTime.h"
#include "VTCore_DocReader.h"
#include "VTCore_MessageBound.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsChat.h"

#include <cstdint>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_ToDoListsUnit, method};
}

// Topics pass a sid as its low 32 bits in Data, as listeners always read
// it, and whole in Value: a sid above 2^31 must still find its item.
void FireSId(const char *topic, qint64 sid)
{
    BindingEventManager().Fire(
        0, QString::fromLatin1(topic),
        reinterpret_cast<void *>(static_cast<intptr_t>(static_cast<qint32>(sid))), sid);
}

void Fire(const char *topic, void *data)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic), data, 0);
}

} // namespace

TToDoItemManager::TToDoItemManager(ISession &session) : FSession(session) {}

TToDoItemPtr TToDoItemManager::FindItemBySID(qint64 sid, bool useLock)
{
    return Guarded(Site("TToDoItemManager.FindItemBySID"), [&]() -> TToDoItemPtr {
        std::unique_lock lock(FLock, std::defer_lock);
        if (useLock)
            lock.lock();
        for (const TToDoItemPtr &item : FItems) {
            if (item->SId == sid)
                return item;
        }
        return nullptr;
    });
}

void TToDoItemManager::GetSIdsByUserId(qint32 userId, QStringList &sids)
{
    Guarded(Site("TToDoItemManager.GetSIdsByUserId"), [&] {
        std::lock_guard lock(FLock);
        for (const TToDoItemPtr &item : FItems) {
            const QString sid = QString::number(item->SId);
            if (item->UserId == userId && !sids.contains(sid))
                sids << sid;
        }
    });
}

void TToDoItemManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TToDoItemManager.InitWhenLoginSuccess"), [&] {
        std::lock_guard lock(FLock);
        FItems.Clear();
        const TBTNode20 *rows = doc.FindNodeByPath(QStringLiteral("todolists"));
        if (!rows)
            return;
        for (const TBTNode20 *row : rows->ChildNodes()) {
            const TDocReader fields(*row, doc.Name());
            auto item = std::make_shared<TToDoItem>();
            item->SId = fields.Int64(QStringLiteral("sid"));
            item->MsgId = fields.Text(QStringLiteral("msgid"));
            item->Category = fields.Text(QStringLiteral("category"));
            item->Title = fields.Text(QStringLiteral("title"));
            item->Content = ReadMessageText(fields, QStringLiteral("content"));
            item->Link = fields.Text(QStringLiteral("link"));
            item->SenderUserId = fields.Int32(QStringLiteral("sender_userid"));
            item->UserId = fields.Int32(QStringLiteral("userid"));
            item->SendTime = UTCToLocal(fields.DateTime(QStringLiteral("sendtime")));
            FItems.Add(std::move(item));
        }
    });
}

void TToDoItemManager::AddItem(const QString &msgId, const QString &category, qint64 sid,
                               const QString &title, const QString &content, const QString &link,
                               qint32 senderUserId, qint32 userId, TDateTime sendTime)
{
    Guarded(Site("TToDoItemManager.AddItem"), [&] {
        if (!FSession.Logined())
            return;
        {
            std::lock_guard lock(FLock);
            if (FindItemBySID(sid, false))
                return;
            FItems.Add(std::make_shared<TToDoItem>(TToDoItem{
                sid, msgId, category, title, content, link, senderUserId, userId, sendTime}));
        }
        FireSId(Topics::AddToDoItem, sid);
        Fire(Topics::RefreshToDoItem, nullptr);
    });
}

void TToDoItemManager::RemoveItem(qint64 sid)
{
    Guarded(Site("TToDoItemManager.RemoveItem"), [&] {
        if (!FSession.Logined())
            return;
        {
            std::lock_guard lock(FLock);
            const TToDoItemPtr item = FindItemBySID(sid, false);
            if (!item)
                return;
            FItems.Remove(item.get());
        }
        FireSId(Topics::RemoveToDoItem, sid);
        Fire(Topics::RefreshToDoItem, nullptr);
    });
}

void TToDoItemManager::SendRemoveSysMsg(qint64 sid)
{
    FSession.Request(QString::fromLatin1(RemoveSysMsgCommand),
                     [&](TBTNode20 &top) { top.AddInt64(QStringLiteral("sid"), sid); });
}

void TToDoItemManager::RemoveToDoItem(qint64 sid)
{
    Guarded(Site("TToDoItemManager.RemoveToDoItem"), [&] {
        if (FSession.Logined() && FindItemBySID(sid))
            SendRemoveSysMsg(sid);
    });
}

void TToDoItemManager::RemoveAllToDoItems()
{
    Guarded(Site("TToDoItemManager.RemoveAllToDoItems"), [&] {
        if (!FSession.Logined())
            return;
        std::lock_guard lock(FLock);
        for (const TToDoItemPtr &item : FItems)
            SendRemoveSysMsg(item->SId);
    });
}

// The sids are read back as 64-bit numbers: a sid above 32 bits is removed
// like any other.
void TToDoItemManager::RemoveAgentToDoItem(qint32 userId)
{
    Guarded(Site("TToDoItemManager.RemoveAgentToDoItem"), [&] {
        if (!FSession.Logined())
            return;
        QStringList sids;
        GetSIdsByUserId(userId, sids);
        for (const QString &text : sids) {
            const qint64 sid = text.toLongLong(); // 0 when not a number
            RemoveItem(sid);
            Fire(Topics::RemoveSysMsg,
                 reinterpret_cast<void *>(static_cast<intptr_t>(static_cast<qint32>(sid))));
        }
    });
}
