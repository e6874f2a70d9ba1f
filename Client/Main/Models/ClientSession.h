#pragma once
// The one object every window of the program is given by reference: what a
// window may use of the engine (its managers, the own user, the options, the
// remembered logins), the login and the logout, and the engine's
// notifications as typed signals. The session subscribes to the event bus
// once; windows connect to its signals and never spell a topic.
//
// A session is built from its parts (SessionParts.h): the program's over its
// engine (EngineSession.h), a window test's over managers of its own. A
// session made without parts (tests of windows that need none) has no
// managers, logs nobody in and emits only what a test emits on it.
//
// Main thread only.

#include "SessionParts.h"
#include "VTCore_LoginParams.h"
#include "VTCore_OtherUser.h"
#include "VTCore_StoredMessages.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The managers and the engine's parts come declared with SessionParts.h.
class TFileTransSession;
class TMsgBoxItem_System;
class TNetworkOptions;
class TWebVisitorMessage;
class TConversationRouter;
enum class TBackupCounter;

inline constexpr const char *ClientSessionUnit = "ClientSession";

// What happened to a group or a room, as the group and room lists follow it.
enum class TGroupNotice {
    AddError, // id: the create answer's error code
    Added,
    Removed, // before the manager drops the record
    Modified,
    OwnerChanged,   // value: the old owner
    MemberModified, // value: the member, or 0
    Joined,         // value: the user who joined
    KickedOut,
    Dismissed,
    ManagerChanged, // value: 1 made manager, 0 no longer
    MemberExited,   // value: the member who left
    BlinkStarted,
    BlinkStopped,
    UnreadChanged,
};

// Ids a change report names (a record's id, and a second one where the
// report has it); empty when any record may have changed.
using TChangedIds = QList<qint64>;

// Start-up settings the list windows read.
struct TListSettings {
    // The office system's pages of pending and of finished to-do items.
    QString ToDoItemsURL;
    QString DoneItemsURL;
    bool GroupToDoItemsByCategory = false;
    // The organisation's application that gets "?loginid=" instead of the
    // sign-on; empty: none.
    QString WebAppHandOffName;
};

// What happened to the address book, as its view follows it.
enum class TAddrLstNotice {
    CategoryAdded,
    ItemAdded,
    CategoryModified,
    ItemModified,
    CategoryRemoved, // before the manager moves the category's cards out
    ItemRemoved,     // before the manager drops the card
    ItemCategoryChanged,
    StatusRefreshed,
};

class TClientSession : public QObject
{
    Q_OBJECT

public:
    // Every part outlives the session; without parts, a session of nothing
    // (no engine, no managers). Over the program's engine: MakeEngineSession.
    explicit TClientSession(TSessionParts parts = {}, QObject *parent = nullptr);
    ~TClientSession() override;
    TClientSession(const TClientSession &) = delete;
    TClientSession &operator=(const TClientSession &) = delete;

    bool HasEngine() const { return FParts.Engine != nullptr; }

    // ---- The managers; null without an engine.
    TDepartmentManager *Departments() const;
    TContactManager *Contacts() const;
    TAddressListManager *AddressList() const;
    TGroupManager *Groups() const;
    TRoomManager *Rooms() const;
    TWebVisitorManager *WebVisitors() const;
    TWebAppManager *WebApps() const;
    TRecentItemManager *RecentItems() const;
    TChatManager *Chat() const;
    TFileTransManager *FileTrans() const;
    TAVChatManager *AVChat() const;
    TRemoteDesktopManager *RemoteDesktop() const;
    TMsgBoxManager *MsgBox() const;
    TUSERDBManager *History() const;
    TSearchManager *Search() const;
    TAgentItemManager *AgentItems() const;
    TToDoItemManager *ToDoItems() const;
    TSMSExMobileManager *SMSExMobiles() const;
    // The managers beside the chat, as message-box items read them.
    const TChatNeighbours *ChatNeighbours() const;

    // ---- The engine's parts windows read; null without an engine.
    TCurrentUser *CurrentUser() const;
    qint32 CurrentUserId() const;
    TSystemConfig *SystemConfig() const;
    TLocalUserManager *LocalUsers() const;
    TServerInfo *ServerInfo() const;
    // The parameters of the last login (reconnection logs in with them).
    TLoginParams LoginParams() const;
    // The server list (it hands out copies); null without an engine.
    TNetworkOptions *NetworkOptions() const;

