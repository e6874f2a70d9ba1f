#pragma once
// Unit VTCore_Rooms: the discussion groups (rooms) of the logged-in user with
// their members, filled from the login answer, with every "Rooms." request the
// windows ask for. The twin of the group side (VTCore_Groups): both are one
// implementation (TGroupRoomManager) under two name tables.

#include "VTCore_GroupRoomBase.h"
#include "VTCore_ShareFiles.h"

inline constexpr const char *VTCore_RoomsUnit = "VTCore_Rooms";

class TRoom;
class TRoomMember;

struct TRoomTraits {
    using TRecord = TRoom;
    using TMember = TRoomMember;
    static const TGroupRoomNames &Names();
    static const TShareFileNames &ShareNames();
};

// A member of a room: a user record of kind 3.
class TRoomMember : public TGroupRoomMember
{
public:
    TRoomMember() : TGroupRoomMember(TOtherUserKind::RoomMember) {}
};

class TRoom : public TGroupRoomRecord<TRoomTraits>
{
public:
    qint32 RecordId() const override { return RoomId; }
    void SetRecordId(qint32 id) override { RoomId = id; }
    QString RecordName() const override { return RoomName; }
    void SetRecordName(const QString &name) override { RoomName = name; }

    qint32 RoomId = 0;
    QString RoomName;
};

using TRoomPtr = std::shared_ptr<TRoom>;
using TRoomMemberPtr = std::shared_ptr<TRoomMember>;
using TRoomList = TSharedList<TRoom>;
using TRoomMemberList = TSharedList<TRoomMember>;

extern template class TGroupRoomRecord<TRoomTraits>;
extern template class TGroupRoomManager<TRoomTraits>;

// The rooms and, for each, its shelf of shared files.
class TRoomManager : public TGroupRoomManager<TRoomTraits>, public TShareFiles<TRoomTraits>
{
public:
    explicit TRoomManager(ISession &session)
        : TGroupRoomManager(session),
          TShareFiles(session, [this](qint32 id) { return FindRoom(id, true) != nullptr; })
    {
    }

    const TRoomList &RoomList() const { return Records(); }
    TRoomPtr FindRoom(qint32 roomId, bool lock) { return FindRecord(roomId, lock); }

    void AddRoom(const QString &roomName, const QString &introduction, const QString &notice,
                 qint16 joinSetting, const QString &members)
    {
        AddRecord(roomName, introduction, notice, joinSetting, members);
    }
    void ModifyRoom(qint32 roomId, const QString &roomName, const QString &introduction,
                    const QString &notice, qint16 joinSetting)
    {
        ModifyRecord(roomId, roomName, introduction, notice, joinSetting);
    }
    void RemoveRoom(qint32 roomId) { RemoveRecord(roomId); }
    void ExitRoom(qint32 roomId) { ExitRecord(roomId); }
    void ChangeRoomOwner(qint32 roomId, qint32 newOwnerId) { ChangeOwner(roomId, newOwnerId); }
    void GetRoomMembers(qint32 roomId) { GetMembers(roomId); }
    void AddRoomMember(qint32 roomId, qint32 userId) { AddMember(roomId, userId); }
    void RemoveRoomMember(qint32 roomId, qint32 memberId) { RemoveMember(roomId, memberId); }
    void SetRoomManager(qint32 roomId, qint32 memberId, qint16 isManager)
    {
        SetManager(roomId, memberId, isManager);
    }
    void ModifyRoomMember(qint32 roomId, qint32 memberId, qint16 msgHintSetting,
                          qint16 modifyCardByMng, const QString &cardName, qint16 cardSex,
                          const QString &cardNumber, const QString &cardEmail,
                          const QString &cardRemark)
    {
        ModifyMember(roomId, memberId, msgHintSetting, modifyCardByMng, cardName, cardSex,
                     cardNumber, cardEmail, cardRemark);
    }
};
