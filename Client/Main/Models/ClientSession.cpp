#include "ClientSession.h"

#include "BTDOC20.h"
#include "ConversationRouter.h"
#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_ChatObjects.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_FileTrans.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Search.h"
#include "VTCore_SessionState.h"
#include "VTCore_ShareFiles.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_Topics.h"
#include "VTCore_WebVisitors.h"
#include "VTMainThread.h"
#include "VTQueuedCall.h"

#include <algorithm>
#include <functional>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ClientSessionUnit, method};
}

qint32 IdOf(const TBindingEvent &event)
{
    return qint32(reinterpret_cast<intptr_t>(event.Data));
}

TChangedIds ReportedIds(const TBindingEvent &event)
{
    TChangedIds ids;
    for (const qint64 id : {qint64(reinterpret_cast<intptr_t>(event.Data)), qint64(event.Value)})
        if (id != 0)
            ids.push_back(id);
    return ids;
}

} // namespace

// The bus subscriptions, one per notice, made once for the session's life.
// Each runs on the main thread and re-emits its notice as a typed signal;
// the order of the table is the order in which they were subscribed.
struct TClientSession::TNotices {
    std::vector<std::unique_ptr<TBindingEvent>> Events;

    void On(const QString &topic, std::function<void(const TBindingEvent &)> notice)
    {
        Events.push_back(std::make_unique<TBindingEvent>(
            topic,
            [notice = std::move(notice)](TBindingEvent *sender) {
                Guarded(Site("TClientSession.Notice"), [&] { notice(*sender); });
            },
            true));
    }
};