    // Where received conversation messages go: the open conversation windows
    // register here.
    TConversationRouter &Conversations() const { return *FConversations; }

    // ---- The session road.
    bool Logined() const;
    bool Logining() const;
    // Starts a login with these parameters (kept for reconnection); nothing
    // while logged in or logging in.
    void Login(const TLoginParams &params);
    // Logs in again with the parameters kept, at another status.
    void LoginWithStatus(quint8 status);
    void Logout();
    // One reconnection attempt: logs out, then in again with the parameters
    // kept.
    void Relogin();
    // Hands the login window what another window learnt for the next login
    // (a new account's id from the registration page); nothing logs in.
    void OfferLoginParams(const TLoginParams &params);

    // ---- Users known to the session: contacts first, then the
    // organisation, then group and discussion-group members; the first hit
    // wins. None without an engine or for an empty key.
    // By decimal id or login name.
    TOtherUserPtr FindOtherUser(const QString &key) const;
    TOtherUserPtr FindOtherUserByMobile(const QString &mobile) const;

    // ---- Requests and session data.
    // "Users.GetUserInfo" for a decimal id or a login name.
    void GetUserInfo(const QString &userIdOrName);
    // The address that opens a web application logged in; empty on failure.
    QString GetAuthAppUrl(const QString &appUrl) const;
    // The reason the server gave for the last forced log-off.
    QString ForceOfflineDescription() const;
    // Chats asked for before the login (the "-chat" switch) or for users not
    // known yet; taking empties the list.
    QStringList TakeDelayedChats();
    void AddDelayedChat(const QString &key);
    // The system messages received since the last take, oldest first; they
    // leave the engine's hand-over list.
    std::vector<std::shared_ptr<TMsgBoxItem_System>> TakeSystemItems();
    // The file-transfer session a notice named, as its manager shares it.
    std::shared_ptr<TFileTransSession> FindFileTransSession(const TFileTransSession *named) const;
    // Announces options a window has just saved: fires the engine's topic,
    // which every session re-emits as SystemConfigChanged.
    void NotifySystemConfigChanged();
    // The user's own folder (ends with '/'): the current user's, else the one
    // SetUserRoot gave (a session without an engine: tests, the gallery).
    QString UserRoot() const;
    void SetUserRoot(const QString &root) { FUserRoot = root; }
    // The start-up settings of the list windows, handed over by the
    // composition root.
    const TListSettings &ListSettings() const { return FListSettings; }
    void SetListSettings(const TListSettings &settings) { FListSettings = settings; }
    // The roaming-history rows still to arrive for the last request of the
    // counter's kind (0: none, or no engine).
    qint32 BackupCount(TBackupCounter counter) const;

signals:
    // ---- The login road.
    void LoginStage(int stage);
    void ConnectFailed();
    void LoginTimedOut();
    void LoginFailed(int code);
    void RegisterResult(int code, qint64 userId);
    // The server accepted the login and the managers hold its data.
    void LoggedIn();
    void LoggedOut();
    void ConnectionLost();
    void ForcedOffline();
    // What OfferLoginParams handed over, for the login window's boxes.
    void LoginParamsOffered(const TLoginParams &params);

    // ---- The own user and the options.
    void OwnInfoChanged();
    void OwnStatusChanged();
    void OwnSignatureChanged();
    // The options were saved (NotifySystemConfigChanged).
    void SystemConfigChanged();
    void FaceChanged(qint32 userId);
    void RemindWhenOnline(qint32 userId);
    // The server list changed (an edit of a list window, a reload); every
    // open list reads it again.
    void NetworkOptionsChanged();
    // The answers of the own account's password and protection requests:
    // the current user holds the questions fetched; result 0 passed;
    // code 0 changed, 10 wrong old password. A failed set sends nothing.
    void PwdProtectionReceived();
    void PwdProtectionValidated(int result);
    void PasswordChanged(int code);
    void PwdProtectionSet();

