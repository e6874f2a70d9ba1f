#pragma once
// The dispatcher of server commands. The engine fires every document that
// arrives on the main connection on the bus under the document's name; the
// dispatcher holds one subscription per command name it handles and routes
// each to its handler. The names live in one table: an answer is the request's
// name followed by "[ACK]", a push is "Server:" followed by the event.
//
// A row's handler is bound in the table by the code that implements it. The
// subscription of every row exists for the dispatcher's whole life, logged in
// or not (the login answers arrive before the session is up); a row without
// a handler leaves its commands unhandled, like a name nobody subscribes to.

#include "VTCore_BindingEvents.h"

#include <QStringView>
#include <array>
#include <memory>

class TBTDOC20;
class TNotifyFromServer;
class TVelotalkClient;

struct TServerCommandRoute {
    // Runs on the main thread inside the fire; the sender's Data is the
    // received document (valid only until the handler returns), its Value the
    // frame's sequence number.
    using THandler = void (TNotifyFromServer::*)(TBindingEvent *sender);

    QStringView Name;        // the command name, as the server spells it
    const char *HandlerName; // "TNotifyFromServer.<handler>", for the error report
    THandler Handler;        // null until the handler is built
};

class TNotifyFromServer
{
public:
    static constexpr int CommandCount = 119;
    using TRouteTable = std::array<TServerCommandRoute, CommandCount>;

    // The rows in registration order.
    static const TRouteTable &Routes();

    // Registers every command name of the table. client is the engine the
    // handlers work on (null only in tests of the registration itself).
    explicit TNotifyFromServer(TVelotalkClient *client);
    // Unregisters them: no handler of this object runs afterwards.
    virtual ~TNotifyFromServer();
    TNotifyFromServer(const TNotifyFromServer &) = delete;
    TNotifyFromServer &operator=(const TNotifyFromServer &) = delete;

    // The engine; raises when there is none.
    TVelotalkClient &Client() const;
    // The document a handler was fired with; raises when there is none.
    static const TBTDOC20 &Document(const TBindingEvent *sender);

protected:
    // Runs the row's handler when it is bound. Whatever the handler raises is
    // reported under the handler's name and goes no further; what it did
    // before the failing step stays done.
    virtual void Dispatch(const TServerCommandRoute &route, TBindingEvent *sender);

public:
    // ---- Handlers. Each event's code declares its handlers here and binds
    // them in the table (which needs them public); their bodies live with
    // that code. Only Dispatch calls them.

    // Login and logout (VTCore_Login.cpp).
    void OnCreateSafeSessionAckExecute(TBindingEvent *sender);
    void OnLoginAckExecute(TBindingEvent *sender);
    void OnLogoutAckExecute(TBindingEvent *sender);
    void OnServer_ForceOfflineExecute(TBindingEvent *sender);
    // The current user's requests (VTCore_CurrentUser.cpp).
    void OnChangeUserInfoAckExecute(TBindingEvent *sender);
    void OnChangeSignatureAckExecute(TBindingEvent *sender);
    void OnUpdateUserJoinSettingAckExecute(TBindingEvent *sender);
    void OnGetPwdProtectionAckExecute(TBindingEvent *sender);
    void OnSetPwdProtectionAckExecute(TBindingEvent *sender);
    void OnValidatePwdProtectionAckExecute(TBindingEvent *sender);
    void OnChangePasswordAckExecute(TBindingEvent *sender);
    void OnChangeLinkDepartAckExecute(TBindingEvent *sender);
    // Chat and SMS messages (VTCore_ChatEvents.cpp).
    void OnServer_ReceivedMessageExecute(TBindingEvent *sender);
    void OnServer_ReceivedMessageReportExecute(TBindingEvent *sender);
    void OnServer_MobileReceivedMessageReportExecute(TBindingEvent *sender);
    void OnServer_CanDownloadSuperObjectExecute(TBindingEvent *sender);
    void OnServer_ReceivedShakeWindowExecute(TBindingEvent *sender);
    void OnServer_ReceivedWritingStatusExecute(TBindingEvent *sender);
    void OnServer_ReceivedGroupMessageExecute(TBindingEvent *sender);
    void OnServer_MobileReceivedGroupMessageReportExecute(TBindingEvent *sender);
    void OnServer_ReceivedRoomMessageExecute(TBindingEvent *sender);
    void OnServer_MobileReceivedRoomMessageReportExecute(TBindingEvent *sender);
    void OnServer_ReceivedSMSExecute(TBindingEvent *sender);
    void OnServer_ReceivedBackupMsgExecute(TBindingEvent *sender);
    void OnServer_ReceivedGroupBackupMsgExecute(TBindingEvent *sender);
    void OnServer_ReceivedRoomBackupMsgExecute(TBindingEvent *sender);
    void OnServer_ReceivedBackupSMSExecute(TBindingEvent *sender);
    // Contacts, searches, recent items and join requests (VTCore_ContactEvents.cpp).
    void OnAddContactAckExecute(TBindingEvent *sender);
    void OnAddContactGroupAckExecute(TBindingEvent *sender);
    void OnChangeContactGroupNameAckExecute(TBindingEvent *sender);
    void OnChangeContactGroupSettingAckExecute(TBindingEvent *sender);
    void OnChangeContactRemarkNameAckExecute(TBindingEvent *sender);
    void OnChangeContactSettingAckExecute(TBindingEvent *sender);
    void OnMoveContactAckExecute(TBindingEvent *sender);
    void OnMoveToBlackListAckExecute(TBindingEvent *sender);
    void OnRemoveContactAckExecute(TBindingEvent *sender);
    void OnRemoveContactGroupAckExecute(TBindingEvent *sender);
    void OnServer_MoveToBlackList(TBindingEvent *sender);
    void OnServer_ReceivedJoinRequestExecute(TBindingEvent *sender);
    void OnServer_ReceivedJoinResponseExecute(TBindingEvent *sender);
    void OnSearchUsersAckExecute(TBindingEvent *sender);
    void OnSearchGroupsAckExecute(TBindingEvent *sender);
    void OnAddRecentItemAckExecute(TBindingEvent *sender);
    void OnRemoveRecentItemAckExecute(TBindingEvent *sender);

private:
    void InstallBindingEvents();
    void UnInstallBindingEvents() noexcept;