TClientSession::TClientSession(TSessionParts parts, QObject *parent)
    : QObject(parent), FParts(std::move(parts)), FEngine(FParts.Engine.get()),
      FConversations(std::make_unique<TConversationRouter>()),
      FNotices(std::make_unique<TNotices>())
{
    namespace T = Topics;
    TNotices &n = *FNotices;
    const auto plain = [this](void (TClientSession::*signal)()) {
        return [this, signal](const TBindingEvent &) { (this->*signal)(); };
    };
    const auto byId = [this](void (TClientSession::*signal)(qint32)) {
        return [this, signal](const TBindingEvent &e) { (this->*signal)(IdOf(e)); };
    };
    const auto byCode = [this](void (TClientSession::*signal)(int)) {
        return [this, signal](const TBindingEvent &e) { (this->*signal)(IdOf(e)); };
    };
    const auto changed = [this](void (TClientSession::*signal)(const TChangedIds &)) {
        return [this, signal](const TBindingEvent &e) { (this->*signal)(ReportedIds(e)); };
    };
    const auto owner = [this](void (TClientSession::*signal)(quintptr)) {
        return [this, signal](const TBindingEvent &e) {
            (this->*signal)(reinterpret_cast<quintptr>(e.Data));
        };
    };
    const auto transfer = [this](void (TClientSession::*signal)(const TFileTransSession *)) {
        return [this, signal](const TBindingEvent &e) {
            (this->*signal)(static_cast<const TFileTransSession *>(e.Data));
        };
    };

    n.On(T::Loging, byCode(&TClientSession::LoginStage));
    n.On(T::ConnectError, plain(&TClientSession::ConnectFailed));
    n.On(T::LoginTimeOut, plain(&TClientSession::LoginTimedOut));
    n.On(T::LoginError, byCode(&TClientSession::LoginFailed));
    n.On(T::RegisterResult,
         [this](const TBindingEvent &e) { emit this->RegisterResult(IdOf(e), e.Value); });
    n.On(T::LoginSuccess, plain(&TClientSession::LoggedIn));
    n.On(T::AfterLogout, plain(&TClientSession::LoggedOut));
    n.On(T::MainCmdDisconnect, plain(&TClientSession::ConnectionLost));
    n.On(T::ForceOffline, plain(&TClientSession::ForcedOffline));

    n.On(T::ChangeUserInfo, plain(&TClientSession::OwnInfoChanged));
    n.On(T::ChangeLoginStatus, plain(&TClientSession::OwnStatusChanged));
    n.On(T::ChangeSignature, plain(&TClientSession::OwnSignatureChanged));
    n.On(T::OtherUserFaceChanged, byId(&TClientSession::FaceChanged));
    n.On(T::RemindMeWhenLogin, byId(&TClientSession::RemindWhenOnline));
    n.On(T::SystemConfigChanged, plain(&TClientSession::SystemConfigChanged));
    n.On(T::GetPwdProtection, plain(&TClientSession::PwdProtectionReceived));
    n.On(T::ValidatePwdProtection, byCode(&TClientSession::PwdProtectionValidated));
    n.On(T::ChangePassword, byCode(&TClientSession::PasswordChanged));
    n.On(T::SetPwdProtection, plain(&TClientSession::PwdProtectionSet));

    const auto removed = [this](void (TClientSession::*signal)(const TChangedIds &)) {
        return
            [this, signal](const TBindingEvent &e) { ReportAfterRemoval(signal, ReportedIds(e)); };
    };

    for (const char *topic :
         {T::AddContact, T::MoveContact, T::MoveToBlackList, T::ChangeContactRemarkName})
        n.On(topic, changed(&TClientSession::ContactsChanged));
    n.On(T::RemoveContact, byId(&TClientSession::ContactRemoving));
    for (const char *topic : {T::RemoveContact, T::RemoveContactGroup})
        n.On(topic, removed(&TClientSession::ContactsChanged));
    n.On(T::OtherUserInfoChanged, changed(&TClientSession::OtherUsersChanged));
    n.On(T::ChangeContactSetting, changed(&TClientSession::ContactsChanged));
    for (const char *topic :
         {T::AddContactGroup, T::ChangeContactGroupName, T::ChangeContactGroupSetting})
        n.On(topic, changed(&TClientSession::ContactGroupsChanged));
    // Told before the manager takes the group out.
    n.On(T::RemoveContactGroup, byId(&TClientSession::ContactGroupRemoving));
    for (const char *topic : {T::AddGroup, T::ModifyGroup, T::JoinGroupSucceed})
        n.On(topic, changed(&TClientSession::GroupsChanged));
    for (const char *topic : {T::RemoveGroup, T::GroupDismiss, T::GroupKickOut})
        n.On(topic, removed(&TClientSession::GroupsChanged));
    for (const char *topic : {T::AddRoom, T::ModifyRoom})
        n.On(topic, changed(&TClientSession::RoomsChanged));
    for (const char *topic : {T::RemoveRoom, T::RoomDismiss, T::RoomKickOut})
        n.On(topic, removed(&TClientSession::RoomsChanged));
    // The node topics are re-emitted with the address list's own notices.
    n.On(T::ModifyAddrLstItem, changed(&TClientSession::AddressListChanged));
    n.On(T::RemoveAddrLstItem, removed(&TClientSession::AddressListChanged));
    // Data is the number's text, not an id: the lists read every number again.
    n.On(T::AddExMobile, [this](const TBindingEvent &e) {
        emit ExMobilesChanged({});
        if (const auto *mobile = static_cast<const QString *>(e.Data))
            emit ExMobileAdded(*mobile);
    });
    n.On(T::ChangeWebVisitorRemarkText, byId(&TClientSession::WebVisitorRemarkChanged));
    n.On(T::ClearWebApps, plain(&TClientSession::WebAppsCleared));
    n.On(T::GetWebApps, plain(&TClientSession::WebAppsLoaded));
    n.On(T::DownloadWebAppImage, plain(&TClientSession::WebAppImageDownloaded));
    n.On(T::RefreshToDoItem, plain(&TClientSession::ToDoItemsChanged));
    for (const char *topic :
         {T::OtherUserLogin, T::OtherUserLogout, T::OtherUserLoginStatusChanged})
        n.On(topic, changed(&TClientSession::PresenceChanged));
    for (const char *topic : {T::OtherUserSignatureChanged, T::OtherUserPhotoChanged})
        n.On(topic, changed(&TClientSession::OtherUsersChanged));
    n.On(T::ChangeLinkDepart, changed(&TClientSession::DepartmentsChanged));

    n.On(T::MsgBoxBeforeChange, plain(&TClientSession::MsgBoxAboutToChange));
    n.On(T::MsgBoxAfterChange, plain(&TClientSession::MsgBoxChanged));
    n.On(T::ReceivedSysMsg, owner(&TClientSession::SystemMessagesReceived));
    n.On(T::RemoveSysMsg, owner(&TClientSession::SystemMessageRemoved));

    n.On(T::SearchUsers_Result, byCode(&TClientSession::SearchUsersAnswered));
    n.On(T::SearchGroups_Result, byCode(&TClientSession::SearchGroupsAnswered));
    n.On(T::GetUserJoinSetting, [this](const TBindingEvent &e) {
        if (const auto *answer = static_cast<const TUserJoinSettingData *>(e.Data))
            emit UserJoinSettingReceived(answer->UserId, answer->JoinSetting,
                                         answer->JoinQuestionText);
    });
    n.On(T::ValidateUserJoinQuestion,
         [this](const TBindingEvent &e) { emit JoinQuestionValidated(IdOf(e), int(e.Value)); });

    n.On(T::DelayStartChat, byId(&TClientSession::DelayedChatReady));
    n.On(T::OpenGroupChatForm, byId(&TClientSession::OpenGroupChatAsked));
    n.On(T::OpenRoomChatForm, byId(&TClientSession::OpenRoomChatAsked));
    n.On(T::ReceivedShakeWindow, byId(&TClientSession::ShakeReceived));
    n.On(T::ReceivedWritingStatus, byId(&TClientSession::WritingStatusReceived));
    // The one-to-one window's notices; the download item and the lost copy
    // are valid while their topics fire.
    n.On(T::ReceivedWritingStatus,
         [this](const TBindingEvent &e) { emit PeerWritingChanged(IdOf(e), e.Value == 1); });
    n.On(T::MobileReceivedMsgReport, byId(&TClientSession::ChatReadElsewhere));
    n.On(T::SuperObjectDownload, [this](const TBindingEvent &e) {
        if (const auto *item = static_cast<const TSuperObjectDownloadItem *>(e.Data))
            emit ChatObjectDownloaded(item->OwnerId, item->MsgId, item->Code, item->LocalFile);
    });
    n.On(T::LossMessage, [this](const TBindingEvent &e) {
        if (const auto *message = static_cast<const TStoredMessage *>(e.Data))
            emit MessageLost(*message);
    });
    n.On(T::StartBlinkUserFace,
         [this](const TBindingEvent &e) { emit UserFaceBlinking(IdOf(e), true); });
    n.On(T::StopBlinkUserFace,
         [this](const TBindingEvent &e) { emit UserFaceBlinking(IdOf(e), false); });
    n.On(T::StopAllBlink, plain(&TClientSession::AllBlinkStopped));

    n.On(T::AVChatRequest,
         [this](const TBindingEvent &e) { emit AVChatRequested(IdOf(e), e.Value == 1); });
    n.On(T::AVChatCancel, byId(&TClientSession::AVChatCancelled));
    n.On(T::AVChatAccept,
         [this](const TBindingEvent &e) { emit AVChatAccepted(IdOf(e), e.Value == 1); });
    n.On(T::AVChatConnect, byId(&TClientSession::AVChatConnected));
    n.On(T::AVChatOpenDevice, byId(&TClientSession::AVChatOpeningDevices));
    n.On(T::AVChatStart, byId(&TClientSession::AVChatStarted));
    n.On(T::RemoteDesktopRequest, byId(&TClientSession::RemoteDesktopRequested));
    n.On(T::RemoteDesktopCancel, byId(&TClientSession::RemoteDesktopCancelled));
    n.On(T::RemoteDesktopAccept,
         [this](const TBindingEvent &e) { emit RemoteDesktopAccepted(IdOf(e), e.Value == 1); });
    n.On(T::RemoteDesktopConnect, byId(&TClientSession::RemoteDesktopConnected));
    n.On(T::RemoteDesktopStart, byId(&TClientSession::RemoteDesktopStarted));
    n.On(T::NewFileTransSession, transfer(&TClientSession::FileTransStarted));
    n.On(T::CompleteFileTransSession, transfer(&TClientSession::FileTransCompleted));
    n.On(T::RefuseFileTransSession, transfer(&TClientSession::FileTransRefused));
    n.On(T::CancelFileTransSession, transfer(&TClientSession::FileTransCancelled));
    n.On(T::RefreshFileTransSession, transfer(&TClientSession::FileTransRefreshed));
    n.On(T::RemoveFileTransSession, transfer(&TClientSession::FileTransRemoved));

    OnListNotices();

    // Received conversation messages reach the open windows through the
    // router from now on.
    if (FEngine)
        FEngine->SetConversationSinks(FConversations.get());

    // The list changes on the main thread (the windows) and on the login's
    // thread (a reload): the signal is always emitted on the main thread.
    if (TNetworkOptions *networks = NetworkOptions())
        networks->SetOnChanged([this] {
            const auto changed = [this] {
                Guarded(Site("TClientSession.NetworkOptionsChanged"),
                        [&] { emit NetworkOptionsChanged(); });
            };
            if (IsMainThread())
                changed();
            else
                PostQueuedCall(this, changed);
        });
}

