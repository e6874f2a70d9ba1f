#include "VTCore_NotifyFromServer.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTException.h"

namespace
{

// The dispatcher shares the engine's unit in the error report.
constexpr const char *Unit = "VTCore_VelotalkClient";

// Every server command name the dispatcher handles, in registration order.
// Binding a row means naming its handler member in the third column.
// clang-format off
const TNotifyFromServer::TRouteTable RouteTable{{
    {u"Users.CreateSafeSession[ACK]", "TNotifyFromServer.OnCreateSafeSessionAckExecute", &TNotifyFromServer::OnCreateSafeSessionAckExecute},
    {u"Users.Register[ACK]", "TNotifyFromServer.OnRegisterAckExecute", nullptr},
    {u"Users.Login[ACK]", "TNotifyFromServer.OnLoginAckExecute", &TNotifyFromServer::OnLoginAckExecute},
    {u"Users.Logout[ACK]", "TNotifyFromServer.OnLogoutAckExecute", &TNotifyFromServer::OnLogoutAckExecute},
    {u"Server:ForceOffline", "TNotifyFromServer.OnServer_ForceOfflineExecute", &TNotifyFromServer::OnServer_ForceOfflineExecute},
    {u"Users.GetUserInfo[ACK]", "TNotifyFromServer.OnGetUserInfoAckExecute", nullptr},
    {u"Users.ChangeUserInfo[ACK]", "TNotifyFromServer.OnChangeUserInfoAckExecute", &TNotifyFromServer::OnChangeUserInfoAckExecute},
    {u"Users.ChangeSignature[ACK]", "TNotifyFromServer.OnChangeSignatureAckExecute", &TNotifyFromServer::OnChangeSignatureAckExecute},
    {u"Users.ChangeLoginStatus[ACK]", "TNotifyFromServer.OnChangeLoginStatusAckExecute", nullptr},
    {u"Users.UpdateUserJoinSetting[ACK]", "TNotifyFromServer.OnUpdateUserJoinSettingAckExecute", &TNotifyFromServer::OnUpdateUserJoinSettingAckExecute},
    {u"Users.GetPwdProtection[ACK]", "TNotifyFromServer.OnGetPwdProtectionAckExecute", &TNotifyFromServer::OnGetPwdProtectionAckExecute},
    {u"Users.SetPwdProtection[ACK]", "TNotifyFromServer.OnSetPwdProtectionAckExecute", &TNotifyFromServer::OnSetPwdProtectionAckExecute},
    {u"Users.ValidatePwdProtection[ACK]", "TNotifyFromServer.OnValidatePwdProtectionAckExecute", &TNotifyFromServer::OnValidatePwdProtectionAckExecute},
    {u"Users.ChangePassword[ACK]", "TNotifyFromServer.OnChangePasswordAckExecute", &TNotifyFromServer::OnChangePasswordAckExecute},
    {u"Users.UpdateSMSLimit[ACK]", "TNotifyFromServer.OnUpdateSMSLimitAckExecute", nullptr},
    {u"Users.ChangeLinkDepart[ACK]", "TNotifyFromServer.OnChangeLinkDepartAckExecute", &TNotifyFromServer::OnChangeLinkDepartAckExecute},
    {u"Search.SearchUsers[ACK]", "TNotifyFromServer.OnSearchUsersAckExecute", &TNotifyFromServer::OnSearchUsersAckExecute},
    {u"Search.SearchGroups[ACK]", "TNotifyFromServer.OnSearchGroupsAckExecute", &TNotifyFromServer::OnSearchGroupsAckExecute},
    {u"Search.GetUserJoinSetting[ACK]", "TNotifyFromServer.OnGetUserJoinSettingAckExecute", nullptr},
    {u"Search.ValidateUserJoinQuestion[ACK]", "TNotifyFromServer.OnValidateUserJoinQuestionAckExecute", nullptr},
    {u"Server:ReceivedJoinRequest", "TNotifyFromServer.OnServer_ReceivedJoinRequestExecute", &TNotifyFromServer::OnServer_ReceivedJoinRequestExecute},
    {u"Server:ReceivedJoinResponse", "TNotifyFromServer.OnServer_ReceivedJoinResponseExecute", &TNotifyFromServer::OnServer_ReceivedJoinResponseExecute},
    {u"Server:ReceivedJoinGroupRequest", "TNotifyFromServer.OnServer_ReceivedJoinGroupRequestExecute", nullptr},
    {u"Server:ReceivedJoinGroupResponse", "TNotifyFromServer.OnServer_ReceivedJoinGroupResponseExecute", nullptr},
    {u"Server:ReceivedJoinGroupSucceed", "TNotifyFromServer.OnServer_ReceivedJoinGroupSucceedExecute", nullptr},
    {u"Server:OtherUserLogin", "TNotifyFromServer.OnServer_OtherUserLoginExecute", nullptr},
    {u"Server:OtherUserLogout", "TNotifyFromServer.OnServer_OtherUserLogoutExecute", nullptr},
    {u"Server:OtherUserMobileLogin", "TNotifyFromServer.OnServer_OtherUserMobileLoginExecute", nullptr},
    {u"Server:OtherUserMobileLogout", "TNotifyFromServer.OnServer_OtherUserMobileLogoutExecute", nullptr},
    {u"Server:OtherUserLoginStatusChanged", "TNotifyFromServer.OnServer_OtherUserLoginStatusChangedExecute", nullptr},
    {u"Server:OtherUserInfoChanged", "TNotifyFromServer.OnServer_OtherUserInfoChangedExecute", nullptr},
    {u"Server:OtherUserSignatureChanged", "TNotifyFromServer.OnServer_OtherUserSignatureChangedExecute", nullptr},
    {u"Server:OtherUserFaceChanged", "TNotifyFromServer.OnServer_OtherUserFaceChangedExecute", nullptr},
    {u"Server:OtherUserPhotoChanged", "TNotifyFromServer.OnServer_OtherUserPhotoChangedExecute", nullptr},
    {u"Contacts.AddContactGroup[ACK]", "TNotifyFromServer.OnAddContactGroupAckExecute", &TNotifyFromServer::OnAddContactGroupAckExecute},
    {u"Contacts.RemoveContactGroup[ACK]", "TNotifyFromServer.OnRemoveContactGroupAckExecute", &TNotifyFromServer::OnRemoveContactGroupAckExecute},
    {u"Contacts.ChangeContactGroupName[ACK]", "TNotifyFromServer.OnChangeContactGroupNameAckExecute", &TNotifyFromServer::OnChangeContactGroupNameAckExecute},
    {u"Contacts.ChangeContactGroupSetting[ACK]", "TNotifyFromServer.OnChangeContactGroupSettingAckExecute", &TNotifyFromServer::OnChangeContactGroupSettingAckExecute},
    {u"Contacts.AddContact[ACK]", "TNotifyFromServer.OnAddContactAckExecute", &TNotifyFromServer::OnAddContactAckExecute},
    {u"Contacts.RemoveContact[ACK]", "TNotifyFromServer.OnRemoveContactAckExecute", &TNotifyFromServer::OnRemoveContactAckExecute},
    {u"Contacts.ChangeContactRemarkName[ACK]", "TNotifyFromServer.OnChangeContactRemarkNameAckExecute", &TNotifyFromServer::OnChangeContactRemarkNameAckExecute},
    {u"Contacts.MoveContact[ACK]", "TNotifyFromServer.OnMoveContactAckExecute", &TNotifyFromServer::OnMoveContactAckExecute},
    {u"Contacts.MoveToBlackList[ACK]", "TNotifyFromServer.OnMoveToBlackListAckExecute", &TNotifyFromServer::OnMoveToBlackListAckExecute},
    {u"Contacts.ChangeContactSetting[ACK]", "TNotifyFromServer.OnChangeContactSettingAckExecute", &TNotifyFromServer::OnChangeContactSettingAckExecute},
    {u"Server:MoveToBlackList", "TNotifyFromServer.OnServer_MoveToBlackList", &TNotifyFromServer::OnServer_MoveToBlackList},
    {u"Groups.AddGroup[ACK]", "TNotifyFromServer.OnAddGroupAckExecute", nullptr},
    {u"Groups.ModifyGroup[ACK]", "TNotifyFromServer.OnModifyGroupAckExecute", nullptr},
    {u"Groups.RemoveGroup[ACK]", "TNotifyFromServer.OnRemoveGroupAckExecute", nullptr},
    {u"Groups.ExitGroup[ACK]", "TNotifyFromServer.OnExitGroupAckExecute", nullptr},
    {u"Groups.ChangeGroupOwner[ACK]", "TNotifyFromServer.OnChangeGroupOwnerAckExecute", nullptr},
    {u"Groups.GetGroupMembers[ACK]", "TNotifyFromServer.OnGetGroupMembersAckExecute", nullptr},
    {u"Groups.AddGroupMember[ACK]", "TNotifyFromServer.OnAddGroupMemberAckExecute", nullptr},
    {u"Groups.ModifyGroupMember[ACK]", "TNotifyFromServer.OnModifyGroupMemberAckExecute", nullptr},
    {u"Groups.RemoveGroupMember[ACK]", "TNotifyFromServer.OnRemoveGroupMemberAckExecute", nullptr},
    {u"Groups.SetGroupManager[ACK]", "TNotifyFromServer.OnSetGroupManagerAckExecute", nullptr},
    {u"Server:ModifyGroup", "TNotifyFromServer.OnServer_ModifyGroupExecute", nullptr},
    {u"Server:RemoveGroup", "TNotifyFromServer.OnServer_RemoveGroupExecute", nullptr},
    {u"Server:AddGroupMember", "TNotifyFromServer.OnServer_AddGroupMemberExecute", nullptr},
    {u"Server:ModifyGroupMember", "TNotifyFromServer.OnServer_ModifyGroupMemberExecute", nullptr},
    {u"Server:RemoveGroupMember", "TNotifyFromServer.OnServer_RemoveGroupMemberExecute", nullptr},
    {u"Server:ChangeGroupOwner", "TNotifyFromServer.OnServer_ChangeGroupOwnerExecute", nullptr},
    {u"Server:SetGroupManager", "TNotifyFromServer.OnServer_SetGroupManagerExecute", nullptr},
    {u"Server:RemoveGroupShareFileComplete", "TNotifyFromServer.OnServer_RemoveGroupShareFileCompleteExecute", nullptr},
    {u"Rooms.AddRoom[ACK]", "TNotifyFromServer.OnAddRoomAckExecute", nullptr},
    {u"Rooms.ModifyRoom[ACK]", "TNotifyFromServer.OnModifyRoomAckExecute", nullptr},
    {u"Rooms.RemoveRoom[ACK]", "TNotifyFromServer.OnRemoveRoomAckExecute", nullptr},
    {u"Rooms.ExitRoom[ACK]", "TNotifyFromServer.OnExitRoomAckExecute", nullptr},
    {u"Rooms.ChangeRoomOwner[ACK]", "TNotifyFromServer.OnChangeRoomOwnerAckExecute", nullptr},
    {u"Rooms.GetRoomMembers[ACK]", "TNotifyFromServer.OnGetRoomMembersAckExecute", nullptr},
    {u"Rooms.AddRoomMember[ACK]", "TNotifyFromServer.OnAddRoomMemberAckExecute", nullptr},
    {u"Rooms.ModifyRoomMember[ACK]", "TNotifyFromServer.OnModifyRoomMemberAckExecute", nullptr},
    {u"Rooms.RemoveRoomMember[ACK]", "TNotifyFromServer.OnRemoveRoomMemberAckExecute", nullptr},
    {u"Rooms.SetRoomManager[ACK]", "TNotifyFromServer.OnSetRoomManagerAckExecute", nullptr},
    {u"Server:ModifyRoom", "TNotifyFromServer.OnServer_ModifyRoomExecute", nullptr},
    {u"Server:RemoveRoom", "TNotifyFromServer.OnServer_RemoveRoomExecute", nullptr},
    {u"Server:AddRoomMember", "TNotifyFromServer.OnServer_AddRoomMemberExecute", nullptr},
    {u"Server:ModifyRoomMember", "TNotifyFromServer.OnServer_ModifyRoomMemberExecute", nullptr},
    {u"Server:RemoveRoomMember", "TNotifyFromServer.OnServer_RemoveRoomMemberExecute", nullptr},
    {u"Server:ChangeRoomOwner", "TNotifyFromServer.OnServer_ChangeRoomOwnerExecute", nullptr},
    {u"Server:SetRoomManager", "TNotifyFromServer.OnServer_SetRoomManagerExecute", nullptr},
    {u"Server:RemoveRoomShareFileComplete", "TNotifyFromServer.OnServer_RemoveRoomShareFileCompleteExecute", nullptr},
    {u"Server:BeginWebVisitorSession", "TNotifyFromServer.OnServer_BeginWebVisitorSessionExecute", nullptr},
    {u"Server:EndWebVisitorSession", "TNotifyFromServer.OnServer_EndWebVisitorSessionExecute", nullptr},
    {u"Server:MessageFromWebVisitor", "TNotifyFromServer.OnServer_MessageFromWebVisitorExecute", nullptr},
    {u"WebVisitors.GetRecentWebVisitorMessages[ACK]", "TNotifyFromServer.OnGetRecentWebVisitorMessagesAckExecute", nullptr},
    {u"WebVisitors.GetWebVisitorMessages[ACK]", "TNotifyFromServer.OnGetWebVisitorMessagesAckExecute", nullptr},
    {u"WebVisitors.ChangeWebVisitorRemarkName[ACK]", "TNotifyFromServer.OnChangeWebVisitorRemarkNameAckExecute", nullptr},
    {u"WebVisitors.ChangeWebVisitorRemarkText[ACK]", "TNotifyFromServer.OnChangeWebVisitorRemarkTextAckExecute", nullptr},
    {u"WebVisitors.RemoveWebVisitor[ACK]", "TNotifyFromServer.OnRemoveWebVisitorAckExecute", nullptr},
    {u"RecentItems.AddRecentItem[ACK]", "TNotifyFromServer.OnAddRecentItemAckExecute", &TNotifyFromServer::OnAddRecentItemAckExecute},
    {u"RecentItems.RemoveRecentItem[ACK]", "TNotifyFromServer.OnRemoveRecentItemAckExecute", &TNotifyFromServer::OnRemoveRecentItemAckExecute},
    {u"SMS.AddExMobile[ACK]", "TNotifyFromServer.OnAddExMobileAckExecute", nullptr},
    {u"Server:ReceivedMessage", "TNotifyFromServer.OnServer_ReceivedMessageExecute", &TNotifyFromServer::OnServer_ReceivedMessageExecute},
    {u"Server:ReceivedMessageReport", "TNotifyFromServer.OnServer_ReceivedMessageReportExecute", &TNotifyFromServer::OnServer_ReceivedMessageReportExecute},
    {u"Server:MobileReceivedMessageReport", "TNotifyFromServer.OnServer_MobileReceivedMessageReportExecute", &TNotifyFromServer::OnServer_MobileReceivedMessageReportExecute},
    {u"Server:CanDownloadSuperObject", "TNotifyFromServer.OnServer_CanDownloadSuperObjectExecute", &TNotifyFromServer::OnServer_CanDownloadSuperObjectExecute},
    {u"Server:ReceivedShakeWindow", "TNotifyFromServer.OnServer_ReceivedShakeWindowExecute", &TNotifyFromServer::OnServer_ReceivedShakeWindowExecute},
    {u"Server:ReceivedWritingStatus", "TNotifyFromServer.OnServer_ReceivedWritingStatusExecute", &TNotifyFromServer::OnServer_ReceivedWritingStatusExecute},
    {u"Server:ReceivedGroupMessage", "TNotifyFromServer.OnServer_ReceivedGroupMessageExecute", &TNotifyFromServer::OnServer_ReceivedGroupMessageExecute},
    {u"Server:MobileReceivedGroupMessageReport", "TNotifyFromServer.OnServer_MobileReceivedGroupMessageReportExecute", &TNotifyFromServer::OnServer_MobileReceivedGroupMessageReportExecute},
    {u"Server:CanDownloadGroupSuperObject", "TNotifyFromServer.OnServer_CanDownloadGroupSuperObjectExecute", nullptr},
    {u"Server:ReceivedRoomMessage", "TNotifyFromServer.OnServer_ReceivedRoomMessageExecute", &TNotifyFromServer::OnServer_ReceivedRoomMessageExecute},
    {u"Server:MobileReceivedRoomMessageReport", "TNotifyFromServer.OnServer_MobileReceivedRoomMessageReportExecute", &TNotifyFromServer::OnServer_MobileReceivedRoomMessageReportExecute},
    {u"Server:CanDownloadRoomSuperObject", "TNotifyFromServer.OnServer_CanDownloadRoomSuperObjectExecute", nullptr},
    {u"Server:ReceivedSMS", "TNotifyFromServer.OnServer_ReceivedSMSExecute", &TNotifyFromServer::OnServer_ReceivedSMSExecute},
    {u"Server:ReceivedBackupMsg", "TNotifyFromServer.OnServer_ReceivedBackupMsgExecute", &TNotifyFromServer::OnServer_ReceivedBackupMsgExecute},
    {u"Server:ReceivedGroupBackupMsg", "TNotifyFromServer.OnServer_ReceivedGroupBackupMsgExecute", &TNotifyFromServer::OnServer_ReceivedGroupBackupMsgExecute},
    {u"Server:ReceivedRoomBackupMsg", "TNotifyFromServer.OnServer_ReceivedRoomBackupMsgExecute", &TNotifyFromServer::OnServer_ReceivedRoomBackupMsgExecute},
    {u"Server:ReceivedBackupSMS", "TNotifyFromServer.OnServer_ReceivedBackupSMSExecute", &TNotifyFromServer::OnServer_ReceivedBackupSMSExecute},
    {u"GroupShareFiles.GetGroupShareFiles[ACK]", "TNotifyFromServer.OnGetGroupShareFilesAckExecute", nullptr},
    {u"GroupShareFiles.RemoveGroupShareFile[ACK]", "TNotifyFromServer.OnRemoveGroupShareFileAckExecute", nullptr},
    {u"RoomShareFiles.GetRoomShareFiles[ACK]", "TNotifyFromServer.OnGetRoomShareFilesAckExecute", nullptr},
    {u"RoomShareFiles.RemoveRoomShareFile[ACK]", "TNotifyFromServer.OnRemoveRoomShareFileAckExecute", nullptr},
    {u"Server:ReceivedSysMsg", "TNotifyFromServer.OnServer_ReceivedSysMsgExecute", nullptr},
    {u"Server:RemoveSysMsg", "TNotifyFromServer.OnServer_RemoveSysMsgExecute", nullptr},
    {u"Server:SetUserAgent", "TNotifyFromServer.OnServer_SetUserAgentExecute", nullptr},
    {u"Server:RemoveUserAgent", "TNotifyFromServer.OnServer_RemoveUserAgentExecute", nullptr},
    {u"Agent.GetAgencyItems[ACK]", "TNotifyFromServer.OnGetAgencyItemsAckExecute", nullptr},
    {u"SysMsg.RemoveSysMsg[ACK]", "TNotifyFromServer.OnRemoveSysMsgAckExecute", nullptr},
}};
// clang-format on

} // namespace

