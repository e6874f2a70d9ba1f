#pragma once
// Unit VTCore_VelotalkClient: the one engine object of the client. It owns
// the main server connection, the dispatcher of server commands, the
// session's data holders and options, and the feature managers, plus a hidden
// window on the main thread for its timers and deferred teardowns. Every
// request leaves through SendMainCmdData; every frame the server sends is
// fired on the bus under its document's name.
//
// One engine exists per process (the bus and the block-transfer cancel flag
// are process-wide). The managers see it only through Session() and the
// roles it hands them; nothing outside the engine calls VelotalkClient().
// Create, use and destroy it on the main thread unless a method says
// otherwise.

// Seen only where the engine is linked: a window library that reaches this
// header by a relative path stops here.
#ifndef VT_SEES_ENGINE
#error "the engine is linked only below the windows; a window takes the client session"
#endif

#include "VTCore_CurrentUser.h"
#include "VTCore_EngineSession.h"
#include "VTCore_OtherUser.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SessionState.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

class TAddressListManager;
class TAgentItemManager;
class TBTDOC20;
class TChatManager;
struct TChatEventHost;
class TContactManager;
class TDelayDownItemList;
class TDepartmentManager;
class TEngineFileTransHost;
class TFileTransManager;
class TAVChatManager;
class TRemoteDesktopManager;
class TEngineAVChatHost;
class TGroupManager;
class THiddenWindow;
enum class TEngineEvent;
class TLocalUserManager;
class TLoginParams;
class TLoginSession;
class TMsgBoxManager;
class TNotifyFromServer;
class TRecentItemManager;
class TRoomManager;
class TSMSExMobileManager;
class TSearchManager;
class TServerInfo;
class TSystemConfig;
class TTCPClient;
class TToDoItemManager;
class TUSERDBManager;
class TWebAppManager;
class TWebVisitorManager;
struct TTCPRecvData;

inline constexpr const char *VTCore_VelotalkClientUnit = "VTCore_VelotalkClient";

class TVelotalkClient : public ICurrentUserOwner
{
public:
    // The interval of the hidden window's timers.
    static constexpr int TimerInterval = 1000;

    // Builds everything in order (see the members below). Raises when an
    // engine already exists in this process.
    TVelotalkClient();
    // Logs out, then frees everything.
    ~TVelotalkClient() override;
    TVelotalkClient(const TVelotalkClient &) = delete;
    TVelotalkClient &operator=(const TVelotalkClient &) = delete;

    // ---- Parts.
    THiddenWindow &Handle() const { return *FHandle; }
    TTCPClient &MainCmdClient() const { return *FMainCmdClient; }
    TNotifyFromServer &NotifyFromServer() const { return *FNotifyFromServer; }
    TLoginParams &LoginParams() const { return *FLoginParams; }
    TServerInfo &ServerInfo() const { return *FServerInfo; }
    TCurrentUser &CurrentUser() const { return *FCurrentUser; }
    TLocalUserManager &LocalUserManager() const override { return *FLocalUserManager; }
    TSystemConfig &SystemConfig() const { return *FSystemConfig; }
    // The session road: login thread, login answers, logout.
    TLoginSession &LoginSession() const { return *FLoginSession; }

