#include "VTCore_NotifyFromServer.h"

#include <QHash>

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_ChatEvents.h"
#include "VTCore_ContactEvents.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_GroupEvents.h"
#include "VTCore_Groups.h"
#include "VTCore_Login.h"
#include "VTCore_PresenceEvents.h"
#include "VTCore_Rooms.h"
#include "VTCore_SysMsgEvents.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebVisitors.h"
#include "VTException.h"

#include <QHash>

namespace
{

// The dispatcher shares the engine's unit in the error report.
constexpr const char *Unit = "VTCore_VelotalkClient";

// Every server command name the dispatcher subscribes, in registration order.
constexpr std::array<QStringView, 126> CommandNames{
    u"Users.CreateSafeSession[ACK]",
    u"Users.Register[ACK]",
    u"Users.Login[ACK]",
    u"Users.Logout[ACK]",
    u"Server:ForceOffline",
    u"Users.GetUserInfo[ACK]",
    u"Users.ChangeUserInfo[ACK]",
    u"Users.ChangeSignature[ACK]",
    u"Users.ChangeLoginStatus[ACK]",
    u"Users.UpdateUserJoinSetting[ACK]",
    u"Users.GetPwdProtection[ACK]",
    u"Users.SetPwdProtection[ACK]",
    u"Users.ValidatePwdProtection[ACK]",
    u"Users.ChangePassword[ACK]",
    u"Users.UpdateSMSLimit[ACK]",
    u"Users.ChangeLinkDepart[ACK]",
    u"Search.SearchUsers[ACK]",
    u"Search.SearchGroups[ACK]",
    u"Search.GetUserJoinSetting[ACK]",
    u"Search.ValidateUserJoinQuestion[ACK]",
    u"Server:ReceivedJoinRequest",
    u"Server:ReceivedJoinResponse",
    u"Server:ReceivedJoinGroupRequest",
    u"Server:ReceivedJoinGroupResponse",
    u"Server:ReceivedJoinGroupSucceed",
    u"Server:OtherUserLogin",
    u"Server:OtherUserLogout",
    u"Server:OtherUserMobileLogin",
    u"Server:OtherUserMobileLogout",
    u"Server:OtherUserLoginStatusChanged",
    u"Server:OtherUserInfoChanged",
    u"Server:OtherUserSignatureChanged",
    u"Server:OtherUserFaceChanged",
    u"Server:OtherUserPhotoChanged",
    u"Contacts.AddContactGroup[ACK]",
    u"Contacts.RemoveContactGroup[ACK]",
    u"Contacts.ChangeContactGroupName[ACK]",
    u"Contacts.ChangeContactGroupSetting[ACK]",
    u"Contacts.AddContact[ACK]",
    u"Contacts.RemoveContact[ACK]",
    u"Contacts.ChangeContactRemarkName[ACK]",
    u"Contacts.MoveContact[ACK]",
    u"Contacts.MoveToBlackList[ACK]",
    u"Contacts.ChangeContactSetting[ACK]",
    u"Server:MoveToBlackList",
    u"Groups.AddGroup[ACK]",
    u"Groups.ModifyGroup[ACK]",
    u"Groups.RemoveGroup[ACK]",
    u"Groups.ExitGroup[ACK]",
    u"Groups.ChangeGroupOwner[ACK]",
    u"Groups.GetGroupMembers[ACK]",
    u"Groups.AddGroupMember[ACK]",
    u"Groups.ModifyGroupMember[ACK]",
    u"Groups.RemoveGroupMember[ACK]",
    u"Groups.SetGroupManager[ACK]",
    u"Server:ModifyGroup",
    u"Server:RemoveGroup",
    u"Server:AddGroupMember",
    u"Server:ModifyGroupMember",
    u"Server:RemoveGroupMember",
    u"Server:ChangeGroupOwner",
    u"Server:SetGroupManager",
    u"Server:RemoveGroupShareFileComplete",
    u"Rooms.AddRoom[ACK]",
    u"Rooms.ModifyRoom[ACK]",
    u"Rooms.RemoveRoom[ACK]",
    u"Rooms.ExitRoom[ACK]",
    u"Rooms.ChangeRoomOwner[ACK]",
    u"Rooms.GetRoomMembers[ACK]",
    u"Rooms.AddRoomMember[ACK]",
    u"Rooms.ModifyRoomMember[ACK]",
    u"Rooms.RemoveRoomMember[ACK]",
    u"Rooms.SetRoomManager[ACK]",
    u"Server:ModifyRoom",
    u"Server:RemoveRoom",
    u"Server:AddRoomMember",
    u"Server:ModifyRoomMember",
    u"Server:RemoveRoomMember",
    u"Server:ChangeRoomOwner",
    u"Server:SetRoomManager",
    u"Server:RemoveRoomShareFileComplete",
    u"Server:BeginWebVisitorSession",
    u"Server:EndWebVisitorSession",
    u"Server:MessageFromWebVisitor",
    u"WebVisitors.GetRecentWebVisitorMessages[ACK]",
    u"WebVisitors.GetWebVisitorMessages[ACK]",
    u"WebVisitors.ChangeWebVisitorRemarkName[ACK]",
    u"WebVisitors.ChangeWebVisitorRemarkText[ACK]",
    u"WebVisitors.RemoveWebVisitor[ACK]",
    u"AddressList.AddAddrLstCategory[ACK]",
    u"AddressList.AddAddrLstItem[ACK]",
    u"AddressList.ModifyAddrLstCategory[ACK]",
    u"AddressList.ModifyAddrLstItem[ACK]",
    u"AddressList.RemoveAddrLstCategory[ACK]",
    u"AddressList.RemoveAddrLstItem[ACK]",
    u"AddressList.ChangeAddrLstItemCategory[ACK]",
    u"RecentItems.AddRecentItem[ACK]",
    u"RecentItems.RemoveRecentItem[ACK]",
    u"SMS.AddExMobile[ACK]",
    u"Server:ReceivedMessage",
    u"Server:ReceivedMessageReport",
    u"Server:MobileReceivedMessageReport",
    u"Server:CanDownloadSuperObject",
    u"Server:ReceivedShakeWindow",
    u"Server:ReceivedWritingStatus",
    u"Server:ReceivedGroupMessage",
    u"Server:MobileReceivedGroupMessageReport",
    u"Server:CanDownloadGroupSuperObject",
    u"Server:ReceivedRoomMessage",
    u"Server:MobileReceivedRoomMessageReport",
    u"Server:CanDownloadRoomSuperObject",
    u"Server:ReceivedSMS",
    u"Server:ReceivedBackupMsg",
    u"Server:ReceivedGroupBackupMsg",
    u"Server:ReceivedRoomBackupMsg",
    u"Server:ReceivedBackupSMS",
    u"GroupShareFiles.GetGroupShareFiles[ACK]",
    u"GroupShareFiles.RemoveGroupShareFile[ACK]",
    u"RoomShareFiles.GetRoomShareFiles[ACK]",
    u"RoomShareFiles.RemoveRoomShareFile[ACK]",
    u"Server:ReceivedSysMsg",
    u"Server:RemoveSysMsg",
    u"Server:SetUserAgent",
    u"Server:RemoveUserAgent",
    u"Agent.GetAgencyItems[ACK]",
    u"SysMsg.RemoveSysMsg[ACK]",
};

template <class Manager> Manager &Required(Manager *manager)
{
    if (!manager)
        throw Exception(QStringLiteral("the engine's managers are gone"));
    return *manager;
}

// Adds the rows of one area's table; resolve finds the area's object on the
// engine when a command arrives (a reference, or a value made for the fire).
template <class Target, class Resolve>
void Collect(std::vector<TServerCommandRoute> &rows, TServerRoutes<Target> routes, Resolve resolve)
{
    for (const TServerRoute<Target> &route : routes)
        rows.push_back(
            {route.Name, route.HandlerName,
             [handler = route.Handler, resolve](TVelotalkClient &client, const TBTDOC20 &doc) {
                 auto &&target = resolve(client);
                 (target.*handler)(doc);
             }});
}

std::vector<TServerCommandRoute> CollectRoutes()
{
    std::vector<TServerCommandRoute> rows;
    Collect(rows, TLoginSession::Routes(),
            [](TVelotalkClient &client) -> TLoginSession & { return client.LoginSession(); });
    Collect(rows, TCurrentUser::Routes(),
            [](TVelotalkClient &client) -> TCurrentUser & { return client.CurrentUser(); });
    Collect(rows, TChatEvents::Routes(),
            [](TVelotalkClient &client) { return TChatEvents(client.ChatHost()); });
    Collect(rows, TContactEvents::Routes(), [](TVelotalkClient &client) {
        return TContactEvents({Required(client.ContactManager()),
                               Required(client.RecentItemManager()),
                               Required(client.SearchManager()), Required(client.MsgBoxManager()),
                               client.SessionState()});
    });
    Collect(rows, TGroupEvents::Routes(), &TGroupEvents::For);
    Collect(rows, TPresenceEvents::Routes(), &TPresenceEvents::For);
    Collect(rows, TRoomEvents::Routes(), &TRoomEvents::For);
    Collect(rows, TSysMsgEvents::Routes(), &TSysMsgEvents::For);
    Collect(
        rows, TAddressListManager::Routes(),
        [](TVelotalkClient & client) -> auto & { return Required(client.AddressListManager()); });
    Collect(rows, TGroupManager::ShareFileRoutes(),
            [](TVelotalkClient &client) -> TShareFiles<TGroupTraits> & {
                return Required(client.GroupManager());
            });
    Collect(rows, TRoomManager::ShareFileRoutes(),
            [](TVelotalkClient &client) -> TShareFiles<TRoomTraits> & {
                return Required(client.RoomManager());
            });
    Collect(
        rows, TWebVisitorManager::Routes(),
        [](TVelotalkClient & client) -> auto & { return Required(client.WebVisitorManager()); });
    return rows;
}

} // namespace