const TNotifyFromServer::TRouteTable &TNotifyFromServer::Routes()
{
    return RouteTable;
}

TNotifyFromServer::TNotifyFromServer(TVelotalkClient *client) : FClient(client)
{
    InstallBindingEvents();
}

TNotifyFromServer::~TNotifyFromServer()
{
    UnInstallBindingEvents();
}

TVelotalkClient &TNotifyFromServer::Client() const
{
    if (!FClient)
        throw Exception(QStringLiteral("the dispatcher has no engine"));
    return *FClient;
}

const TBTDOC20 &TNotifyFromServer::Document(const TBindingEvent *sender)
{
    if (!sender || !sender->Data)
        throw Exception(QStringLiteral("no command document"));
    return *static_cast<const TBTDOC20 *>(sender->Data);
}

void TNotifyFromServer::Dispatch(const TServerCommandRoute &route, TBindingEvent *sender)
{
    if (!route.Handler)
        return;
    Guarded({CorePackage, Unit, route.HandlerName}, [&] { (this->*route.Handler)(sender); });
}

void TNotifyFromServer::InstallBindingEvents()
{
    for (int i = 0; i < CommandCount; ++i) {
        const TServerCommandRoute &route = RouteTable[i];
        // Handler and thread flag are set before the name: a worker may fire
        // the command as soon as the name is registered.
        FBindingEvents[i] = std::make_unique<TBindingEvent>(
            route.Name.toString(),
            [this, &route](TBindingEvent *sender) { Dispatch(route, sender); }, true);
    }
}

void TNotifyFromServer::UnInstallBindingEvents() noexcept
{
    for (auto &event : FBindingEvents)
        event.reset();
}
