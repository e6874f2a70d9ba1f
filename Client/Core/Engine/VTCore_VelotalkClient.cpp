#include "VTCore_VelotalkClient.h"

#include "BTDOC20.h"
#include "DebugOutput.h"
#include "Lib_Device.h"
#include "VTBugReport.h"
#include "VTCore_AVChat.h"
#include "VTCore_AVChatHost.h"
#include "VTCore_AddressList.h"
#include "VTCore_AgentItems.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Chat.h"
#include "VTCore_ChatEvents.h"
#include "VTCore_Common.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_DelayDown.h"
#include "VTCore_Departments.h"
#include "VTCore_FileTrans.h"
#include "VTCore_FileTransHost.h"
#include "VTCore_FrameBody.h"
#include "VTCore_Groups.h"
#include "VTCore_HiddenWindow.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_Login.h"
#include "VTCore_LoginParams.h"
#include "VTCore_MsgBox.h"
#include "VTCore_NotifyFromServer.h"
#include "VTCore_OtherUser.h"
#include "VTCore_RecentItems.h"
#include "VTCore_RemoteDesktop.h"
#include "VTCore_Rooms.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_Search.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TCP.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_USERDB.h"
#include "VTCore_WebApps.h"
#include "VTCore_WebVisitors.h"
#include "VTCore_WorkingSet.h"
#include "VTException.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_VelotalkClientUnit, method};
}

// Requests of the engine itself.
const QString CmdGetUserInfo = QStringLiteral("Users.GetUserInfo");
const QString CmdGetAgencyItems = QStringLiteral("Agent.GetAgencyItems");
const QString NodeUserIdOrName = QStringLiteral("useridorname");
const QString NodeUserId = QStringLiteral("userid");

// Frames from this size on are decoded into tens of megabytes of nodes.
constexpr uint32_t LargeFrameBytes = 1024 * 1024;

// The folders of the installation root, parents before children.
constexpr std::array<const char *, 15> AppRootSubDirectories{
    "Config/",
    "Images/",
    "Images/Emotions/",
    "Images/WebBrowser/",
    "Skins/",
    "Skins/Style/",
    "Skins/Background/",
    "Sound/",
    "Temp/",
    "Temp/Users/",
    "Temp/Faces/",
    "Temp/Photos/",
    "Temp/WebApps/",
    "Update/",
    "Users/",
};

std::atomic<TVelotalkClient *> TheClient{nullptr};

// The chat manager's settings: the wait for a receipt as tests shorten it.
TChatSettings ChatSettings()
{
    TChatSettings settings;
    bool shortened = false;
    const int limit = qEnvironmentVariableIntValue(LossLimitVariable, &shortened);
    if (shortened && limit > 0)
        settings.LossLimit = limit;
    return settings;
}

// The embedded database engine serves the whole process and cannot start
// again once shut down, so its threads end at process exit, after the last
// engine has closed its file. Registered after the library has loaded (the
// first open or the history's preparation): it then runs before the
// library's own exit-time teardown.
void ShutdownDatabaseEngineAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] {
            // An engine still alive at exit (a host that never frees it) may
            // have an open or writes in flight on its history's thread: its
            // file is closed first, so the engine stops with nothing attached.
            if (TVelotalkClient *client = TheClient.load(std::memory_order_acquire);
                client && client->USERDBManager())
                client->USERDBManager()->CloseDatabase();
            // A thread held in the engine would hold its shutdown for good;
            // a shutdown held by a lock another process left taken ends the
            // process here, as the library's own teardown would wait too.
            if (!TUSERDBManager::EngineStuck() && !TUSERDBManager::ShutdownEngine()) {
                std::fflush(nullptr);
                std::_Exit(EXIT_FAILURE);
            }
        });
    });
}

} // namespace

TVelotalkClient *VelotalkClient()
{
    return TheClient.load(std::memory_order_acquire);
}

void TVelotalkClient::PrepareHistory()
{
    FUSERDBManager->PrepareEngine(ShutdownDatabaseEngineAtExit);
}