    // ---- Managers; null before they are built and after they are freed.
    TDepartmentManager *DepartmentManager() const { return FDepartmentManager.get(); }
    TContactManager *ContactManager() const { return FContactManager.get(); }
    TAddressListManager *AddressListManager() const { return FAddressListManager.get(); }
    TGroupManager *GroupManager() const { return FGroupManager.get(); }
    TRoomManager *RoomManager() const { return FRoomManager.get(); }
    TWebVisitorManager *WebVisitorManager() const { return FWebVisitorManager.get(); }
    TWebAppManager *WebAppManager() const { return FWebAppManager.get(); }
    TRecentItemManager *RecentItemManager() const { return FRecentItemManager.get(); }
    TChatManager *ChatManager() const { return FChatManager.get(); }
    TFileTransManager *FileTransManager() const { return FFileTransManager.get(); }
    // None while no device library is bound.
    TAVChatManager *AVChatManager() const { return FAVChatManager.get(); }
    TRemoteDesktopManager *RemoteDesktopManager() const { return FRemoteDesktopManager.get(); }
    TMsgBoxManager *MsgBoxManager() const { return FMsgBoxManager.get(); }
    // The history database; open from login to logout.
    TUSERDBManager *USERDBManager() const { return FUSERDBManager.get(); }
    // Readies the history's database engine in the background, so that the
    // first login does not wait for it to load (the program calls it once
    // its first window has painted).
    void PrepareHistory();
    TSearchManager *SearchManager() const { return FSearchManager.get(); }
    TAgentItemManager *AgentItemManager() const { return FAgentItemManager.get(); }
    TToDoItemManager *ToDoItemManager() const { return FToDoItemManager.get(); }
    TSMSExMobileManager *SMSExMobileManager() const { return FSMSExMobileManager.get(); }
    // The engine as the managers see it.
    TEngineSession &Session() override { return FSession; }
    // What the message events work on.
    TChatEventHost ChatHost();
    // The managers beside the chat, as the chat manager, the message box and
    // the message events see them. The engine installs its own; a test that
    // builds its own managers installs those (and empty ones before freeing
    // them). Main thread.
    const TChatNeighbours &ChatNeighbours() const { return FChatNeighbours; }
    void SetChatNeighbours(const TChatNeighbours &neighbours) { FChatNeighbours = neighbours; }
    // The open conversation windows that take received messages; not owned.
    // Null (the default): no window is open and every message goes to the
    // message box. Whoever sets it clears it before the sinks go. Main thread.
    IConversationSinks *ConversationSinks() const { return FConversationSinks; }
    void SetConversationSinks(IConversationSinks *sinks) { FConversationSinks = sinks; }

    // ---- Session state. Read from any thread; the login road sets it.
    bool Logined() const { return FLogined.load(std::memory_order_acquire); }
    bool Logining() const { return FLogining.load(std::memory_order_acquire); }
    // Pushes are taken from the accepted login on (the login answer's
    // handler sets Logined) until the log-off or a forced log-off.
    void SetLogined(bool value)
    {
        FLogined.store(value, std::memory_order_release);
        FPushesAccepted.store(value, std::memory_order_release);
    }
    // The server ended the session: its later pushes are dropped.
    void RefusePushes() { FPushesAccepted.store(false, std::memory_order_release); }
    bool PushesAccepted() const { return FPushesAccepted.load(std::memory_order_acquire); }
    void SetLogining(bool value) { FLogining.store(value, std::memory_order_release); }

    // Starts a login with LoginParams on a thread of its own; nothing while
    // logged in or logging in. Main thread.
    void Login();
    // Login with LoginParams' status set to status first.
    void LoginWithStatus(quint8 status) override;
    // Ends the session: stops the timers and the login, cancels block
    // transfers and, when a user is logged in, tells the server, closes the
    // main connection and leaves the logged-in state. Main thread.
    void Logout() override;
    // The first requests and the timers after a login; main thread.
    void AfterLoginSuccess();

    // Hooks of the login road. ResetSessionCounters runs at every login and
    // logout (Logout calls it itself): a back-up push that was lost must not
    // stop later history requests. OnLoginSucceededFor runs when a login
    // answer succeeds: a different user than the previous session's does not
    // inherit its black-listing.
    void ResetSessionCounters();
    void OnLoginSucceededFor(qint32 userId);

    // ---- Main connection.
    // Sends one command document as one data frame; any thread. The caller
    // keeps the document. compress wraps it in the zlib "encryptdata"
    // document; no caller does.
    void SendMainCmdData(const TBTDOC20 &document, bool compress = false);