    // ---- Lists. A report that follows a removal (of a contact, a contact
    // group, a group or a room, an address-list card or category) comes
    // once the manager has let the record go, on a later turn of the event
    // loop; the removal's own notice (ContactRemoving, GroupNotice, ...)
    // comes first, while the manager still holds it.
    void ContactsChanged(const TChangedIds &ids);
    // A contact is being removed; the manager still lists it.
    void ContactRemoving(qint32 userId);
    // A contact group was added, renamed or given other settings.
    void ContactGroupsChanged(const TChangedIds &groupIds);
    // A contact group is being removed; the manager may still list it.
    void ContactGroupRemoving(qint32 groupId);
    void OtherUsersChanged(const TChangedIds &ids);
    void GroupsChanged(const TChangedIds &ids);
    void RoomsChanged(const TChangedIds &ids);
    void AddressListChanged(const TChangedIds &ids);
    void ExMobilesChanged(const TChangedIds &ids);
    // A number was put first among the extra mobile numbers (added or
    // touched); the number arrives whole, leading zeros kept.
    void ExMobileAdded(const QString &mobile);
    void WebVisitorRemarkChanged(qint32 visitorId);
    void WebAppsCleared();
    void WebAppsLoaded();
    void WebAppImageDownloaded();
    void ToDoItemsChanged();
    // Emitted by whoever learns the mail box count.
    void MailBoxCount(int count);
    // Other users logged in or out or changed a status (desktop, phone or
    // third client).
    void PresenceChanged(const TChangedIds &userIds);
    // The own user's linked department changed (its new id named, unless 0).
    void DepartmentsChanged(const TChangedIds &departIds);

    // ---- The message box.
    void MsgBoxAboutToChange();
    void MsgBoxChanged();
    // owner: the key a notice's window is kept by.
    void SystemMessagesReceived(quintptr owner);
    void SystemMessageRemoved(quintptr owner);

    // ---- Searches and contact requests; the search manager holds the
    // results while the signal runs and after it.
    void SearchUsersAnswered(int code);
    void SearchGroupsAnswered(int code);
    // How userId lets others add him (0 anyone, 1 nobody, 2 confirm, 3
    // question).
    void UserJoinSettingReceived(qint32 userId, int joinSetting, const QString &question);
    // result 0: the answer to userId's question was right.
    void JoinQuestionValidated(qint32 userId, int result);

    // ---- Conversations.
    // Emitted by whoever asks for a chat outside the windows (another
    // program of the user).
    void OpenChatAsked(qint32 userId);
    void DelayedChatReady(qint32 userId);
    void OpenGroupChatAsked(qint32 groupId);
    void OpenRoomChatAsked(qint32 roomId);
    void ShakeReceived(qint32 userId);
    void WritingStatusReceived(qint32 userId);
    // A user's face starts or stops blinking (messages wait unread).
    void UserFaceBlinking(qint32 userId, bool blinking);
    void AllBlinkStopped();
    // Emitted by the SMS windows when the server refuses a message.
    void SMSFailed(int code);
    // Emitted by the conversation window whose font picker changed the
    // stored chat font; the other windows take it.
    void ChatFontChanged(QObject *window);

    // ---- Calls, remote desktop and file transfer.
    void AVChatRequested(qint32 userId, bool voice);
    void AVChatCancelled(qint32 userId);
    void RemoteDesktopRequested(qint32 userId);
    void RemoteDesktopCancelled(qint32 userId);
    // session: valid only while the signal runs.
    void FileTransStarted(const TFileTransSession *session);
    void FileTransCompleted(const TFileTransSession *session);
    void FileTransRefused(const TFileTransSession *session);
    void FileTransCancelled(const TFileTransSession *session);
    // Progress or state of a session changed (also for the others' windows).
    void FileTransRefreshed(const TFileTransSession *session);
    // The session leaves the manager's list: the pointer only names it.
    void FileTransRemoved(const TFileTransSession *session);
    // Emitted by the device dialog once it saved a new choice of devices.
    void DevicesChanged();
    // A call's set-up with userId: the peer answered our offer, the
    // peer-to-peer set-up began, the devices are opening, the call runs.
    void AVChatAccepted(qint32 userId, bool accepted);
    void AVChatConnected(qint32 userId);
    void AVChatOpeningDevices(qint32 userId);
    void AVChatStarted(qint32 userId);
    // A remote-assistance session's set-up with userId: the peer answered
    // our request, the peer-to-peer set-up began, the session runs.
    void RemoteDesktopAccepted(qint32 userId, bool accepted);
    void RemoteDesktopConnected(qint32 userId);
    void RemoteDesktopStarted(qint32 userId);

