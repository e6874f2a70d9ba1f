#pragma once
// Unit VTCore_Groups: the groups of the logged-in user with their members,
// filled from the login answer, with every "Groups." request the windows ask
// for. The answers and pushes change the lists through the record helpers
// (TGroupRoomManager). The room side (VTCore_Rooms) is its twin.

#include "VTCore_GroupRoomBase.h"
#include "VTCore_ShareFiles.h"

inline constexpr const char *VTCore_GroupsUnit = "VTCore_Groups";

class TGroup;
class TGroupMember;

struct TGroupTraits {
    using TRecord = TGroup;
    using TMember = TGroupMember;
    static const TGroupRoomNames &Names();
    static const TShareFileNames &ShareNames();
};

// A member of a group: a user record of kind 2.
class TGroupMember : public TGroupRoomMember
{
public:
    TGroupMember() : TGroupRoomMember(TOtherUserKind::GroupMember) {}
};

class TGroup : public TGroupRoomRecord<TGroupTraits>
{
public:
    qint32 RecordId() const override { return GroupId; }
    void SetRecordId(qint32 id) override { GroupId = id; }
    QString RecordName() const override { return GroupName; }
    void SetRecordName(const QString &name) override { GroupName = name; }

    qint32 GroupId = 0;
    QString GroupName;
};

using TGroupPtr = std::shared_ptr<TGroup>;
using TGroupMemberPtr = std::shared_ptr<TGroupMember>;
using TGroupList = TSharedList<TGroup>;
using TGroupMemberList = TSharedList<TGroupMember>;

extern template class TGroupRoomRecord<TGroupTraits>;
extern template class TGroupRoomManager<TGroupTraits>;

// The groups and, for each, its shelf of shared files.
class TGroupManager : public TGroupRoomManager<TGroupTraits>, public TShareFiles<TGroupTraits>
{
public:
    explicit TGroupManager(ISession &session)
        : TGroupRoomManager(session),
          TShareFiles(session, [this](qint32 id) { return FindGroup(id, true) != nullptr; })
    {
    }

    const TGroupList &GroupList() const { return Records(); }
    TGroupPtr FindGroup(qint32 groupId, bool lock) { return FindRecord(groupId, lock); }

    void AddGroup(const QString &groupName, const QString &introduction, const QString &notice,
                  qint16 joinSetting, const QString &members)
    {
        AddRecord(groupName, introduction, notice, joinSetting, members);
    }
    void ModifyGroup(qint32 groupId, const QString &groupName, const QString &introduction,
                     const QString &notice, qint16 joinSetting)
    {
        ModifyRecord(groupId, groupName, introduction, notice, joinSetting);
    }
    void RemoveGroup(qint32 groupId) { RemoveRecord(groupId); }
    void ExitGroup(qint32 groupId) { ExitRecord(groupId); }
    void ChangeGroupOwner(qint32 groupId, qint32 newOwnerId) { ChangeOwner(groupId, newOwnerId); }
    void GetGroupMembers(qint32 groupId) { GetMembers(groupId); }
    void AddGroupMember(qint32 groupId, qint32 userId) { AddMember(groupId, userId); }
    void RemoveGroupMember(qint32 groupId, qint32 memberId) { RemoveMember(groupId, memberId); }
    void SetGroupManager(qint32 groupId, qint32 memberId, qint16 isManager)
    {
        SetManager(groupId, memberId, isManager);
    }
    void ModifyGroupMember(qint32 groupId, qint32 memberId, qint16 msgHintSetting,
                           qint16 modifyCardByMng, const QString &cardName, qint16 cardSex,
                           const QString &cardNumber, const QString &cardEmail,
                           const QString &cardRemark)
    {
        ModifyMember(groupId, memberId, msgHintSetting, modifyCardByMng, cardName, cardSex,
                     cardNumber, cardEmail, cardRemark);
    }
};