    // ---- Delayed downloads (timer 2 drains them): one queued item per user;
    // a user queued again merges into its item. Emptied at each login.
    void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                   const QString &photoFile);
    void ClearDelayDownItemList();
    TDelayDownItemList &DelayDownItemList() const { return *FDelayDownItemList; }
    // Timer 2, from the end of a login to logout: one queued user per tick.
    void OpenDelayDownTimer();
    void CloseDelayDownloadfilesTimer();
    void OnDelayDownTimer();
    // The tick of timer 2 (ms); tests shorten it before logging in.
    int DelayDownInterval = TimerInterval;

    // ---- Picture downloads: queued on the face or photo thread while logged
    // in (any thread); nothing otherwise.
    void DownloadFaceFile(qint32 userId, const QString &fileName);
    void DownloadPhotoFile(qint32 userId, const QString &fileName);
    // The time-outs of every picture transfer; tests shorten them before
    // logging in.
    TPictureTransferSettings PictureTransfers;
    TFaceCopies FaceCopies() const override;
    TPictureTransferSettings PictureTransferSettings() const override { return PictureTransfers; }

    // ---- Lookups (VTCore_UserLookup.cpp); main thread. The record of another
    // user: the contacts first, then the organisation tree, the group members
    // and the room members; null when none holds one.
    // By decimal user id or login name.
    TOtherUserPtr FindOtherUser(const QString &key) const;
    // By mobile number, compared exactly; null for an empty number.
    TOtherUserPtr FindOtherUserByMobile(const QString &mobile) const;

    // ---- Requests; each sends nothing unless logged in.
    // "Users.GetUserInfo" for a decimal user id or a login name.
    void GetUserInfo(const QString &userIdOrName);
    // "Agent.GetAgencyItems" for a user id.
    void GetAgencyItems(qint32 userId);

    // ---- Web applications (VTCore_WebAppSignOn.cpp); main thread.
    // The address that opens appUrl logged in as the user, by the server's
    // sign-on type; empty when that fails (the windows then say so).
    QString GetAuthAppUrl(const QString &appUrl);
    // appUrl with the current server's web host in its placeholder.
    QString ConvertURLVariants(const QString &url) const;

    // The reason the server gave with the last forced log-off (display text).
    QString GetForceOfflineDescription() const;
    void SetForceOfflineDescription(const QString &description);

    // Makes the folders of the installation root that are missing; true when
    // all of them exist afterwards. A folder that cannot be made leaves the
    // rest to be made and the engine running.
    static bool CreateAppRootSubDirectories();

    // ---- Engine state used by the event handlers and the windows (main
    // thread only): the black list, the delayed chats, the back-up counters.
    TSessionState &SessionState() { return FSessionState; }
    const TSessionState &SessionState() const { return FSessionState; }

protected:
    // Events posted to the hidden window.
    void OnPostedEvent(TEngineEvent event);

