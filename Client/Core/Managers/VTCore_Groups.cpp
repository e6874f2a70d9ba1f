#include "VTCore_Groups.h"

#include "VTCore_GroupRoomBaseImpl.h"

const TGroupRoomNames &TGroupTraits::Names()
{
    static const TGroupRoomNames names{
        .Unit = VTCore_GroupsUnit,
        .ListNode = u"groups",
        .IdNode = u"groupid",
        .NameNode = u"groupname",
        .CmdAdd = u"Groups.AddGroup",
        .CmdModify = u"Groups.ModifyGroup",
        .CmdRemove = u"Groups.RemoveGroup",
        .CmdExit = u"Groups.ExitGroup",
        .CmdChangeOwner = u"Groups.ChangeGroupOwner",
        .CmdGetMembers = u"Groups.GetGroupMembers",
        .CmdAddMember = u"Groups.AddGroupMember",
        .CmdRemoveMember = u"Groups.RemoveGroupMember",
        .CmdSetManager = u"Groups.SetGroupManager",
        .CmdModifyMember = u"Groups.ModifyGroupMember",
        .TopicModifyMember = u"Client:OnModifyGroupMember",
        .TopicUnReadMsgNum = u"Client:OnUpdateGroupUnReadMsgNum",
        .FindRecord = "TGroupManager.FindGroup",
        .FindMember = "TGroupManager.FindMember",
        .FindMemberByMobile = "TGroupManager.FindMemberByMobile",
        .InitWhenLoginSuccess = "TGroupManager.InitWhenLoginSuccess",
        .UpdateDataWhenLogout = "TGroupManager.UpdateDataWhenLogout",
        .ClearLoginedData = "TGroupManager.ClearLoginedData",
        .Add = "TGroupManager.AddGroup",
        .Modify = "TGroupManager.ModifyGroup",
        .Remove = "TGroupManager.RemoveGroup",
        .Exit = "TGroupManager.ExitGroup",
        .ChangeOwner = "TGroupManager.ChangeGroupOwner",
        .GetMembers = "TGroupManager.GetGroupMembers",
        .AddMember = "TGroupManager.AddGroupMember",
        .RemoveMember = "TGroupManager.RemoveGroupMember",
        .SetManager = "TGroupManager.SetGroupManager",
        .ModifyMember = "TGroupManager.ModifyGroupMember",
        .PutRecord = "TGroupManager.PutGroup",
        .TakeOutRecord = "TGroupManager.TakeOutGroup",
        .PutMember = "TGroupManager.PutGroupMember",
        .TakeOutMember = "TGroupManager.TakeOutGroupMember",
        .RecordFindMember = "TGroup.FindMember",
        .RecordFindMemberByMobile = "TGroup.FindMemberByMobile",
        .RecordResetUnReadMsgNum = "TGroup.ResetUnReadMsgNum",
    };
    return names;
}

template class TGroupRoomRecord<TGroupTraits>;
template class TGroupRoomManager<TGroupTraits>;