    // ---- Group, room, recent-item and web-visitor lists.
    void GroupNotice(bool room, TGroupNotice notice, qint32 id, qint64 value);
    // itemType: 1 contact, 2 group, 3 room; the removal comes before the
    // manager drops the item.
    void RecentItemAdded(int itemType, qint64 id);
    void RecentItemRemoved(int itemType, qint64 id);
    // Before the visitor manager replaces its list at a login.
    void WebVisitorsCleared();
    // Also after every message a visitor writes.
    void WebVisitorSessionBegan(qint32 visitorId);
    void WebVisitorSessionEnded(qint32 visitorId);
    void WebVisitorMessage(qint32 visitorId);
    void WebVisitorRenamed(qint32 visitorId);
    // Before the manager frees the visitor.
    void WebVisitorRemoved(qint32 visitorId);
    // The answers to a visitor's recent messages and to a history page:
    // each message (valid only while the signal runs; maxPageIndex: the
    // highest page the server has), then the end of the answer for the
    // visitor that asked, also when it held no message. A visitor's new
    // message goes to the visitor's open window through the conversation
    // router (kind WebVisitor).
    void WebVisitorRecentMessage(const TWebVisitorMessage *message);
    void WebVisitorRecentMessagesEnd(qint32 visitorId);
    void WebVisitorHistoryMessage(const TWebVisitorMessage *message, qint32 maxPageIndex);
    void WebVisitorHistoryPageEnd(qint32 visitorId, int count);
    // A group's or a room's members changed: memberId joined, changed or was
    // made (or unmade) a manager; 0 when the whole list came.
    void GroupMembersChanged(bool room, qint32 id, qint32 memberId);
    // memberId is leaving the group or room; the manager still lists him.
    void GroupMemberRemoving(bool room, qint32 id, qint32 memberId);
    // The shelf of shared files of a group or a room was listed anew.
    void ShareFilesListed(bool room, qint32 id);
    // The shelf's entry sid of id is being removed; the manager still
    // lists it.
    void ShareFileRemoving(bool room, qint32 id, const QString &sid);
    // A job of the shelf of id was queued (upload: an upload, else a
    // download), or it moved on, completed or failed.
    void ShareJobAdded(bool room, bool upload, qint32 id, const QString &sid);
    void ShareJobChanged(bool room, bool upload, qint32 id, const QString &sid);
    // The server tells that a member finished an upload to the shelf of id.
    void ShareFileUploaded(bool room, qint32 id);
    // The open window's messages of a group or a room were read on the
    // user's mobile client.
    void GroupReadElsewhere(bool room, qint32 id);
    // A picture or file of a group's or a room's message is on disk now.
    void GroupObjectDownloaded(bool room, qint32 id, const QString &msgId, const QString &code,
                               const QString &file);
    // ---- The one-to-one windows' peers.
    void PeerWritingChanged(qint32 userId, bool writing);
    // The open window's messages of userId were read on the user's mobile
    // client.
    void ChatReadElsewhere(qint32 userId);
    // A picture or file of userId's message is on disk now.
    void ChatObjectDownloaded(qint32 userId, const QString &msgId, const QString &code,
                              const QString &file);
    // A sent message got no receipt in time; valid only while the signal
    // runs.
    void MessageLost(const TStoredMessage &message);

    // ---- To-do items: the item's whole 64-bit sid.
    void ToDoItemAdded(qint64 sid);
    void ToDoItemRemoved(qint64 sid);
    // ---- The address list. id: the category's or the card's; cardIds: the
    // cards of a removed category, its sub-categories' included.
    void AddressListNotice(TAddrLstNotice notice, qint32 id, const TChangedIds &cardIds);

private:
    void OnListNotices();
    void ReportAfterRemoval(void (TClientSession::*signal)(const TChangedIds &),
                            const TChangedIds &ids);

    struct TNotices;

    TSessionParts FParts;
    ISessionEngine *FEngine; // FParts.Engine
    std::unique_ptr<TConversationRouter> FConversations;
    std::unique_ptr<TNotices> FNotices;
    QString FUserRoot;
    TListSettings FListSettings;
};
