#pragma once
// What the group manager (unit VTCore_Groups) and the room manager (unit
// VTCore_Rooms) share: they are twins that differ only in names (classes,
// commands, nodes, topics, member kind). Each side supplies a traits type
// with its record and member classes and its name table (TGroupRoomNames);
// the template below holds the one implementation.
//
// Records and members are shared: whatever a window or topic handler holds
// stays valid after the record leaves the list or a new login replaces it.

#include "DateTime.h"
#include "VTCore_OtherUser.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class ISession;
class TBTDOC20;
class TBTNode20;
namespace Topics
{
struct TGroupRoomTopics;
}

// Every name in which the two sides differ.
struct TGroupRoomNames {
    const char *Unit; // "VTCore_Groups"
    // Nodes.
    QStringView ListNode; // login answer: "groups"
    QStringView IdNode;   // "groupid"
    QStringView NameNode; // "groupname"
    // Commands.
    QStringView CmdAdd;
    QStringView CmdModify;
    QStringView CmdRemove;
    QStringView CmdExit;
    QStringView CmdChangeOwner;
    QStringView CmdGetMembers;
    QStringView CmdAddMember;
    QStringView CmdRemoveMember;
    QStringView CmdSetManager;
    QStringView CmdModifyMember;
    // What the side fires (VTCore_TopicsGroups.h).
    const Topics::TGroupRoomTopics *SideTopics;
    // Methods as the error report names them.
    const char *FindRecord;
    const char *FindMember;
    const char *FindMemberByMobile;
    const char *InitWhenLoginSuccess;
    const char *UpdateDataWhenLogout;
    const char *ClearLoginedData;
    const char *Add;
    const char *Modify;
    const char *Remove;
    const char *Exit;
    const char *ChangeOwner;
    const char *GetMembers;
    const char *AddMember;
    const char *RemoveMember;
    const char *SetManager;
    const char *ModifyMember;
    const char *PutRecord;
    const char *TakeOutRecord;
    const char *PutMember;
    const char *TakeOutMember;
    const char *RecordFindMember;
    const char *RecordFindMemberByMobile;
    const char *RecordResetUnReadMsgNum;
};

// A member of a group or room: a user record (kind 2 or 3) with its
// membership.
class TGroupRoomMember : public TOtherUser
{
public:
    qint16 IsManager = 0;
    quint8 MsgHintSetting = 0;
    qint16 ModifyCardByMng = 0;
    qint64 LastRecvMsgSid = 0;
    QString CardName;
    quint8 CardSex = 0;
    QString CardNumber;
    QString CardEmail;
    QString CardRemark;
    TDateTime JoinTime = 0; // local

protected:
    explicit TGroupRoomMember(TOtherUserKind kind) : TOtherUser(kind) {}
};

// A list of shared records in insertion order.
template <class T> class TSharedList
{
public:
    using TPtr = std::shared_ptr<T>;

    void Add(TPtr item) { FItems.push_back(std::move(item)); }
    void Clear() { FItems.clear(); }
    // Takes the item out; its index before, or -1.
    int Remove(const T *item)
    {
        const auto it = std::find_if(FItems.begin(), FItems.end(),
                                     [item](const TPtr &held) { return held.get() == item; });
        if (it == FItems.end())
            return -1;
        const int index = int(it - FItems.begin());
        FItems.erase(it);
        return index;
    }
    int GetCount() const { return int(FItems.size()); }
    // Null for an index out of range.
    TPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TPtr> FItems;
};