// The group, room, recent-item and web-visitor lists' notices.
void TClientSession::OnListNotices()
{
    namespace T = Topics;
    TNotices &n = *FNotices;
    using N = TGroupNotice;
    struct TGroupTopic {
        const char *Topic;
        bool Room;
        TGroupNotice Notice;
    };
    static const TGroupTopic groupTopics[] = {
        {T::AddGroupError, false, N::AddError},
        {T::AddGroup, false, N::Added},
        {T::RemoveGroup, false, N::Removed},
        {T::ModifyGroup, false, N::Modified},
        {T::ChangeGroupOwner, false, N::OwnerChanged},
        {T::ModifyGroupMember, false, N::MemberModified},
        {T::JoinGroupSucceed, false, N::Joined},
        {T::GroupKickOut, false, N::KickedOut},
        {T::GroupDismiss, false, N::Dismissed},
        {T::BecomeGroupManager, false, N::ManagerChanged},
        {T::GroupMemberExit, false, N::MemberExited},
        {T::StartBlinkGroup, false, N::BlinkStarted},
        {T::StopBlinkGroup, false, N::BlinkStopped},
        {T::UpdateGroupUnReadMsgNum, false, N::UnreadChanged},
        {T::AddRoomError, true, N::AddError},
        {T::AddRoom, true, N::Added},
        {T::RemoveRoom, true, N::Removed},
        {T::ModifyRoom, true, N::Modified},
        {T::ChangeRoomOwner, true, N::OwnerChanged},
        {T::ModifyRoomMember, true, N::MemberModified},
        {T::RoomKickOut, true, N::KickedOut},
        {T::RoomDismiss, true, N::Dismissed},
        {T::BecomeRoomManager, true, N::ManagerChanged},
        {T::RoomMemberExit, true, N::MemberExited},
        {T::StartBlinkRoom, true, N::BlinkStarted},
        {T::StopBlinkRoom, true, N::BlinkStopped},
        {T::UpdateRoomUnReadMsgNum, true, N::UnreadChanged},
    };
    for (const TGroupTopic &topic : groupTopics)
        n.On(topic.Topic, [this, topic](const TBindingEvent &e) {
            emit GroupNotice(topic.Room, topic.Notice, IdOf(e), e.Value);
        });
    for (const bool room : {false, true}) {
        const Topics::TGroupRoomTopics &side = room ? Topics::RoomTopics : Topics::GroupTopics;
        for (const char *topic : {side.AddMember, side.ModifyMember, side.SetManager})
            n.On(topic, [this, room](const TBindingEvent &e) {
                emit GroupMembersChanged(room, IdOf(e), qint32(e.Value));
            });
        n.On(side.RemoveMember, [this, room](const TBindingEvent &e) {
            emit GroupMemberRemoving(room, IdOf(e), qint32(e.Value));
        });
        n.On(side.AfterGetShareFiles,
             [this, room](const TBindingEvent &e) { emit ShareFilesListed(room, IdOf(e)); });
        // The entry and the jobs are valid while their topics fire.
        n.On(side.RemoveShareFile, [this, room](const TBindingEvent &e) {
            if (const auto *item = static_cast<const TShareFileItem *>(e.Data))
                emit ShareFileRemoving(room, item->GroupId, item->Sid);
        });
        const auto job = [this, room](bool upload, bool added) {
            return [this, room, upload, added](const TBindingEvent &e) {
                const auto *item = static_cast<const TShareFilesJob *>(e.Data);
                if (!item)
                    return;
                if (added)
                    emit ShareJobAdded(room, upload, item->GroupId, item->Sid);
                else
                    emit ShareJobChanged(room, upload, item->GroupId, item->Sid);
            };
        };
        n.On(side.ShareFilesNewUploadItem, job(true, true));
        n.On(side.ShareFilesUploadRefresh, job(true, false));
        n.On(side.ShareFilesNewDownloadItem, job(false, true));
        n.On(side.ShareFilesDownloadRefresh, job(false, false));
        n.On(room ? QStringLiteral("Server:UploadRoomShareFileComplete")
                  : QStringLiteral("Server:UploadGroupShareFileComplete"),
             [this, room](const TBindingEvent &e) {
                 if (const auto *doc = static_cast<const TBTDOC20 *>(e.Data))
                     emit ShareFileUploaded(room, doc->ReadInt32(room ? QStringLiteral("roomid")
                                                                      : QStringLiteral("groupid")));
             });
    }
    // The download item is valid while its topic fires.
    for (const bool room : {false, true}) {
        n.On(room ? T::MobileReceivedRoomMsgReport : T::MobileReceivedGroupMsgReport,
             [this, room](const TBindingEvent &e) { emit GroupReadElsewhere(room, IdOf(e)); });
        n.On(room ? T::RoomSuperObjectDownload : T::GroupSuperObjectDownload,
             [this, room](const TBindingEvent &e) {
                 if (const auto *item = static_cast<const TSuperObjectDownloadItem *>(e.Data))
                     emit GroupObjectDownloaded(room, item->OwnerId, item->MsgId, item->Code,
                                                item->LocalFile);
             });
    }
    n.On(T::AddRecentItem,
         [this](const TBindingEvent &e) { emit RecentItemAdded(IdOf(e), qint64(e.Value)); });
    n.On(T::RemoveRecentItem,
         [this](const TBindingEvent &e) { emit RecentItemRemoved(IdOf(e), qint64(e.Value)); });

    // The visitor topics hand the record or the message, valid while they
    // fire; only its id goes on.
    const auto visitor = [this](void (TClientSession::*signal)(qint32)) {
        return [this, signal](const TBindingEvent &e) {
            if (const auto *record = static_cast<const TWebVisitor *>(e.Data))
                (this->*signal)(record->VisitorId);
        };
    };
    n.On(T::ClearWebVisitorSessions, [this](const TBindingEvent &) { emit WebVisitorsCleared(); });
    n.On(T::BeginWebVisitorSession, visitor(&TClientSession::WebVisitorSessionBegan));
    n.On(T::EndWebVisitorSession, visitor(&TClientSession::WebVisitorSessionEnded));
    n.On(T::RemoveWebVisitor, visitor(&TClientSession::WebVisitorRemoved));
    n.On(T::MessageFormWebVisitor, [this](const TBindingEvent &e) {
        if (const auto *message = static_cast<const TWebVisitorMessage *>(e.Data)) {
            auto item = std::make_shared<TMsgBoxItem_WebVisitorMsg>();
            item->VisitorId = message->VisitorId;
            item->Content = message->Content;
            item->SendTime = message->CreateTime;
            FConversations->Deliver(TConversationKind::WebVisitor, message->VisitorId, item);
            emit WebVisitorMessage(message->VisitorId);
        }
    });
    const auto visitorMessage = [](const TBindingEvent &e) {
        return static_cast<const TWebVisitorMessage *>(e.Data);
    };
    n.On(T::GetRecentWebVisitorMessage, [this, visitorMessage](const TBindingEvent &e) {
        if (const TWebVisitorMessage *message = visitorMessage(e))
            emit WebVisitorRecentMessage(message);
    });
    n.On(T::AfterGetRecentWebVisitorMessages,
         [this](const TBindingEvent &e) { emit WebVisitorRecentMessagesEnd(IdOf(e)); });
    n.On(T::GetWebVisitorMessage, [this, visitorMessage](const TBindingEvent &e) {
        if (const TWebVisitorMessage *message = visitorMessage(e))
            emit WebVisitorHistoryMessage(message, qint32(e.Value));
    });
    n.On(T::AfterGetWebVisitorMessages,
         [this](const TBindingEvent &e) { emit WebVisitorHistoryPageEnd(IdOf(e), int(e.Value)); });
    n.On(T::ChangeWebVisitorRemarkName,
         [this](const TBindingEvent &e) { emit WebVisitorRenamed(IdOf(e)); });
    n.On(T::AddToDoItem, [this](const TBindingEvent &e) { emit ToDoItemAdded(qint64(e.Value)); });
    n.On(T::RemoveToDoItem,
         [this](const TBindingEvent &e) { emit ToDoItemRemoved(qint64(e.Value)); });

    // The address book's topics hand a node (valid while they fire), an id,
    // or a removed category's id with the list of its cards: ids go on.
    using A = TAddrLstNotice;
    const auto node = [this](TAddrLstNotice notice) {
        return [this, notice](const TBindingEvent &e) {
            if (const auto *record = static_cast<const TAddrLstNode *>(e.Data))
                emit AddressListNotice(notice, record->NodeId, {});
        };
    };
    const auto byNodeId = [this](TAddrLstNotice notice) {
        return
            [this, notice](const TBindingEvent &e) { emit AddressListNotice(notice, IdOf(e), {}); };
    };
    n.On(T::AddAddrLstCategory, node(A::CategoryAdded));
    n.On(T::AddAddrLstItem, node(A::ItemAdded));
    n.On(T::ChangeAddrLstItemCategory, node(A::ItemCategoryChanged));
    n.On(T::ModifyAddrLstCategory, byNodeId(A::CategoryModified));
    n.On(T::ModifyAddrLstItem, byNodeId(A::ItemModified));
    n.On(T::RemoveAddrLstItem, byNodeId(A::ItemRemoved));
    n.On(T::RefreshAddrLstStatus, byNodeId(A::StatusRefreshed));
    n.On(T::RemoveAddrLstCategory, [this](const TBindingEvent &e) {
        TChangedIds cards;
        if (const auto *items =
                reinterpret_cast<const TAddrLstNodeList *>(static_cast<intptr_t>(e.Value)))
            for (const TAddrLstNodePtr &card : *items)
                if (card)
                    cards.push_back(card->NodeId);
        emit AddressListNotice(A::CategoryRemoved, IdOf(e), cards);
        ReportAfterRemoval(&TClientSession::AddressListChanged, cards);
    });
    n.On(T::AddAddrLstItem, [this](const TBindingEvent &e) {
        if (const auto *record = static_cast<const TAddrLstNode *>(e.Data))
            emit AddressListChanged({record->NodeId});
    });
}

