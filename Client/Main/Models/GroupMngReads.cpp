#include "GroupMngReads.h"

#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"

namespace
{

template <class Record> TGroupMngCopy CopyOf(const Record &record)
{
    TGroupMngCopy copy;
    copy.Id = record.RecordId();
    copy.Name = record.RecordName();
    copy.Introduction = record.Introduction;
    copy.Notice = record.Notice;
    copy.JoinSetting = record.JoinSetting;
    copy.CreatorId = record.CreatorId;
    copy.OwnerId = record.OwnerId;
    copy.OwnerUserType = record.OwnerUserType;
    copy.CreateTime = record.CreateTime;
    copy.Manager = record.MyIsManager == 1;
    copy.MsgHintSetting = record.MyMsgHintSetting;
    return copy;
}

template <class Manager> std::optional<TGroupMngCopy> MngOf(Manager &manager, qint32 id)
{
    TManagerLock lock(manager);
    const auto record = manager.FindRecord(id, false);
    if (!record)
        return std::nullopt;
    return CopyOf(*record);
}

} // namespace

TGroupMngCopy CopyGroupMng(const TGroup &record)
{
    return CopyOf(record);
}

std::optional<TGroupMngCopy> ReadGroupMng(TGroupManager &groups, qint32 id)
{
    return MngOf(groups, id);
}

std::optional<TGroupMngCopy> ReadGroupMng(TRoomManager &rooms, qint32 id)
{
    return MngOf(rooms, id);
}
