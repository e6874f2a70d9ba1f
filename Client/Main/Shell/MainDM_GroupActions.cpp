// The actions of the group, discussion-group, recent-item and
// system-message menus.
#include "MainDM.h"

#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_ToDoLists.h"
#include "VTUI_Prompts.h"
#include "uDialogWizard.h"

#define VT_DM_BIND(name)                                                                           \
    Bind("ac" #name, "TdmMain.OnActionExecute_" #name, &TdmMain::OnActionExecute_##name)

namespace
{

bool Confirmed(const QString &text)
{
    return Prompts().VTMessageBox(text, mbYesNo, miWarning) == mrYes;
}

template <class F> void CallView(const F &view, auto value)
{
    if (view)
        view(value);
}

} // namespace

void TdmMain::BindGroupActions()
{
    VT_DM_BIND(AddGroup);
    VT_DM_BIND(RemoveGroup);
    VT_DM_BIND(ExitGroup);
    VT_DM_BIND(SendGroupMessage);
    VT_DM_BIND(ViewGroupInfo);
    VT_DM_BIND(GroupSettings);
    VT_DM_BIND(ChangeGroupOwner);
    VT_DM_BIND(ViewGroupChatLogs);
    VT_DM_BIND(GroupMsgHintSetting_AutoOpen);
    VT_DM_BIND(GroupMsgHintSetting_PointOut);
    VT_DM_BIND(GroupMsgHintSetting_NoHint);
    VT_DM_BIND(SearchGroups);
    VT_DM_BIND(ShowLargeGroupImage);
    VT_DM_BIND(ShowSmallGroupImage);
    VT_DM_BIND(SortByGroupName);
    VT_DM_BIND(SortByGroupId);
    VT_DM_BIND(AddRoom);
    VT_DM_BIND(ExitRoom);
    VT_DM_BIND(RemoveRoom);
    VT_DM_BIND(SendRoomMessage);
    VT_DM_BIND(ViewRoomInfo);
    VT_DM_BIND(RoomSettings);
    VT_DM_BIND(ChangeRoomOwner);
    VT_DM_BIND(ViewRoomChatLogs);
    VT_DM_BIND(RoomMsgHintSetting_AutoOpen);
    VT_DM_BIND(RoomMsgHintSetting_PointOut);
    VT_DM_BIND(RoomMsgHintSetting_NoHint);
    VT_DM_BIND(RemoveRecentItem);
    VT_DM_BIND(RemoveAllRecentItems);
    VT_DM_BIND(RemoveSysMsg);
    VT_DM_BIND(RemoveAllSysMsgs);
}

// ---- Groups.

void TdmMain::OnActionExecute_AddGroup()
{
    Wizard().OpenAddGroupForm(QByteArray());
}

void TdmMain::OnActionExecute_RemoveGroup()
{
    const auto group = TargetGroup();
    if (group && Confirmed(QStringLiteral(u"您是否要解散群组\"%1\"？").arg(group->GroupName)))
        Session().Groups()->RemoveGroup(group->GroupId);
}

void TdmMain::OnActionExecute_ExitGroup()
{
    const auto group = TargetGroup();
    if (group && Confirmed(QStringLiteral(u"您是否要退出群组\"%1\"？").arg(group->GroupName)))
        Session().Groups()->ExitGroup(group->GroupId);
}

void TdmMain::OnActionExecute_SendGroupMessage()
{
    if (const auto group = TargetGroup())
        Wizard().OpenGroupChatForm(group->GroupId);
}

void TdmMain::OnActionExecute_ViewGroupInfo()
{
    if (const auto group = TargetGroup())
        Wizard().OpenGroupMngForm(group->GroupId, QStringLiteral("GroupInfo"));
}

void TdmMain::OnActionExecute_GroupSettings()
{
    if (const auto group = TargetGroup())
        Wizard().OpenGroupMngForm(group->GroupId, QStringLiteral("GroupSetting"));
}

void TdmMain::OnActionExecute_ChangeGroupOwner()
{
    const auto group = TargetGroup();
    if (group && group->OwnerId == CurrentUserId())
        Wizard().OpenChangeGroupOwnerForm(group->GroupId);
}

void TdmMain::OnActionExecute_ViewGroupChatLogs()
{
    if (const auto group = TargetGroup())
        Wizard().OpenMsgMngForm(0, group->GroupId, 0, 0, QString());
}

void TdmMain::SetGroupHintSetting(qint16 setting)
{
    if (const auto group = TargetGroup())
        Session().Groups()->ModifyGroupMember(group->GroupId, CurrentUserId(), setting, 0,
                                              QString(), 0, QString(), QString(), QString());
}

void TdmMain::OnActionExecute_SearchGroups()
{
    Wizard().OpenSearchForm(1, 0);
}

void TdmMain::OnActionExecute_ShowLargeGroupImage()
{
    CallView(Views.SetGroupsLargeShow, true);
    CallView(Views.SetRoomsLargeShow, true);
}

void TdmMain::OnActionExecute_ShowSmallGroupImage()
{
    CallView(Views.SetGroupsLargeShow, false);
    CallView(Views.SetRoomsLargeShow, false);
}

void TdmMain::OnActionExecute_SortByGroupName()
{
    CallView(Views.SetGroupsSortType, 0);
    CallView(Views.SetRoomsSortType, 0);
}

void TdmMain::OnActionExecute_SortByGroupId()
{
    CallView(Views.SetGroupsSortType, 1);
    CallView(Views.SetRoomsSortType, 1);
}

// ---- Discussion groups.

void TdmMain::OnActionExecute_AddRoom()
{
    Wizard().OpenAddRoomForm(QByteArray());
}

void TdmMain::OnActionExecute_ExitRoom()
{
    const auto room = TargetRoom();
    if (!room)
        return;
    TRoomManager &rooms = *Session().Rooms();
    // The owner cannot leave: the question is whether to dissolve it.
    if (room->OwnerId == CurrentUserId()) {
        if (Confirmed(QStringLiteral(u"您当前是讨论组\"%1\"的拥有者，是否要解散该讨论组？")
                          .arg(room->RoomName)))
            rooms.RemoveRoom(room->RoomId);
    } else if (Confirmed(QStringLiteral(u"您是否要退出讨论组\"%1\"？").arg(room->RoomName))) {
        rooms.ExitRoom(room->RoomId);
    }
}

void TdmMain::OnActionExecute_RemoveRoom()
{
    const auto room = TargetRoom();
    if (room && Confirmed(QStringLiteral(u"您是否要解散讨论组\"%1\"？").arg(room->RoomName)))
        Session().Rooms()->RemoveRoom(room->RoomId);
}

void TdmMain::OnActionExecute_SendRoomMessage()
{
    if (const auto room = TargetRoom())
        Wizard().OpenRoomChatForm(room->RoomId);
}

void TdmMain::OnActionExecute_ViewRoomInfo()
{
    if (const auto room = TargetRoom())
        Wizard().OpenRoomMngForm(room->RoomId, QStringLiteral("RoomInfo"));
}

void TdmMain::OnActionExecute_RoomSettings()
{
    if (const auto room = TargetRoom())
        Wizard().OpenRoomMngForm(room->RoomId, QStringLiteral("RoomSetting"));
}

void TdmMain::OnActionExecute_ChangeRoomOwner()
{
    const auto room = TargetRoom();
    if (room && room->OwnerId == CurrentUserId())
        Wizard().OpenChangeRoomOwnerForm(room->RoomId);
}

void TdmMain::OnActionExecute_ViewRoomChatLogs()
{
    if (const auto room = TargetRoom())
        Wizard().OpenMsgMngForm(0, 0, room->RoomId, 0, QString());
}

void TdmMain::SetRoomHintSetting(qint16 setting)
{
    if (const auto room = TargetRoom())
        Session().Rooms()->ModifyRoomMember(room->RoomId, CurrentUserId(), setting, 0, QString(), 0,
                                            QString(), QString(), QString());
}

// ---- Recent items and system messages: removed without a question.

void TdmMain::OnActionExecute_RemoveRecentItem()
{
    TRecentItemManager *recent = Session().RecentItems();
    if (FTarget.RecentType > 0 && recent)
        recent->RemoveItem(quint8(FTarget.RecentType), FTarget.RecentKey);
}

void TdmMain::OnActionExecute_RemoveAllRecentItems()
{
    if (TRecentItemManager *recent = Session().RecentItems())
        recent->RemoveAllItems();
}

void TdmMain::OnActionExecute_RemoveSysMsg()
{
    TToDoItemManager *toDo = Session().ToDoItems();
    if (FTarget.Kind == TTargetKind::ToDoItem && toDo)
        toDo->RemoveToDoItem(FTarget.Id);
}

void TdmMain::OnActionExecute_RemoveAllSysMsgs()
{
    if (TToDoItemManager *toDo = Session().ToDoItems())
        toDo->RemoveAllToDoItems();
}