// A removal is announced while its manager still holds the record, and the
// manager lets it go right after: the removal's change report waits for
// that, so that whoever reads the lists again no longer finds it. What must
// go at once listens to the removal's own notice.
void TClientSession::ReportAfterRemoval(void (TClientSession::*signal)(const TChangedIds &),
                                        const TChangedIds &ids)
{
    PostQueuedCall(this, [this, signal, ids] {
        Guarded(Site("TClientSession.Notice"), [&] { (this->*signal)(ids); });
    });
}

TClientSession::~TClientSession()
{
    if (TNetworkOptions *networks = NetworkOptions())
        networks->SetOnChanged(nullptr);
    if (FEngine && FEngine->ConversationSinks() == FConversations.get())
        FEngine->SetConversationSinks(nullptr);
}

// ---- Managers and parts.

#define VT_SESSION_PART(type, name)                                                                \
    type *TClientSession::name() const                                                             \
    {                                                                                              \
        return FParts.name;                                                                        \
    }
VT_SESSION_PART(TDepartmentManager, Departments)
VT_SESSION_PART(TContactManager, Contacts)
VT_SESSION_PART(TAddressListManager, AddressList)
VT_SESSION_PART(TGroupManager, Groups)
VT_SESSION_PART(TRoomManager, Rooms)
VT_SESSION_PART(TWebVisitorManager, WebVisitors)
VT_SESSION_PART(TWebAppManager, WebApps)
VT_SESSION_PART(TRecentItemManager, RecentItems)
VT_SESSION_PART(TChatManager, Chat)
VT_SESSION_PART(TFileTransManager, FileTrans)
VT_SESSION_PART(TAVChatManager, AVChat)
VT_SESSION_PART(TRemoteDesktopManager, RemoteDesktop)
VT_SESSION_PART(TMsgBoxManager, MsgBox)
VT_SESSION_PART(TUSERDBManager, History)
VT_SESSION_PART(TSearchManager, Search)
VT_SESSION_PART(TAgentItemManager, AgentItems)
VT_SESSION_PART(TToDoItemManager, ToDoItems)
VT_SESSION_PART(TSMSExMobileManager, SMSExMobiles)
VT_SESSION_PART(const TChatNeighbours, ChatNeighbours)
VT_SESSION_PART(TCurrentUser, CurrentUser)
VT_SESSION_PART(TSystemConfig, SystemConfig)
VT_SESSION_PART(TLocalUserManager, LocalUsers)
VT_SESSION_PART(TServerInfo, ServerInfo)
#undef VT_SESSION_PART