TVelotalkClient::TInstance::TInstance(TVelotalkClient *client)
{
    TVelotalkClient *none = nullptr;
    if (!TheClient.compare_exchange_strong(none, client, std::memory_order_acq_rel))
        throw Exception(QStringLiteral("an engine already exists in this process"));
}

TVelotalkClient::TInstance::~TInstance()
{
    TheClient.store(nullptr, std::memory_order_release);
}

TVelotalkClient::TVelotalkClient()
{
    FHandle = std::make_unique<THiddenWindow>([this](TEngineEvent event) { OnPostedEvent(event); });

    FMainCmdClient = std::make_unique<TTCPClient>();
    FMainCmdClient->SetOnRecvData(
        [this](TTCPClient &sender, const TTCPRecvData &data) { OnMainCmdRecvData(sender, data); });
    FMainCmdClient->SetOnDisconnect([this](TTCPClient &) { OnMainCmdDisconnect(); });
#ifdef Q_OS_LINUX
    // A 32 KB window stalls a stream of small pushes for the kernel's
    // 200 ms timers: the main connection lets the kernel size its buffers.
    FMainCmdClient->SetSetsRecvBuffer(false);
    FMainCmdClient->SetSetsSendBuffer(false);
#endif

    CreateAppRootSubDirectories();
    FDelayDownItemList = std::make_unique<TDelayDownItemList>();
    ResetSessionCounters();

    // Before anything that could make the server talk: the login answers
    // need their subscriptions.
    FNotifyFromServer = std::make_unique<TNotifyFromServer>(this);

    FLoginParams = std::make_unique<TLoginParams>();
    FServerInfo = std::make_unique<TServerInfo>();
    FCurrentUser = std::make_unique<TCurrentUser>(this);
    FLocalUserManager = std::make_unique<TLocalUserManager>(*FLoginParams, *FCurrentUser);
    FLocalUserManager->LoadLocalUsers();
    FSystemConfig = std::make_unique<TSystemConfig>(*FCurrentUser, *FLocalUserManager);
    FLoginSession = std::make_unique<TLoginSession>(*this);
    // Block transfers go to the chosen server entry, at the port the login
    // answer names.
    SetSubCmdEndpointSource([this] {
        const TNetworkItem item = FSystemConfig->NetworkOptions.CurrentNetwork();
        return TSubCmdEndpoint{item.Address.toLatin1(), FServerInfo->SubCmd, item.LocalPort};
    });

    // The managers are created here, in the order of the members list.
    FDepartmentManager = std::make_unique<TDepartmentManager>(FSession, FSession);
    FContactManager = std::make_unique<TContactManager>(FSession, FSession);
    FAddressListManager = std::make_unique<TAddressListManager>(FSession);
    FGroupManager = std::make_unique<TGroupManager>(FSession);
    FRoomManager = std::make_unique<TRoomManager>(FSession);
    // The shelves' answers and pushes reach them on their own subscriptions.
    const auto renameExecuteFile = [this] {
        return FSystemConfig->FileTransOptions.RenameExecuteFile;
    };
    FGroupManager->RenameExecuteFile = renameExecuteFile;
    FRoomManager->RenameExecuteFile = renameExecuteFile;
    FWebVisitorManager = std::make_unique<TWebVisitorManager>(FSession);
    FWebVisitorManager->SetMessageSound(
        [this] { FSystemConfig->SoundOptions.PlaySound_WebVisitorMessage(); });
    FRecentItemManager = std::make_unique<TRecentItemManager>(FSession, *FContactManager,
                                                              *FGroupManager, *FRoomManager);
    // Managers whose login hook reads the login answer.
    const auto documentHooks = [](auto *manager) {
        TSessionHooks hooks;
        hooks.InitWhenLoginSuccess = [manager](const TBTDOC20 &doc) {
            manager->InitWhenLoginSuccess(doc);
        };
        hooks.UpdateDataWhenLogout = [manager] { manager->UpdateDataWhenLogout(); };
        return hooks;
    };
    FLoginSession->SetSessionHooks(TSessionPart::DepartmentManager,
                                   documentHooks(FDepartmentManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::ContactManager,
                                   documentHooks(FContactManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::AddressListManager,
                                   documentHooks(FAddressListManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::GroupManager, documentHooks(FGroupManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::RoomManager, documentHooks(FRoomManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::WebVisitorManager,
                                   documentHooks(FWebVisitorManager.get()));
    FWebAppManager = std::make_unique<TWebAppManager>(
        FSession, [this](const QString &url) { return ConvertURLVariants(url); });
    TSessionHooks webAppHooks = documentHooks(FWebAppManager.get());
    webAppHooks.AfterLoginSuccess = [this] { FWebAppManager->DownloadWebAppImages(); };
    FLoginSession->SetSessionHooks(TSessionPart::WebAppManager, std::move(webAppHooks));
    FLoginSession->SetSessionHooks(TSessionPart::RecentItemManager,
                                   documentHooks(FRecentItemManager.get()));
    // The face transfers extend this hook with their threads.
    TSessionHooks faceHooks;
    faceHooks.OnLogin = [this] {
        ClearDelayDownItemList();
        StartDownloadThreads();
    };
    faceHooks.AfterLoginSuccess = [this] { DownloadOwnPictures(); };
    faceHooks.OpenTimers = [this] { OpenDelayDownTimer(); };
    faceHooks.StopThreads = [this] { StopDownloadThreads(); };
    FLoginSession->SetSessionHooks(TSessionPart::FaceTransfers, std::move(faceHooks));
    FChatManager = std::make_unique<TChatManager>(FSession, FChatNeighbours, ChatSettings());
    FMsgBoxManager = std::make_unique<TMsgBoxManager>(FSession, FChatNeighbours);
    TSessionHooks chatHooks;
    chatHooks.InitWhenLoginSuccess = [this](const TBTDOC20 &) {
        FChatManager->InitWhenLoginSuccess();
    };
    chatHooks.AfterLoginSuccess = [this] {
        FChatManager->GetOfflineMessages();
        FChatManager->GetAllGroupOfflineMessages();
        FChatManager->GetAllRoomOfflineMessages();
    };
    chatHooks.UpdateDataWhenLogout = [this] { FChatManager->UpdateDataWhenLogout(); };
    FLoginSession->SetSessionHooks(TSessionPart::ChatManager, std::move(chatHooks));
    FAVChatHost = std::make_unique<TEngineAVChatHost>(*this);
    if (IDeviceLibrary *devices = VTDevice()) {
        FAVChatManager = std::make_unique<TAVChatManager>(FSession, *FAVChatHost, *devices);
        FAVChatManager->InstallBindingEvents();
    }
    FFileTransHost = std::make_unique<TEngineFileTransHost>(*this);
    FFileTransManager = std::make_unique<TFileTransManager>(FSession, *FFileTransHost);
    FFileTransManager->InstallBindingEvents();
    TSessionHooks fileTransHooks;
    fileTransHooks.InitWhenLoginSuccess = [this](const TBTDOC20 &) {
        FFileTransManager->InitWhenLoginSuccess();
    };
    fileTransHooks.AfterLoginSuccess = [this] { FFileTransManager->GetOfflineFiles(); };
    fileTransHooks.UpdateDataWhenLogout = [this] { FFileTransManager->UpdateDataWhenLogout(); };
    FLoginSession->SetSessionHooks(TSessionPart::FileTransManager, std::move(fileTransHooks));
    FRemoteDesktopManager = std::make_unique<TRemoteDesktopManager>(FSession, *FAVChatHost);
    FRemoteDesktopManager->InstallBindingEvents();
    TSessionHooks msgBoxHooks;
    msgBoxHooks.InitWhenLoginSuccess = [this](const TBTDOC20 &doc) {
        FMsgBoxManager->InitWhenLoginSuccess(doc);
    };
    msgBoxHooks.AfterLoginSuccess = [this] { FMsgBoxManager->GetUserSysMsgs(); };
    msgBoxHooks.UpdateDataWhenLogout = [this] { FMsgBoxManager->UpdateDataWhenLogout(); };
    FLoginSession->SetSessionHooks(TSessionPart::MsgBoxManager, std::move(msgBoxHooks));
    FUSERDBManager = std::make_unique<TUSERDBManager>();
    // The file of the user root opens with the login's initialisation and
    // closes only after the main connection: messages that arrive until then
    // are still stored.
    TSessionHooks databaseHooks;
    databaseHooks.OpenDatabase = [this](const QString &userRoot) {
        // The login goes on while the file opens on the history's thread;
        // the engine's exit is registered once its library has loaded.
        FUSERDBManager->OpenWhenLoginSuccess(userRoot, ShutdownDatabaseEngineAtExit);
    };
    databaseHooks.CloseDatabase = [this] { FUSERDBManager->UpdateDataWhenLogout(); };
    FLoginSession->SetSessionHooks(TSessionPart::USERDBManager, std::move(databaseHooks));
    FSearchManager = std::make_unique<TSearchManager>(FSession);
    FLoginSession->SetSessionHooks(TSessionPart::SearchManager,
                                   documentHooks(FSearchManager.get()));
    FAgentItemManager = std::make_unique<TAgentItemManager>(FSession);
    FToDoItemManager = std::make_unique<TToDoItemManager>(FSession);
    FAgentItemManager->SetToDoItemManager(FToDoItemManager.get());
    FSMSExMobileManager = std::make_unique<TSMSExMobileManager>(FSession);
    FLoginSession->SetSessionHooks(TSessionPart::AgentItemManager,
                                   documentHooks(FAgentItemManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::ToDoItemManager,
                                   documentHooks(FToDoItemManager.get()));
    FLoginSession->SetSessionHooks(TSessionPart::SMSExMobileManager,
                                   documentHooks(FSMSExMobileManager.get()));
    InstallChatNeighbours(true);
    SetOtherUserDownloaders(
        [this](qint32 userId, const QString &fileName) { DownloadFaceFile(userId, fileName); },
        [this](qint32 userId, const QString &fileName) { DownloadPhotoFile(userId, fileName); });
}

TVelotalkClient::~TVelotalkClient()
{
    Guarded(Site("TVelotalkClient.Destroy"), [this] {
        TVelotalkClient::Logout();
        SetOtherUserDownloaders({}, {});
        StopDownloadThreads();
        SetSubCmdEndpointSource({});
        ResetSessionCounters();
        // First, so that no handler runs on a half-freed engine.
        FNotifyFromServer.reset();
        FLoginSession.reset();
        // The managers are freed here, in their creation order: before the
        // options and data holders, which they may still read on their way out.
        InstallChatNeighbours(false);
        FDepartmentManager.reset();
        FContactManager.reset();
        FAddressListManager.reset();
        FGroupManager.reset();
        FRoomManager.reset();
        FWebVisitorManager.reset();
        FWebAppManager.reset();
        FRecentItemManager.reset();
        FChatManager.reset();
        FAVChatManager.reset();
        FFileTransManager.reset();
        FFileTransHost.reset();
        FRemoteDesktopManager.reset();
        // The call and remote-desktop managers' host.
        FAVChatHost.reset();
        FMsgBoxManager.reset();
        // A history held in the database engine is let go, not waited for.
        TUSERDBManager::Dispose(std::move(FUSERDBManager));
        FSearchManager.reset();
        // The agent manager reaches the to-do items until it is gone.
        FAgentItemManager.reset();
        FToDoItemManager.reset();
        FSMSExMobileManager.reset();
        FSystemConfig.reset();
        FLocalUserManager.reset();
        FCurrentUser.reset();
        FServerInfo.reset();
        FLoginParams.reset();
        FSessionState.ClearBlackListedBy();
        FSessionState.SetDelayStartChatList({});
        // Its threads may still post to the hidden window until it is gone.
        FMainCmdClient.reset();
        ClearDelayDownItemList();
        FDelayDownItemList.reset();
        FHandle.reset();
    });
}

void TVelotalkClient::DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                                const QString &photoFile)
{
    Guarded(Site("TVelotalkClient.DelayDown"),
            [&] { FDelayDownItemList->DelayDown(userId, getUserInfo, faceFile, photoFile); });
}

void TVelotalkClient::ClearDelayDownItemList()
{
    Guarded(Site("TVelotalkClient.ClearDelayDownItemList"),
            [this] { FDelayDownItemList->Clear(); });
}

void TVelotalkClient::OpenDelayDownTimer()
{
    Guarded(Site("TVelotalkClient.OpenDelayDownTimer"), [this] {
        if (!Logined() || FHandle->DelayDownTimer.Active())
            return;
        FHandle->DelayDownTimer.Start(DelayDownInterval, [this] { OnDelayDownTimer(); });
    });
}

void TVelotalkClient::CloseDelayDownloadfilesTimer()
{
    Guarded(Site("TVelotalkClient.CloseDelayDownloadfilesTimer"),
            [this] { FHandle->DelayDownTimer.Stop(); });
}

void TVelotalkClient::OnDelayDownTimer()
{
    Guarded(Site("TVelotalkClient.OnDelayDownTimer"), [this] {
        const std::optional<TDelayDownItem> item = FDelayDownItemList->TakeFirst();
        if (!item)
            return;
        DebugOutput::WriteLine(
            QStringLiteral("OnDelayDownTimer UserId=%1, UserInfo=%2, FaceFile=%3, PhotoFile=%4")
                .arg(item->UserId)
                .arg(item->GetUserInfo ? QStringLiteral("True") : QStringLiteral("False"),
                     item->FaceFile, item->PhotoFile));
        if (item->GetUserInfo)
            GetUserInfo(QString::number(item->UserId));
        if (!item->FaceFile.isEmpty())
            DownloadFaceFile(item->UserId, item->FaceFile);
        if (!item->PhotoFile.isEmpty())
            DownloadPhotoFile(item->UserId, item->PhotoFile);
    });
}

void TVelotalkClient::DownloadFaceFile(qint32 userId, const QString &fileName)
{
    Guarded(Site("TVelotalkClient.DownloadFaceFile"), [&] {
        std::lock_guard lock(FDownloadThreadsLock);
        if (Logined() && FFaceFileDownloadThread)
            FFaceFileDownloadThread->AddDownloadTask(userId, fileName);
    });
}

void TVelotalkClient::DownloadPhotoFile(qint32 userId, const QString &fileName)
{
    Guarded(Site("TVelotalkClient.DownloadPhotoFile"), [&] {
        std::lock_guard lock(FDownloadThreadsLock);
        if (Logined() && FPhotoFileDownloadThread)
            FPhotoFileDownloadThread->AddDownloadTask(userId, fileName);
    });
}

TFaceCopies TVelotalkClient::FaceCopies() const
{
    return {FContactManager.get(), FGroupManager.get(), FRoomManager.get(),
            FDepartmentManager.get(), FSearchManager.get()};
}

void TVelotalkClient::StartDownloadThreads()
{
    Guarded(Site("TVelotalkClient.StartDownloadThreads"), [this] {
        std::lock_guard lock(FDownloadThreadsLock);
        const auto selfId = [this] { return FSession.CurrentUserId(); };
        if (!FFaceFileDownloadThread) {
            FFaceFileDownloadThread =
                MakeThread<TFaceFileDownloadThread>(selfId, FaceCopies(), PictureTransfers);
            FFaceFileDownloadThread->Start();
        }
        if (!FPhotoFileDownloadThread) {
            FPhotoFileDownloadThread =
                MakeThread<TPhotoFileDownloadThread>(selfId, PictureTransfers);
            FPhotoFileDownloadThread->Start();
        }
    });
}

void TVelotalkClient::StopDownloadThreads()
{
    Guarded(Site("TVelotalkClient.StopDownloadThreads"), [this] {
        TThreadPtr<TFaceFileDownloadThread> face;
        TThreadPtr<TPhotoFileDownloadThread> photo;
        {
            std::lock_guard lock(FDownloadThreadsLock);
            face = std::move(FFaceFileDownloadThread);
            photo = std::move(FPhotoFileDownloadThread);
        }
        // Outside the lock: a thread ending its transfer may queue another.
        face.reset();
        photo.reset();
        // Own uploads rebuild the managers' faces too: they end here as well.
        if (FCurrentUser) {
            FCurrentUser->FreeChangeFaceFileThread();
            FCurrentUser->FreeChangePhotoFileThread();
        }
    });
}

void TVelotalkClient::DownloadOwnPictures()
{
    Guarded(Site("TVelotalkClient.DownloadOwnPictures"), [this] {
        const TCurrentUser &self = *FCurrentUser;
        const QString face = self.GetLocalFaceFile();
        if (!face.isEmpty() && !QFileInfo::exists(face))
            DownloadFaceFile(self.UserId, self.FaceFile);
        const QString photo = self.GetLocalPhotoFile();
        if (!photo.isEmpty() && !QFileInfo::exists(photo))
            DownloadPhotoFile(self.UserId, self.PhotoFile);
    });
}

TChatEventHost TVelotalkClient::ChatHost()
{
    return {FSession, FChatNeighbours, FSystemConfig->ChatOptions, FSessionState,
            FConversationSinks};
}

void TVelotalkClient::InstallChatNeighbours(bool present)
{
    TChatNeighbours neighbours;
    if (present) {
        neighbours.Chat = FChatManager.get();
        neighbours.MsgBox = FMsgBoxManager.get();
        neighbours.Contacts = FContactManager.get();
        neighbours.Groups = FGroupManager.get();
        neighbours.Rooms = FRoomManager.get();
        neighbours.History = FUSERDBManager.get();
        neighbours.Recent = FRecentItemManager.get();
        neighbours.Mobiles = FSMSExMobileManager.get();
        neighbours.BlackList = &FSessionState;
        neighbours.Sound = &FSystemConfig->SoundOptions;
    }
    FChatNeighbours = neighbours;
}

void TVelotalkClient::Login()
{
    Guarded(Site("TVelotalkClient.Login"), [this] { FLoginSession->Login(); });
}

void TVelotalkClient::LoginWithStatus(quint8 status)
{
    Guarded(Site("TVelotalkClient.LoginWithStatus"), [&] {
        FLoginParams->LoginStatus = status;
        FLoginSession->Login();
    });
}

void TVelotalkClient::Logout()
{
    Guarded(Site("TVelotalkClient.Logout"), [this] {
        if (FLoginSession)
            FLoginSession->Logout();
    });
}

void TVelotalkClient::AfterLoginSuccess()
{
    Guarded(Site("TVelotalkClient.AfterLoginSuccess"),
            [this] { FLoginSession->AfterLoginSuccess(); });
}

void TVelotalkClient::ResetSessionCounters()
{
    Guarded(Site("TVelotalkClient.ResetSessionCounters"),
            [this] { FSessionState.ResetBackupCounts(); });
}

void TVelotalkClient::OnLoginSucceededFor(qint32 userId)
{
    Guarded(Site("TVelotalkClient.OnLoginSucceededFor"), [&] {
        // The same user keeps the list across reconnections: the server may
        // not push the black-listing again.
        if (userId != FLastSessionUserId)
            FSessionState.ClearBlackListedBy();
        FLastSessionUserId = userId;
    });
}

void TVelotalkClient::SendMainCmdData(const TBTDOC20 &document, bool compress)
{
    Guarded(Site("TVelotalkClient.SendMainCmdData"), [&] {
        const QByteArray body = EncodeFrameBody(document, compress);
        if (body.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
            throw Exception(QStringLiteral("command document too large for one frame"));
        FMainCmdClient->SendData(body.constData(), uint32_t(body.size()),
                                 compress ? FrameBodyWrapped : FrameBodyPlain, 0);
    });
}

void TVelotalkClient::OnMainCmdRecvData(const TTCPClient &sender, const TTCPRecvData &data)
{
    // On the connection's process thread. Touches no engine state, so that a
    // frame still being delivered while the engine is torn down is harmless.
    Guarded(Site("TVelotalkClient.OnMainCmdRecvData"), [&] {
        {
            const std::unique_ptr<TBTDOC20> document =
                DecodeFrameBody(data.Body, data.Compressed, sender.MaxDataLen());
            if (!PushesAccepted() && !TakenBeforeLogin(document->Name())) {
                DebugOutput::WriteLine(
                    QStringLiteral("TVelotalkClient: push before an accepted login dropped: %1")
                        .arg(document->Name()));
                return;
            }
            // The handlers run (on the main thread) before Fire returns; the
            // document lives only that long.
            BindingEventManager().Fire(0, document->Name(), document.get(), data.SeqNo);
        }
        // A large answer (a big organisation's login) leaves its decoded
        // nodes freed between the texts the records keep: without a trim
        // those pages would stay resident for the whole session.
        if (data.DataLen >= LargeFrameBytes)
            TrimFreedHeap();
    });
}

void TVelotalkClient::OnMainCmdDisconnect()
{
    // On a thread of the connection: the teardown waits for the event loop.
    Guarded(Site("TVelotalkClient.OnMainCmdDisconnect"),
            [this] { FHandle->Post(TEngineEvent::MainCmdDisconnect); });
}

void TVelotalkClient::OnPostedEvent(TEngineEvent event)
{
    switch (event) {
    case TEngineEvent::ForceOffline:
        TeardownAndTell(Topics::ForceOffline);
        break;
    case TEngineEvent::MainCmdDisconnect:
        TeardownAndTell(Topics::MainCmdDisconnect);
        break;
    }
}

void TVelotalkClient::TeardownAndTell(const QString &topic)
{
    Logout();
    BindingEventManager().Fire(0, topic, nullptr, 0);
}

void TVelotalkClient::GetUserInfo(const QString &userIdOrName)
{
    Guarded(Site("TVelotalkClient.GetUserInfo"), [&] {
        if (!Logined())
            return;
        TBTDOC20 document;
        document.SetName(CmdGetUserInfo);
        document.TopNode()->AddWideString(NodeUserIdOrName, userIdOrName);
        SendMainCmdData(document);
    });
}

void TVelotalkClient::GetAgencyItems(qint32 userId)
{
    Guarded(Site("TVelotalkClient.GetAgencyItems"), [&] {
        if (!Logined())
            return;
        TBTDOC20 document;
        document.SetName(CmdGetAgencyItems);
        document.TopNode()->AddInt32(NodeUserId, userId);
        SendMainCmdData(document);
    });
}

bool TakenBeforeLogin(QStringView command)
{
    return !command.startsWith(u"Server:", Qt::CaseInsensitive) ||
           command.compare(u"Server:ForceOffline", Qt::CaseInsensitive) == 0;
}

QString TVelotalkClient::GetForceOfflineDescription() const
{
    return Guarded(Site("TVelotalkClient.GetForceOfflineDescription"),
                   [this] { return FForceOfflineDescription; });
}

void TVelotalkClient::SetForceOfflineDescription(const QString &description)
{
    Guarded(Site("TVelotalkClient.SetForceOfflineDescription"),
            [&] { FForceOfflineDescription = description; });
}

bool TVelotalkClient::CreateAppRootSubDirectories()
{
    return Guarded(Site("TVelotalkClient.CreateAppRootSubDirectories"), [] {
        const QString root = GetAppRoot();
        bool all = true;
        for (const char *folder : AppRootSubDirectories) {
            const QString path = root + QLatin1String(folder);
            if (!QDir().mkpath(path)) {
                all = false;
                TVTBugReport::ReportError(
                    QStringLiteral("cannot create the folder"), CorePackage,
                    VTCore_VelotalkClientUnit,
                    QStringLiteral("TVelotalkClient.CreateAppRootSubDirectories"), path);
            }
        }
        return all;
    });
}