std::span<const QStringView> TNotifyFromServer::Commands()
{
    return CommandNames;
}

const std::vector<TServerCommandRoute> &TNotifyFromServer::Routes()
{
    static const std::vector<TServerCommandRoute> rows = CollectRoutes();
    return rows;
}

const TServerCommandRoute *TNotifyFromServer::FindRoute(QStringView name)
{
    // Every engine looks up each of its commands as it is made, spelled as
    // the routes spell them: those are found by their exact name, the first
    // route of a name winning; another spelling by a scan.
    static const QHash<QStringView, const TServerCommandRoute *> exact = [] {
        QHash<QStringView, const TServerCommandRoute *> map;
        for (const TServerCommandRoute &route : Routes())
            if (!map.contains(route.Name))
                map.insert(route.Name, &route);
        return map;
    }();
    if (const TServerCommandRoute *route = exact.value(name))
        return route;
    for (const TServerCommandRoute &route : Routes())
        if (route.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &route;
    return nullptr;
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

void TNotifyFromServer::Dispatch(QStringView, const TServerCommandRoute *route,
                                 TBindingEvent *sender)
{
    if (!route)
        return;
    Guarded({CorePackage, Unit, route->HandlerName},
            [&] { route->Handler(Client(), Document(sender)); });
}

void TNotifyFromServer::InstallBindingEvents()
{
    for (QStringView command : CommandNames) {
        const TServerCommandRoute *route = FindRoute(command);
        // Handler and thread flag are set before the name: a worker may fire
        // the command as soon as the name is registered.
        FBindingEvents.push_back(std::make_unique<TBindingEvent>(
            command.toString(),
            [this, command, route](TBindingEvent *sender) { Dispatch(command, route, sender); },
            true));
    }
}

void TNotifyFromServer::UnInstallBindingEvents() noexcept
{
    for (auto &event : FBindingEvents)
        event.reset();
}