qint32 TClientSession::CurrentUserId() const
{
    return FParts.CurrentUser ? FParts.CurrentUser->UserId : 0;
}

qint32 TClientSession::BackupCount(TBackupCounter counter) const
{
    return FParts.State ? FParts.State->BackupCount(counter) : 0;
}

QString TClientSession::UserRoot() const
{
    return FParts.CurrentUser ? FParts.CurrentUser->GetUserRoot() : FUserRoot;
}

TLoginParams TClientSession::LoginParams() const
{
    return FEngine ? FEngine->LoginParams() : TLoginParams();
}

TNetworkOptions *TClientSession::NetworkOptions() const
{
    return FParts.SystemConfig ? &FParts.SystemConfig->NetworkOptions : nullptr;
}

// ---- The session road.

bool TClientSession::Logined() const
{
    return FEngine && FEngine->Logined();
}

bool TClientSession::Logining() const
{
    return FEngine && FEngine->Logining();
}

void TClientSession::Login(const TLoginParams &params)
{
    Guarded(Site("TClientSession.Login"), [&] {
        if (!FEngine || FEngine->Logined() || FEngine->Logining())
            return;
        FEngine->Login(params);
    });
}

void TClientSession::LoginWithStatus(quint8 status)
{
    Guarded(Site("TClientSession.LoginWithStatus"), [&] {
        if (FEngine)
            FEngine->LoginWithStatus(status);
    });
}