// A group or room. The side's class adds its id and name fields (GroupId,
// GroupName or RoomId, RoomName) and reports them through RecordId and
// RecordName.
template <class Traits> class TGroupRoomRecord
{
public:
    using TMember = typename Traits::TMember;
    using TMemberPtr = std::shared_ptr<TMember>;

    virtual ~TGroupRoomRecord() = default;

    virtual qint32 RecordId() const = 0;
    virtual void SetRecordId(qint32 id) = 0;
    virtual QString RecordName() const = 0;
    virtual void SetRecordName(const QString &name) = 0;

    // The first member whose decimal id or user name equals text (exactly).
    TMemberPtr FindMember(const QString &text) const;
    TMemberPtr FindMemberById(qint32 userId) const;
    TMemberPtr FindMemberByMobile(const QString &mobile) const;
    // Stores the count and fires the side's unread-count topic (Data the id,
    // Value 0).
    void ResetUnReadMsgNum(qint32 count);

    QString Introduction;
    QString Notice;
    quint8 JoinSetting = 0; // 0 anyone may join, 1 verification, 2 nobody
    qint32 CreatorId = 0;
    qint32 OwnerId = 0;
    qint16 OwnerUserType = 0;
    TDateTime CreateTime = 0; // local
    qint16 MyIsManager = 0;
    qint64 MyLastRecvMsgSid = 0;
    qint64 MyLastReadMsgSid = 0; // from the login answer only
    quint8 MyMsgHintSetting = 0; // 0 open the window, 1 box and blink, 2 box and count
    qint16 MyModifyCardByMng = 0;
    QString MyCardName;
    quint8 MyCardSex = 0;
    QString MyCardNumber;
    QString MyCardEmail;
    QString MyCardRemark;
    TDateTime MyJoinTime = 0; // local
    TSharedList<TMember> Members;
    qint32 UnReadMsgNum = 0;
};

template <class Traits> class TGroupRoomManager
{
public:
    using TRecord = typename Traits::TRecord;
    using TMember = typename Traits::TMember;
    using TRecordPtr = std::shared_ptr<TRecord>;
    using TMemberPtr = std::shared_ptr<TMember>;
    using TRecordList = TSharedList<TRecord>;

    explicit TGroupRoomManager(ISession &session);
    virtual ~TGroupRoomManager();
    TGroupRoomManager(const TGroupRoomManager &) = delete;
    TGroupRoomManager &operator=(const TGroupRoomManager &) = delete;

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    // Read between Lock and UnLock.
    const TRecordList &Records() const { return FRecords; }

    // ---- Lookups (lock: take the lock here; false when the caller holds it).
    TRecordPtr FindRecord(qint32 id, bool lock);
    // The first hit over the records in list order.
    TMemberPtr FindMember(const QString &text, bool lock);
    TMemberPtr FindMemberByMobile(const QString &mobile, bool lock);

    // ---- Session.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // Nothing: the records stay until the next login.
    void UpdateDataWhenLogout();
    void ClearLoginedData();

    // ---- Requests: sent only while logged in and when the user's rights
    // (as held here) allow; the lists change when the answers arrive.
    void AddRecord(const QString &name, const QString &introduction, const QString &notice,
                   qint16 joinSetting, const QString &members);
    void ModifyRecord(qint32 id, const QString &name, const QString &introduction,
                      const QString &notice, qint16 joinSetting);
    void RemoveRecord(qint32 id);
    void ExitRecord(qint32 id);
    void ChangeOwner(qint32 id, qint32 newOwnerId);
    void GetMembers(qint32 id);
    void AddMember(qint32 id, qint32 userId);
    void RemoveMember(qint32 id, qint32 memberId);
    void SetManager(qint32 id, qint32 memberId, qint16 isManager);
    // Writes the user's own membership settings first, fires the side's
    // modify-member topic (Data the id, Value 0), then sends.
    void ModifyMember(qint32 id, qint32 memberId, qint16 msgHintSetting, qint16 modifyCardByMng,
                      const QString &cardName, qint16 cardSex, const QString &cardNumber,
                      const QString &cardEmail, const QString &cardRemark);

    // ---- Record helpers for the answer and push handlers (take the lock).
    // A record of an id already held is updated by fill instead of doubled;
    // otherwise a new one, filled, is appended. Gives it and whether it is new.
    std::pair<TRecordPtr, bool> PutRecord(qint32 id, const std::function<void(TRecord &)> &fill);
    // Takes the first record of that id out of the list.
    TRecordPtr TakeOutRecord(qint32 id);
    // A member already held in that record is updated by fill; otherwise a
    // new member, filled, is appended. Null when the record is not held.
    std::pair<TMemberPtr, bool> PutMember(qint32 id, qint32 memberId,
                                          const std::function<void(TMember &)> &fill);
    TMemberPtr TakeOutMember(qint32 id, qint32 memberId);

private:
    TRecordPtr FindRecordUnlocked(qint32 id) const;
    // Sends the command built by build when the user is logged in and check
    // passes on the held record (looked up and checked under the lock).
    template <class Check, class Build>
    void RequestFor(const char *method, qint32 id, QStringView command, Check &&check,
                    Build &&build);

    ISession &FSession;
    TRecordList FRecords;
    std::recursive_mutex FLock;
};