private:
    // Claims the process's one engine slot for its whole life.
    class TInstance
    {
    public:
        explicit TInstance(TVelotalkClient *client);
        ~TInstance();
        TInstance(const TInstance &) = delete;
        TInstance &operator=(const TInstance &) = delete;
    };

    void OnMainCmdRecvData(const TTCPClient &sender, const TTCPRecvData &data);
    void OnMainCmdDisconnect();
    void TeardownAndTell(const QString &topic);
    // The download threads live from login to logout.
    void StartDownloadThreads();
    void StopDownloadThreads();
    // After login: the own pictures when their cached copies are missing.
    void DownloadOwnPictures();
    // Installs the engine's managers beside the chat, or (present false)
    // none, before they are freed.
    void InstallChatNeighbours(bool present);

    // Before the parts: the slot is released only after they are all gone.
    TInstance FInstance{this};
    // What the managers see of the engine and of one another; they outlive
    // every manager.
    TEngineSession FSession{*this};
    TSessionState FSessionState;
    TChatNeighbours FChatNeighbours;
    IConversationSinks *FConversationSinks = nullptr;

    std::atomic<bool> FLogined{false};
    std::atomic<bool> FLogining{false};
    std::atomic<bool> FPushesAccepted{false};
    QString FForceOfflineDescription;
    // The user of the last successful login (0 before the first).
    qint32 FLastSessionUserId = 0;

    // Built in this order by the constructor (the delayed-download list right
    // after the folders are made).
    std::unique_ptr<THiddenWindow> FHandle;
    std::unique_ptr<TTCPClient> FMainCmdClient;
    std::unique_ptr<TDelayDownItemList> FDelayDownItemList;
    std::unique_ptr<TNotifyFromServer> FNotifyFromServer;
    std::unique_ptr<TLoginParams> FLoginParams;
    std::unique_ptr<TServerInfo> FServerInfo;
    std::unique_ptr<TCurrentUser> FCurrentUser;
    std::unique_ptr<TLocalUserManager> FLocalUserManager;
    std::unique_ptr<TSystemConfig> FSystemConfig;
    std::unique_ptr<TLoginSession> FLoginSession;
    // The feature managers follow, created in this order and visited in the
    // same order at logout and destruction; each is added here, in its place,
    // together with its construction and release lines:
    //   TDepartmentManager, TContactManager, TAddressListManager,
    //   TGroupManager, TRoomManager, TWebVisitorManager, TWebAppManager,
    //   TRecentItemManager, TChatManager, TAVChatManager, TFileTransManager,
    //   TRemoteDesktopManager, TMsgBoxManager, TUSERDBManager,
    //   TSearchManager, TAgentItemManager, TToDoItemManager,
    //   TSMSExMobileManager.
    std::unique_ptr<TDepartmentManager> FDepartmentManager;
    std::unique_ptr<TContactManager> FContactManager;
    std::unique_ptr<TAddressListManager> FAddressListManager;
    std::unique_ptr<TGroupManager> FGroupManager;
    std::unique_ptr<TRoomManager> FRoomManager;
    std::unique_ptr<TWebVisitorManager> FWebVisitorManager;
    std::unique_ptr<TWebAppManager> FWebAppManager;
    std::unique_ptr<TRecentItemManager> FRecentItemManager;
    std::unique_ptr<TChatManager> FChatManager;
    // The hosts outlive their managers.
    std::unique_ptr<TEngineAVChatHost> FAVChatHost;
    std::unique_ptr<TAVChatManager> FAVChatManager;
    std::unique_ptr<TEngineFileTransHost> FFileTransHost;
    std::unique_ptr<TFileTransManager> FFileTransManager;
    // Asks FAVChatHost the same questions.
    std::unique_ptr<TRemoteDesktopManager> FRemoteDesktopManager;
    std::unique_ptr<TMsgBoxManager> FMsgBoxManager;
    // Also the chat's history (IChatHistory).
    std::unique_ptr<TUSERDBManager> FUSERDBManager;
    std::unique_ptr<TSearchManager> FSearchManager;
    std::unique_ptr<TAgentItemManager> FAgentItemManager;
    std::unique_ptr<TToDoItemManager> FToDoItemManager;
    std::unique_ptr<TSMSExMobileManager> FSMSExMobileManager;
    // After the managers: the face thread rebuilds their records' faces, so
    // it must end first. Guarded by FDownloadThreadsLock, as any thread may
    // queue a download.
    mutable std::mutex FDownloadThreadsLock;
    TThreadPtr<TFaceFileDownloadThread> FFaceFileDownloadThread;
    TThreadPtr<TPhotoFileDownloadThread> FPhotoFileDownloadThread;
};

// Whether a command the server sent is acted on while no login is accepted
// (before the login answer let this session in, and after a forced log-off):
// the answers (the safe-session and login answers among them) and the forced
// log-off are; every other push ("Server:...") is dropped.
bool TakenBeforeLogin(QStringView command);

// The process's engine; null before it is built and after it is freed.
TVelotalkClient *VelotalkClient();