void TClientSession::Logout()
{
    Guarded(Site("TClientSession.Logout"), [&] {
        if (FEngine)
            FEngine->Logout();
    });
}

void TClientSession::Relogin()
{
    Guarded(Site("TClientSession.Relogin"), [&] {
        if (!FEngine)
            return;
        FEngine->Logout();
        FEngine->Login(FEngine->LoginParams());
    });
}

void TClientSession::OfferLoginParams(const TLoginParams &params)
{
    Guarded(Site("TClientSession.OfferLoginParams"), [&] { emit LoginParamsOffered(params); });
}

// ---- Users.

TOtherUserPtr TClientSession::FindOtherUser(const QString &key) const
{
    return FEngine ? FEngine->FindOtherUser(key) : nullptr;
}

TOtherUserPtr TClientSession::FindOtherUserByMobile(const QString &mobile) const
{
    return FEngine ? FEngine->FindOtherUserByMobile(mobile) : nullptr;
}

// ---- Requests and session data.

void TClientSession::GetUserInfo(const QString &userIdOrName)
{
    Guarded(Site("TClientSession.GetUserInfo"), [&] {
        if (FEngine)
            FEngine->GetUserInfo(userIdOrName);
    });
}

QString TClientSession::GetAuthAppUrl(const QString &appUrl) const
{
    return Guarded(
        Site("TClientSession.GetAuthAppUrl"),
        [&] { return FEngine ? FEngine->GetAuthAppUrl(appUrl) : QString(); }, QString());
}

