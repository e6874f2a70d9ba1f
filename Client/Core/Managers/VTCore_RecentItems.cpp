#include "VTCore_RecentItems.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_Rooms.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsRoster.h"

#include <algorithm>
#include <limits>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_RecentItemsUnit, method};
}

const QString ItemsNode = QStringLiteral("items");
const QString CmdAddRecentItem = QStringLiteral("RecentItems.AddRecentItem");
const QString CmdRemoveRecentItem = QStringLiteral("RecentItems.RemoveRecentItem");

// Ids of users, groups and rooms are 32-bit; a larger number names nothing.
bool AsId(qint64 number, qint32 &id)
{
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    id = qint32(number);
    return true;
}

} // namespace

// ---- TRecentItemList -------------------------------------------------------------

int TRecentItemList::IndexOf(const TRecentItem *item) const
{
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [item](const TRecentItemPtr &held) { return held.get() == item; });
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TRecentItemList::Insert(int index, TRecentItemPtr item)
{
    index = std::clamp(index, 0, GetCount());
    FItems.insert(FItems.begin() + index, std::move(item));
}

void TRecentItemList::Move(int from, int to)
{
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount() || from == to)
        return;
    TRecentItemPtr item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

int TRecentItemList::Remove(const TRecentItem *item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
    return index;
}

// ---- TRecentItemManager ----------------------------------------------------------

TRecentItemManager::TRecentItemManager(ISession &session, TContactManager &contacts,
                                       TGroupManager &groups, TRoomManager &rooms)
    : FSession(session), FContacts(contacts), FGroups(groups), FRooms(rooms)
{
}

TRecentItemManager::~TRecentItemManager()
{
    ClearLoginedData();
}

