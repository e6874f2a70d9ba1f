#pragma once
// Unit VTCore_Contacts: the current user's contact groups and contacts for the
// time of one login. Groups 0 (default), 1 (strangers) and 2 (black list) have
// fixed roles. The manager fills the groups from the login answer, sends the
// "Contacts." requests, adds strangers on the fly and offers the lookups. The
// server's answers change the lists through the record helpers at the end,
// called by the answer handlers under the manager's lock.
//
// Records are shared: a contact or group taken out of the lists stays valid
// for whoever still holds it.

#include "DateTime.h"
#include "VTCore_OtherUser.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IDelayDown;
class ISession;
class TBTDOC20;
class TContact;
class TContactGroup;

inline constexpr const char *VTCore_ContactsUnit = "VTCore_Contacts";

using TContactPtr = std::shared_ptr<TContact>;
using TContactGroupPtr = std::shared_ptr<TContactGroup>;

// A contact: a user record of kind 0.
class TContact : public TOtherUser
{
public:
    TContact() : TOtherUser(TOtherUserKind::Contact) {}

    // RemarkName, else the actual name, else the nickname; with withUserName
    // followed by "(", the user name and ")".
    QString GetShowName(bool withUserName) const override;

    // The group whose list holds the contact; empty once it is in none.
    std::weak_ptr<TContactGroup> ContactGroup;
    QString RemarkName;
    qint32 HideWhenOnline = 0;
    qint32 OnlineWhenHide = 0;
    qint32 RemindMeWhenLogin = 0; // 1: announce the contact's login
    qint32 NoMessage = 0;         // 1: store its messages without showing them
};

class TContactList
{
public:
    void Add(TContactPtr contact) { FItems.push_back(std::move(contact)); }
    // Clamped into the list.
    void Insert(int index, TContactPtr contact);
    // Takes the contact out; its index before, or -1.
    int Remove(const TContact *contact);
    int GetCount() const { return int(FItems.size()); }
    // Null for an index out of range.
    TContactPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TContactPtr> FItems;
};

class TContactGroup
{
public:
    static constexpr qint32 DefaultGroupId = 0;
    static constexpr qint32 StrangerGroupId = 1;
    static constexpr qint32 BlackListGroupId = 2;

    // The first contact whose decimal id or user name equals text.
    TContactPtr FindContact(const QString &text) const;
    TContactPtr FindContactById(qint32 userId) const;
    // Counts the online contacts into OnlineCount.
    void UpdateOnlineCount();

    qint32 ContactGroupId = 0;
    QString ContactGroupName;
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;
    qint32 OrderValue = 0;    // groups added after login only
    TDateTime CreateTime = 0; // local; groups added after login only
    TContactList Contacts;
    qint32 OnlineCount = 0;
};

class TContactGroupList
{
public:
    void Add(TContactGroupPtr group) { FItems.push_back(std::move(group)); }
    void Clear() { FItems.clear(); }
    int Remove(const TContactGroup *group);
    int GetCount() const { return int(FItems.size()); }
    TContactGroupPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TContactGroupPtr> FItems;
};

class TContactManager
{
public:
    TContactManager(ISession &session, IDelayDown &delayDown);
    ~TContactManager();
    TContactManager(const TContactManager &) = delete;
    TContactManager &operator=(const TContactManager &) = delete;

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    // Read by the windows under the lock.
    const TContactGroupList &ContactGroups() const { return FContactGroups; }

    // ---- Requests: sent only while logged in; the lists change when the
    // answers arrive.
    // True when the request was queued.
    bool AddContact(qint32 contactGroupId, qint32 contactId, const QString &remarkName);
    void AddContactGroup(const QString &name);
    void ChangeContactGroupName(qint32 contactGroupId, const QString &name);
    void ChangeContactGroupSetting(qint32 contactGroupId, qint16 hideWhenOnline,
                                   qint16 onlineWhenHide, qint16 remindMeWhenLogin,
                                   qint16 noMessage);
    void ChangeContactRemarkName(qint32 contactId, const QString &remarkName);
    void ChangeContactSetting(qint32 contactId, qint16 hideWhenOnline, qint16 onlineWhenHide,
                              qint16 remindMeWhenLogin, qint16 noMessage);
    void MoveContact(qint32 contactId, qint32 contactGroupId);
    void MoveToBlackList(qint32 contactId);
    void RemoveContact(qint32 contactId, bool removeOtherSide);
    void RemoveContactGroup(qint32 contactGroupId);

    // Makes sure a user who writes or calls is listed: a user who is no
    // contact yet becomes a stranger at the top of group 1, Topics::AddContact
    // is fired and the server is asked to add it to group 1.
    void StrangerNeeded(qint32 userId, const QString &userName, const QString &nickName,
                        const QString &actualName, bool lock);

    // ---- Lookups (lock: take the lock here; false when the caller holds it).
    TContactPtr FindContact(const QString &text, bool lock);
    TContactPtr FindContact(const QString &text, TContactGroupPtr &group, bool lock);
    TContactPtr FindContactByMobile(const QString &mobile, bool lock);
    // Ids 0, 1 and 2 give the shortcut without taking the manager's lock.
    TContactGroupPtr GetContactGroup(qint32 contactGroupId, bool lock);
    TContactGroupPtr GetDefaultGroup() const;
    TContactGroupPtr GetStrangerGroup() const;
    TContactGroupPtr GetBlackListGroup() const;

    // ---- Session.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void ClearLoginedData(bool lock);
    // Every contact offline, counts recomputed; the lists stay.
    void UpdateDataWhenLogout();

    // ---- Record helpers for the answer handlers (caller holds the lock).
    // A group of an id already held is updated by fill instead of doubled;
    // otherwise a new group, filled, is appended. Gives the group and whether
    // it is new.
    std::pair<TContactGroupPtr, bool>
    PutContactGroup(qint32 contactGroupId, const std::function<void(TContactGroup &)> &fill);
    // Takes a group out of the list, moving its contacts to the end of the
    // default group. Group 0 is never taken out (null); taking out 1 or 2
    // clears its shortcut.
    TContactGroupPtr TakeOutContactGroup(qint32 contactGroupId);
    // A contact already held (in any group) is updated by fill and stays
    // where it is; otherwise a new contact, filled, is appended to the group
    // of contactGroupId (not added when there is no such group: null). Gives
    // the contact and whether it is new.
    std::pair<TContactPtr, bool> PutContact(qint32 contactId, qint32 contactGroupId,
                                            const std::function<void(TContact &)> &fill);
    // Moves the first contact of that id to the end of the target group;
    // false when the target group does not exist.
    bool MoveContactToGroup(qint32 contactId, qint32 contactGroupId);
    // Takes the first contact of that id out of its group.
    TContactPtr TakeOutContact(qint32 contactId);

private:
    TContactPtr FindContactUnlocked(const QString &text, TContactGroupPtr *group) const;
    void SetShortcut(qint32 contactGroupId, const TContactGroupPtr &group);
    TContactGroupPtr FindGroupUnlocked(qint32 contactGroupId) const;

    ISession &FSession;
    IDelayDown &FDelayDown;
    TContactGroupList FContactGroups;
    std::recursive_mutex FLock;
    // The shortcuts are read without the manager's lock; this small lock
    // only keeps their reads and writes whole and is never held over anything
    // else.
    mutable std::mutex FShortcutLock;
    TContactGroupPtr FDefaultGroup;
    TContactGroupPtr FStrangerGroup;
    TContactGroupPtr FBlackListGroup;
};