QString TClientSession::ForceOfflineDescription() const
{
    return FEngine ? FEngine->ForceOfflineDescription() : QString();
}

QStringList TClientSession::TakeDelayedChats()
{
    if (!FParts.State)
        return {};
    TSessionState &state = *FParts.State;
    const QStringList keys = state.DelayStartChatList();
    state.SetDelayStartChatList({});
    return keys;
}

void TClientSession::AddDelayedChat(const QString &key)
{
    if (!FParts.State)
        return;
    TSessionState &state = *FParts.State;
    QStringList keys = state.DelayStartChatList();
    keys.append(key);
    state.SetDelayStartChatList(keys);
}

std::vector<std::shared_ptr<TMsgBoxItem_System>> TClientSession::TakeSystemItems()
{
    std::vector<std::shared_ptr<TMsgBoxItem_System>> taken;
    TMsgBoxManager *box = MsgBox();
    if (!box)
        return taken;
    TMsgBoxManager::TItemList &queue = box->HandOverList();
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        if (*it && (*it)->Kind == mbkSystem)
            taken.push_back(std::static_pointer_cast<TMsgBoxItem_System>(*it));
    std::erase_if(queue,
                  [](const TMsgBoxItemPtr &item) { return item && item->Kind == mbkSystem; });
    return taken;
}

std::shared_ptr<TFileTransSession>
TClientSession::FindFileTransSession(const TFileTransSession *named) const
{
    TFileTransManager *manager = FileTrans();
    if (!named || !manager)
        return nullptr;
    return manager->FindSessionBySID(named->SID, true);
}

void TClientSession::NotifySystemConfigChanged()
{
    Guarded(Site("TClientSession.NotifySystemConfigChanged"), [&] {
        BindingEventManager().Fire(0, QString::fromLatin1(Topics::SystemConfigChanged), nullptr, 0);
    });
}
