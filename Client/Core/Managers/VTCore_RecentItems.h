#pragma once
// Unit VTCore_Recents: the recent conversations of the current user
// (contacts, groups, rooms), in the server's order at login and with every
// entry added or touched afterwards moved to the top. The list lives on the
// server: the manager asks for additions and removals, and the list changes
// when the answers arrive (through the record helpers at the end).
//
// An entry keeps the id of its contact, group or room, not the record, and
// resolves it on use: a target removed meanwhile is simply not found.
//
// Lock order: this manager's lock may be held while the contact, group or
// room manager's lock is taken, never the other way round.

#include "DateTime.h"
#include "VTCore_SessionRoles.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TBTDOC20;
class TContact;
class TContactManager;
class TGroup;
class TGroupManager;
class TRoom;
class TRoomManager;

inline constexpr const char *VTCore_RecentItemsUnit = "VTCore_Recents";

class TRecentItem
{
public:
    static constexpr quint8 ContactItem = 1;
    static constexpr quint8 GroupItem = 2;
    static constexpr quint8 RoomItem = 3;

    qint64 SID = 0;
    quint8 ItemType = 0;
    QString ItemValue;        // the decimal id as the server sent it
    TDateTime CreateTime = 0; // local; when the entry was last touched
};

using TRecentItemPtr = std::shared_ptr<TRecentItem>;

class TRecentItemList
{
public:
    void Add(TRecentItemPtr item) { FItems.push_back(std::move(item)); }
    void Clear() { FItems.clear(); }
    int GetCount() const { return int(FItems.size()); }
    TRecentItemPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    int IndexOf(const TRecentItem *item) const;
    // Clamped into the list.
    void Insert(int index, TRecentItemPtr item);
    // Nothing for an index out of range.
    void Move(int from, int to);
    // Takes the item out; its index before, or -1.
    int Remove(const TRecentItem *item);
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TRecentItemPtr> FItems;
};

class TRecentItemManager final : public IRecentList
{
public:
    TRecentItemManager(ISession &session, TContactManager &contacts, TGroupManager &groups,
                       TRoomManager &rooms);
    ~TRecentItemManager() override;
    TRecentItemManager(const TRecentItemManager &) = delete;
    TRecentItemManager &operator=(const TRecentItemManager &) = delete;

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    // Read by the windows under the lock.
    const TRecentItemList &RecentItems() const { return FRecentItems; }

    // ---- Requests (only while logged in): ask for an entry unless it is
    // already the first one.
    void AddContact(qint32 userId);
    void AddGroup(qint32 groupId);
    void AddRoom(qint32 roomId);
    // The same as the recent-item list of the chat (IRecentList).
    void AddRecentContact(qint32 userId) override { AddContact(userId); }
    void AddRecentGroup(qint32 groupId) override { AddGroup(groupId); }
    void AddRecentRoom(qint32 roomId) override { AddRoom(roomId); }
    // Fires Topics::RemoveRecentItem and asks for the removal; the entry
    // stays until the answer.
    void RemoveItem(quint8 itemType, const QString &itemValue);
    void RemoveAllItems();

    // ---- Lookups (lock: take the lock here; false when the caller holds it).
    // The value is compared without regard to case.
    TRecentItemPtr FindItem(quint8 itemType, const QString &itemValue, bool lock);
    TRecentItemPtr FindItemBySID(qint64 sid, bool lock);
    // The entry's target as held now; null when it is gone or of another type.
    std::shared_ptr<TContact> ItemContact(const TRecentItem &item);
    std::shared_ptr<TGroup> ItemGroup(const TRecentItem &item);
    std::shared_ptr<TRoom> ItemRoom(const TRecentItem &item);

    // ---- Session.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void ClearLoginedData();
    // Nothing: the entries stay until the next login.
    void UpdateDataWhenLogout();

    // ---- Record helpers for the answer handlers (take the lock).
    // An entry of that type and value (case ignored) takes the new time and
    // moves to the top, keeping its sid; otherwise, when its target is held,
    // a new entry is put at the top. False when nothing changed (the value is
    // no non-zero number, or the target is unknown).
    bool TouchItem(qint64 sid, quint8 itemType, const QString &itemValue, TDateTime createTime);
    // Takes the entry of that sid out of the list.
    TRecentItemPtr TakeOutItemBySID(qint64 sid);

    // The value as a number: 0 when it is none.
    static qint64 ItemNumber(const QString &itemValue);

private:
    void RequestAdd(const char *method, quint8 itemType, qint32 id);
    void SendRemove(qint64 sid);
    // Whether the target of a new entry is held (types other than 1 to 3
    // need none).
    bool TargetKnown(quint8 itemType, qint64 number);
    TRecentItemPtr FindItemUnlocked(quint8 itemType, const QString &itemValue) const;

    ISession &FSession;
    TContactManager &FContacts;
    TGroupManager &FGroups;
    TRoomManager &FRooms;
    TRecentItemList FRecentItems;
    std::recursive_mutex FLock;
};