    TVelotalkClient *const FClient;
    // One per row, in the table's order.
    std::array<std::unique_ptr<TBindingEvent>, CommandCount> FBindingEvents;
};

// Commands that managers subscribe to themselves instead of going through the
// dispatcher. The bus compares names without regard to case, so the mixed
// "[Ack]" of the offline-files answer still meets the server's "[ACK]".
namespace ManagerCommands
{

inline constexpr std::array<QStringView, 1> AgentItem{
    u"Agent.RemoveUserAgentItem[ACK]",
};

inline constexpr std::array<QStringView, 7> RemoteDesktop{
    u"Server:RemoteDesktopRequest",     u"Server:RemoteDesktopAccept",
    u"Server:RemoteDesktopCancel",      u"Server:RemoteDesktopP2PRequest",
    u"Server:RemoteDesktopP2PResponse", u"Server:RemoteDesktopStart",
    u"Server:RemoteDesktopStartAck",
};

inline constexpr std::array<QStringView, 11> FileTrans{
    u"Server:SendFile",
    u"Server:PrepareAcceptFile",
    u"Server:AcceptFile",
    u"Server:CancelFile",
    u"Server:FileTransP2PRequest",
    u"Server:FileTransP2PResponse",
    u"Server:TransmitFilesRequest",
    u"Server:TransmitFilesResponse",
    u"Server:FileTransSessionComplete",
    u"FileTrans.GetOfflineFiles[Ack]",
    u"Server:UploadOfflineFilesComplete",
};

inline constexpr std::array<QStringView, 9> AVChat{
    u"Server:AVChatRequest",    u"Server:AVChatAccept",      u"Server:AVChatCancel",
    u"Server:AVChatP2PRequest", u"Server:AVChatP2PResponse", u"Server:AVChatStart",
    u"Server:AVChatStartAck",   u"Server:AVChatOpenDevice",  u"Server:AVChatOpenDeviceAck",
};

inline constexpr std::array<QStringView, 1> WebApp{
    u"WebApps.GetUserWebApps[ACK]",
};

inline constexpr std::array<QStringView, 7> AddressList{
    u"AddressList.AddAddrLstCategory[ACK]",        u"AddressList.AddAddrLstItem[ACK]",
    u"AddressList.ModifyAddrLstCategory[ACK]",     u"AddressList.ModifyAddrLstItem[ACK]",
    u"AddressList.RemoveAddrLstCategory[ACK]",     u"AddressList.RemoveAddrLstItem[ACK]",
    u"AddressList.ChangeAddrLstItemCategory[ACK]",
};

} // namespace ManagerCommands