qint64 TRecentItemManager::ItemNumber(const QString &itemValue)
{
    // Read as the system's text-to-integer conversion reads: leading blanks, a sign, then
    // decimal digits or hexadecimal ones after "$" or "0x"; nothing may follow.
    qsizetype i = 0;
    const qsizetype n = itemValue.size();
    while (i < n && itemValue[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (itemValue[i] == u'+' || itemValue[i] == u'-'))
        negative = itemValue[i++] == u'-';
    int base = 10;
    if (i < n && itemValue[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && itemValue[i] == u'0' &&
               (itemValue[i + 1] == u'x' || itemValue[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return 0;
    quint64 magnitude = 0;
    constexpr quint64 Limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    for (; i < n; ++i) {
        const char16_t c = itemValue[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= base)
            return 0;
        if (magnitude > (Limit - quint64(digit)) / quint64(base))
            return 0; // out of range
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    if (magnitude == Limit)
        return negative ? std::numeric_limits<qint64>::min() : 0;
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

void TRecentItemManager::RequestAdd(const char *method, quint8 itemType, qint32 id)
{
    Guarded(Site(method), [&] {
        if (!FSession.Logined())
            return;
        const QString value = QString::number(id);
        {
            std::lock_guard guard(FLock);
            const TRecentItemPtr item = FindItemUnlocked(itemType, value);
            if (item && FRecentItems.IndexOf(item.get()) == 0)
                return;
        }
        FSession.Request(CmdAddRecentItem, [&](TBTNode20 &top) {
            top.AddInt16(QStringLiteral("itemtype"), itemType);
            top.AddWideString(QStringLiteral("itemvalue"), value);
        });
    });
}

void TRecentItemManager::AddContact(qint32 userId)
{
    RequestAdd("TRecentItemManager.AddContact", TRecentItem::ContactItem, userId);
}

void TRecentItemManager::AddGroup(qint32 groupId)
{
    RequestAdd("TRecentItemManager.AddGroup", TRecentItem::GroupItem, groupId);
}

void TRecentItemManager::AddRoom(qint32 roomId)
{
    RequestAdd("TRecentItemManager.AddRoom", TRecentItem::RoomItem, roomId);
}

void TRecentItemManager::SendRemove(qint64 sid)
{
    FSession.Request(CmdRemoveRecentItem,
                     [&](TBTNode20 &top) { top.AddInt64(QStringLiteral("sid"), sid); });
}

void TRecentItemManager::RemoveItem(quint8 itemType, const QString &itemValue)
{
    Guarded(Site("TRecentItemManager.RemoveItem"), [&] {
        if (!FSession.Logined())
            return;
        qint64 sid = 0;
        {
            std::lock_guard guard(FLock);
            const TRecentItemPtr item = FindItemUnlocked(itemType, itemValue);
            if (!item)
                return;
            sid = item->SID;
        }
        FireClientTopic(Topics::RemoveRecentItem, itemType, ItemNumber(itemValue));
        SendRemove(sid);
    });
}

void TRecentItemManager::RemoveAllItems()
{
    Guarded(Site("TRecentItemManager.RemoveAllItems"), [&] {
        if (!FSession.Logined())
            return;
        // The walk runs over a copy, so the topics are fired without the lock.
        std::vector<TRecentItemPtr> items;
        {
            std::lock_guard guard(FLock);
            items.assign(FRecentItems.begin(), FRecentItems.end());
        }
        for (const TRecentItemPtr &item : items) {
            FireClientTopic(Topics::RemoveRecentItem, item->ItemType, ItemNumber(item->ItemValue));
            SendRemove(item->SID);
        }
    });
}

TRecentItemPtr TRecentItemManager::FindItemUnlocked(quint8 itemType, const QString &itemValue) const
{
    for (const TRecentItemPtr &item : FRecentItems)
        if (item->ItemType == itemType &&
            item->ItemValue.compare(itemValue, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

TRecentItemPtr TRecentItemManager::FindItem(quint8 itemType, const QString &itemValue, bool lock)
{
    return Guarded(Site("TRecentItemManager.FindItem"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        return FindItemUnlocked(itemType, itemValue);
    });
}

TRecentItemPtr TRecentItemManager::FindItemBySID(qint64 sid, bool lock)
{
    return Guarded(Site("TRecentItemManager.FindItemBySID"), [&]() -> TRecentItemPtr {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TRecentItemPtr &item : FRecentItems)
            if (item->SID == sid)
                return item;
        return nullptr;
    });
}

std::shared_ptr<TContact> TRecentItemManager::ItemContact(const TRecentItem &item)
{
    return Guarded(Site("TRecentItemManager.ItemContact"), [&]() -> std::shared_ptr<TContact> {
        qint32 id = 0;
        if (item.ItemType != TRecentItem::ContactItem || !AsId(ItemNumber(item.ItemValue), id) ||
            id == 0)
            return nullptr;
        return FContacts.FindContact(QString::number(id), true);
    });
}

std::shared_ptr<TGroup> TRecentItemManager::ItemGroup(const TRecentItem &item)
{
    return Guarded(Site("TRecentItemManager.ItemGroup"), [&]() -> std::shared_ptr<TGroup> {
        qint32 id = 0;
        if (item.ItemType != TRecentItem::GroupItem || !AsId(ItemNumber(item.ItemValue), id) ||
            id == 0)
            return nullptr;
        return FGroups.FindGroup(id, true);
    });
}

std::shared_ptr<TRoom> TRecentItemManager::ItemRoom(const TRecentItem &item)
{
    return Guarded(Site("TRecentItemManager.ItemRoom"), [&]() -> std::shared_ptr<TRoom> {
        qint32 id = 0;
        if (item.ItemType != TRecentItem::RoomItem || !AsId(ItemNumber(item.ItemValue), id) ||
            id == 0)
            return nullptr;
        return FRooms.FindRoom(id, true);
    });
}

bool TRecentItemManager::TargetKnown(quint8 itemType, qint64 number)
{
    qint32 id = 0;
    switch (itemType) {
    case TRecentItem::ContactItem:
        return AsId(number, id) && FContacts.FindContact(QString::number(id), true) != nullptr;
    case TRecentItem::GroupItem:
        return AsId(number, id) && FGroups.FindGroup(id, true) != nullptr;
    case TRecentItem::RoomItem:
        return AsId(number, id) && FRooms.FindRoom(id, true) != nullptr;
    default:
        return true;
    }
}

void TRecentItemManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TRecentItemManager.InitWhenLoginSuccess"), [&] {
        std::lock_guard guard(FLock);
        ClearLoginedData();
        const TBTNode20 *items = doc.Nodes().FindNodeByName(ItemsNode);
        if (!items)
            return;
        TLoginAnswerRow row;
        for (const TBTNode20 *entry : items->ChildNodes()) {
            row.Reset(*entry);
            const quint8 itemType = row.LowByte("itemtype");
            const QString itemValue = row.Text("itemvalue");
            const qint64 number = ItemNumber(itemValue);
            if (number == 0 || !TargetKnown(itemType, number))
                continue;
            auto item = std::make_shared<TRecentItem>();
            item->SID = row.Int64("sid");
            item->ItemType = itemType;
            item->ItemValue = itemValue;
            item->CreateTime = UTCToLocal(row.DateTime("createtime"));
            FRecentItems.Add(std::move(item));
        }
    });
}

void TRecentItemManager::ClearLoginedData()
{
    Guarded(Site("TRecentItemManager.ClearLoginedData"), [&] {
        std::lock_guard guard(FLock);
        FRecentItems.Clear();
    });
}

void TRecentItemManager::UpdateDataWhenLogout() {}

bool TRecentItemManager::TouchItem(qint64 sid, quint8 itemType, const QString &itemValue,
                                   TDateTime createTime)
{
    return Guarded(Site("TRecentItemManager.TouchItem"), [&] {
        const qint64 number = ItemNumber(itemValue);
        if (number == 0)
            return false;
        std::lock_guard guard(FLock);
        if (const TRecentItemPtr held = FindItemUnlocked(itemType, itemValue)) {
            held->CreateTime = createTime;
            FRecentItems.Move(FRecentItems.IndexOf(held.get()), 0);
            return true;
        }
        if (!TargetKnown(itemType, number))
            return false;
        auto item = std::make_shared<TRecentItem>();
        item->SID = sid;
        item->ItemType = itemType;
        item->ItemValue = itemValue;
        item->CreateTime = createTime;
        FRecentItems.Insert(0, std::move(item));
        return true;
    });
}

TRecentItemPtr TRecentItemManager::TakeOutItemBySID(qint64 sid)
{
    return Guarded(Site("TRecentItemManager.TakeOutItemBySID"), [&] {
        std::lock_guard guard(FLock);
        TRecentItemPtr item = FindItemBySID(sid, false);
        if (item)
            FRecentItems.Remove(item.get());
        return item;
    });
}
