#include "VTCore_Rooms.h"

#include "VTCore_GroupRoomBaseImpl.h"

const TGroupRoomNames &TRoomTraits::Names()
{
    static const TGroupRoomNames names{
        .Unit = VTCore_RoomsUnit,
        .ListNode = u"rooms",
        .IdNode = u"roomid",
        .NameNode = u"roomname",
        .CmdAdd = u"Rooms.AddRoom",
        .CmdModify = u"Rooms.ModifyRoom",
        .CmdRemove = u"Rooms.RemoveRoom",
        .CmdExit = u"Rooms.ExitRoom",
        .CmdChangeOwner = u"Rooms.ChangeRoomOwner",
        .CmdGetMembers = u"Rooms.GetRoomMembers",
        .CmdAddMember = u"Rooms.AddRoomMember",
        .CmdRemoveMember = u"Rooms.RemoveRoomMember",
        .CmdSetManager = u"Rooms.SetRoomManager",
        .CmdModifyMember = u"Rooms.ModifyRoomMember",
        .TopicModifyMember = u"Client:OnModifyRoomMember",
        .TopicUnReadMsgNum = u"Client:OnUpdateRoomUnReadMsgNum",
        .FindRecord = "TRoomManager.FindRoom",
        .FindMember = "TRoomManager.FindMember",
        .FindMemberByMobile = "TRoomManager.FindMemberByMobile",
        .InitWhenLoginSuccess = "TRoomManager.InitWhenLoginSuccess",
        .UpdateDataWhenLogout = "TRoomManager.UpdateDataWhenLogout",
        .ClearLoginedData = "TRoomManager.ClearLoginedData",
        .Add = "TRoomManager.AddRoom",
        .Modify = "TRoomManager.ModifyRoom",
        .Remove = "TRoomManager.RemoveRoom",
        .Exit = "TRoomManager.ExitRoom",
        .ChangeOwner = "TRoomManager.ChangeRoomOwner",
        .GetMembers = "TRoomManager.GetRoomMembers",
        .AddMember = "TRoomManager.AddRoomMember",
        .RemoveMember = "TRoomManager.RemoveRoomMember",
        .SetManager = "TRoomManager.SetRoomManager",
        .ModifyMember = "TRoomManager.ModifyRoomMember",
        .PutRecord = "TRoomManager.PutRoom",
        .TakeOutRecord = "TRoomManager.TakeOutRoom",
        .PutMember = "TRoomManager.PutRoomMember",
        .TakeOutMember = "TRoomManager.TakeOutRoomMember",
        .RecordFindMember = "TRoom.FindMember",
        .RecordFindMemberByMobile = "TRoom.FindMemberByMobile",
        .RecordResetUnReadMsgNum = "TRoom.ResetUnReadMsgNum",
    };
    return names;
}

template class TGroupRoomRecord<TRoomTraits>;
template class TGroupRoomManager<TRoomTraits>;
