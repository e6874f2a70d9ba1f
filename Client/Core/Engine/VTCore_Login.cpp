#include "VTCore_Login.h"

#include "BTDOC20.h"
#include "CodePage.h"
#include "SHA1.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_DocReader.h"
#include "VTCore_EventData.h"
#include "VTCore_HiddenWindow.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_LoginStatusAutoChange.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TCP.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_VelotalkClient.h"
#include "VTMainThread.h"
#include "VTUI_Services.h"

#include <QFileInfo>

namespace
{

TErrorSite Site(const char *method, const char *position = "")
{
    return {CorePackage, VTCore_VelotalkClientUnit, method, position};
}

// Requests.
const QString CmdCreateSafeSession = QStringLiteral("Users.CreateSafeSession");
const QString CmdLogin = QStringLiteral("Users.Login");
const QString CmdActiveLogined = QStringLiteral("Users.ActiveLogined");
const QString CmdLogout = QStringLiteral("Users.Logout");

const QString NodeClientPublicKey = QStringLiteral("clientpublickey");
const QString NodeServerPublicKey = QStringLiteral("serverpublickey");
const QString NodeSessionKey = QStringLiteral("sessionkey");
const QString NodeErrorCode = QStringLiteral("errorcode");
// Spelled as the server expects it.
const QString NodeSupportsServerVersion = QStringLiteral("SuportsServerVersion");
const QString NodeLoginName = QStringLiteral("LoginName");
const QString NodePassword = QStringLiteral("Password");
const QString NodeLoginStatus = QStringLiteral("LoginStatus");
const QString NodeDescription = QStringLiteral("description");

const QString UserThemeFileName = QStringLiteral("UserTheme.xml");

// The client's own error code for a failed safe session or an unusable
// login answer.
constexpr qint32 ErrorUnknown = 1;
// Probe times from here on count as no answer.
constexpr int ProbeTimeLimit = 999999;

using Clock = std::chrono::steady_clock;

using P = TSessionPart;

// Positions in the error report.
constexpr const char *PartNames[size_t(P::Count)] = {
    "TDepartmentManager", "TContactManager",     "TAddressListManager", "TGroupManager",
    "TRoomManager",       "TWebVisitorManager",  "TWebAppManager",      "TRecentItemManager",
    "TChatManager",       "TAVChatManager",      "TFileTransManager",   "TRemoteDesktopManager",
    "TMsgBoxManager",     "TUSERDBManager",      "TSearchManager",      "TAgentItemManager",
    "TToDoItemManager",   "TSMSExMobileManager", "FaceTransfers"};

// The orders of the road. Creation order (logout): the enumeration's.
const std::initializer_list<TSessionPart> CreationOrder{
    P::DepartmentManager, P::ContactManager,    P::AddressListManager, P::GroupManager,
    P::RoomManager,       P::WebVisitorManager, P::WebAppManager,      P::RecentItemManager,
    P::ChatManager,       P::AVChatManager,     P::FileTransManager,   P::RemoteDesktopManager,
    P::MsgBoxManager,     P::USERDBManager,     P::SearchManager,      P::AgentItemManager,
    P::ToDoItemManager,   P::SMSExMobileManager};
// Login order of the managers' initialisation.
const std::initializer_list<TSessionPart> LoginOrder{
    P::DepartmentManager, P::ContactManager,    P::AddressListManager,   P::GroupManager,
    P::RoomManager,       P::WebVisitorManager, P::WebAppManager,        P::RecentItemManager,
    P::MsgBoxManager,     P::FileTransManager,  P::AgentItemManager,     P::ToDoItemManager,
    P::ChatManager,       P::AVChatManager,     P::RemoteDesktopManager, P::USERDBManager,
    P::SearchManager,     P::SMSExMobileManager};
// The requests after login: own face and photo, web-application icons,
// offline messages, offline files, system messages.
const std::initializer_list<TSessionPart> AfterLoginOrder{
    P::FaceTransfers, P::WebAppManager, P::ChatManager, P::FileTransManager, P::MsgBoxManager};

} // namespace

// ---------------------------------------------------------------- thread

void TLoginThread::WakeForTerminate()
{
    FSession.WakeLoginThread();
}

void TLoginThread::Execute()
{
    Guarded(Site("TLoginThread.Execute"), [this] { FSession.LoginByThread(*this); });
}

// --------------------------------------------------------------- session

TLoginSession::TLoginSession(TVelotalkClient &client)
    : FClient(client), FAutoChange(std::make_unique<TLoginStatusAutoChange>())
{
}

TLoginSession::~TLoginSession()
{
    Guarded(Site("TLoginSession.Destroy"), [this] {
        StopLoginThread();
        for (const TThreadPtr<TLoginThread> &thread : FRetiredThreads)
            thread->WaitFor();
        FRetiredThreads.clear();
    });
}

void TLoginSession::SetSessionHooks(TSessionPart part, TSessionHooks hooks)
{
    Guarded(Site("TVelotalkClient.SetSessionHooks"), [&] {
        if (part >= P::DepartmentManager && part < P::Count)
            FHooks[size_t(part)] = std::move(hooks);
    });
}

template <class Hook, class... Args>
void TLoginSession::RunHooks(std::initializer_list<TSessionPart> order, Hook TSessionHooks::*hook,
                             const char *step, Args &&...args)
{
    for (const TSessionPart part : order) {
        // A copy: a hook may install hooks anew.
        const Hook call = FHooks[size_t(part)].*hook;
        if (call)
            Guarded(Site(step, PartNames[size_t(part)]), [&] { call(args...); });
    }
}

void TLoginSession::Fire(const QString &topic, qint64 data)
{
    BindingEventManager().Fire(0, topic, IntToEventData(data), 0);
}

void TLoginSession::Login()
{
    Guarded(Site("TVelotalkClient.Login"), [this] {
        if (FClient.Logined() || FClient.Logining())
            return;
        // The previous login thread clears Logining before its last steps
        // (its final topic, AfterLoginSuccess) and may still be in them, even
        // inside the very handler that calls Login: it is set aside, never
        // waited for here, and a new one always starts.
        RetireLoginThread();
        FClient.SetLogining(true);
        SubCmdsCancelled = false;
        FClient.ResetSessionCounters();
        FClient.SetForceOfflineDescription(QString());
        RunHooks({P::FaceTransfers}, &TSessionHooks::OnLogin, "TVelotalkClient.Login");
        FLoginThread = MakeThread<TLoginThread>(*this);
        try {
            FLoginThread->Start();
        } catch (...) {
            FLoginThread.reset();
            FClient.SetLogining(false);
            throw;
        }
    });
}

void TLoginSession::RetireLoginThread()
{
    if (FLoginThread)
        FRetiredThreads.push_back(std::move(FLoginThread));
    ReapRetiredThreads();
}

void TLoginSession::ReapRetiredThreads()
{
    // Those that have ended are joined; the others are past every change of
    // the session's state and only return from their last fire.
    std::erase_if(FRetiredThreads, [](const TThreadPtr<TLoginThread> &thread) {
        if (!thread->Finished())
            return false;
        thread->WaitFor();
        return true;
    });
}

void TLoginSession::WakeLoginThread()
{
    {
        std::lock_guard guard(FWaitLock);
    }
    FWaitWake.notify_all();
}

TLoginSession::TWaitResult TLoginSession::WaitForAnswer(TLoginThread &thread,
                                                        const std::function<bool()> &done,
                                                        std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::unique_lock lock(FWaitLock);
    for (;;) {
        if (thread.Terminated())
            return TWaitResult::Stopped;
        if (done())
            return TWaitResult::Done;
        if (FWaitWake.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (thread.Terminated())
                return TWaitResult::Stopped;
            return done() ? TWaitResult::Done : TWaitResult::TimedOut;
        }
    }
}

void TLoginSession::EndStopped()
{
    FClient.MainCmdClient().Disconnect();
    FClient.SetLogining(false);
}

void TLoginSession::Await(TAwaiting answer)
{
    std::lock_guard guard(FWaitLock);
    FAwaiting = answer;
}

bool TLoginSession::TakeAwaited(TAwaiting answer)
{
    std::lock_guard guard(FWaitLock);
    if (FAwaiting != answer)
        return false;
    FAwaiting = TAwaiting::Nothing;
    return true;
}

void TLoginSession::ResetAnswerFlags()
{
    std::lock_guard guard(FWaitLock);
    FLoginAckReceived = false;
    FLoginErrorCode = 0;
    FLoginAnswerUnusable = false;
    FSafeSessionAckReceived = false;
    FServerPublicKeyReceived = false;
    FSessionKeyReceived = false;
}

void TLoginSession::LoginByThread(TLoginThread &thread)
{
    const bool ended = Guarded(Site("TVelotalkClient.LoginByThread"), [&] {
        RunLoginRoad(thread);
        return true;
    });
    // A failure of the road itself still ends the login, with its one topic.
    if (!ended && !thread.Terminated()) {
        FClient.SetLogining(false);
        Fire(Topics::LoginError, ErrorUnknown);
    }
}

void TLoginSession::RunLoginRoad(TLoginThread &thread)
{
    ResetAnswerFlags();

    Fire(Topics::Loging, int(TLoginStage::Started));
    SelectBestNetwork([&] { return thread.Terminated(); });
    Fire(Topics::Loging, int(TLoginStage::Connecting));

    bool failed = false;
    if (!ConnectMainCmdClient(thread, failed)) {
        EndStopped();
        if (failed)
            Fire(Topics::ConnectError);
        return;
    }

    Fire(Topics::Loging, int(TLoginStage::SafeSession));
    // A late answer of an earlier attempt must not count for this one.
    ResetAnswerFlags();
    Await(TAwaiting::SafeSession);
    SendCreateSafeSession();
    const TWaitResult safeSession = WaitForAnswer(
        thread, [this] { return SafeSessionAckReceived(); }, Settings.SafeSessionTimeout);
    Await(TAwaiting::Nothing);
    switch (safeSession) {
    case TWaitResult::Stopped:
        EndStopped();
        return;
    case TWaitResult::TimedOut:
        FClient.SetLogining(false);
        Fire(Topics::LoginTimeOut);
        return;
    case TWaitResult::Done:
        break;
    }
    if (!ServerPublicKeyReceived() || !SessionKeyReceived()) {
        FClient.SetLogining(false);
        Fire(Topics::LoginError, ErrorUnknown);
        return;
    }

    Fire(Topics::Loging, int(TLoginStage::LoggingIn));
    FClient.ServerInfo().PrepareParamsToCalculateServerTime();
    Await(TAwaiting::Login);
    {
        // This thread would only wait for the answer meanwhile.
        TPictureCachesAhead pictureCaches;
        SendLogin();
        pictureCaches.Make();
    }
    // The limit is the answer's: the initialisation it starts on the main
    // thread (a first login creates the history database) may take longer,
    // and its handler always signals when it returns. The handler takes the
    // awaited answer under the wait's lock, so a taken answer has arrived.
    TWaitResult login = WaitForAnswer(
        thread, [this] { return LoginAckReceived() || FAwaiting != TAwaiting::Login; },
        Settings.LoginAckTimeout);
    if (login == TWaitResult::Done)
        login = WaitForAnswer(
            thread, [this] { return LoginAckReceived(); }, std::chrono::hours(24));
    Await(TAwaiting::Nothing);
    switch (login) {
    case TWaitResult::Stopped:
        EndStopped();
        return;
    case TWaitResult::TimedOut:
        FClient.SetLogining(false);
        Fire(Topics::LoginTimeOut);
        return;
    case TWaitResult::Done:
        break;
    }

    FClient.SetLogining(false);
    if (!FClient.Logined()) {
        // An answer without a user leaves nothing to continue with; the
        // handler has returned, so the connection can go now.
        if (FLoginAnswerUnusable)
            FClient.MainCmdClient().Disconnect();
        Fire(Topics::LoginError, LoginErrorCode());
        return;
    }
    Fire(Topics::LoginSuccess);
    // A logout that waits for this thread runs the hand-off itself; it
    // has stopped the session by then, and nothing must start again.
    RunOnMainThread([this, &thread] {
        if (!thread.Terminated() && FClient.Logined())
            AfterLoginSuccess();
    });
}

bool TLoginSession::ConnectMainCmdClient(TLoginThread &thread, bool &failed)
{
    failed = false;
    TTCPClient &connection = FClient.MainCmdClient();
    connection.Disconnect();
    const TNetworkItem network = FClient.SystemConfig().NetworkOptions.CurrentNetwork();
    connection.SetThinMode(false);
    connection.SetUseComInThread(true);
    connection.SetServerAddress(CodePage::ToAnsi(network.Address));
    connection.SetServerPort(network.Port);
    connection.SetLocalPort(network.LocalPort);

    const auto start = Clock::now();
    const int attemptMs = int(Settings.ConnectAttempt.count());
    connection.Connect(attemptMs);
    while (!connection.Connected()) {
        if (thread.Terminated())
            return false;
        connection.Disconnect();
        {
            std::unique_lock lock(FWaitLock);
            FWaitWake.wait_for(lock, Settings.ConnectRetryPause,
                               [&] { return thread.Terminated(); });
        }
        if (thread.Terminated())
            return false;
        if (Clock::now() - start >= Settings.ConnectTotal) {
            failed = true;
            return false;
        }
        connection.Connect(attemptMs);
    }
    return !thread.Terminated();
}

void TLoginSession::SendCreateSafeSession()
{
    TBTDOC20 doc;
    doc.SetName(CmdCreateSafeSession);
    doc.TopNode()->AddAnsiString(NodeClientPublicKey, Settings.ClientPublicKey);
    FClient.SendMainCmdData(doc);
}

void TLoginSession::SendLogin()
{
    // The server takes the password as the upper-case SHA-1 of its ANSI
    // bytes. This document is never logged.
    const TLoginParams &params = FClient.LoginParams();
    TBTDOC20 doc;
    doc.SetName(CmdLogin);
    TBTNode20 *top = doc.TopNode();
    top->AddWideString(NodeSupportsServerVersion, SupportedServerVersion);
    top->AddWideString(NodeLoginName, params.LoginName);
    top->AddWideString(NodePassword, SHA1Print(SHA1String(params.Password)));
    top->AddInt32(NodeLoginStatus, params.LoginStatus);
    FClient.SendMainCmdData(doc);
}

int TLoginSession::ChooseBestNetwork(const QList<TNetworkItem> &items)
{
    if (items.isEmpty())
        return -1;
    int best = -1;
    for (int i = 0; i < items.size(); ++i) {
        const int time = items[i].ProbeTime;
        if (time == -1 || time >= ProbeTimeLimit)
            continue;
        if (best < 0 || time < items[best].ProbeTime)
            best = i;
    }
    return best < 0 ? 0 : best;
}

void TLoginSession::SelectBestNetwork(const std::function<bool()> &stopRequested)
{
    Guarded(Site("TVelotalkClient.SelectBestNetwork"), [&] {
        if (FClient.Logined())
            return;
        TNetworkOptions &networks = FClient.SystemConfig().NetworkOptions;
        QList<TNetworkItem> items = networks.Items();
        if (items.isEmpty()) {
            items.append(TNetworkOptions::DefaultItem());
            networks.SetItems(items);
        }
        if (items.size() > 1) {
            items =
                networks.ProbeItems(FClient.ServerInfo().P2PService, stopRequested, Settings.Probe);
            if (stopRequested && stopRequested())
                return;
        }
        const int chosen = ChooseBestNetwork(items);
        if (chosen >= 0)
            networks.SetCurrentNetwork(items[chosen]);
    });
}

void TLoginSession::OnCreateSafeSessionAck(const TBTDOC20 &doc)
{
    // An answer without its code sets nothing, and the login then ends by
    // its time-out. One that no login waits for (a late or a stray one) is
    // ignored.
    const TDocReader answer(doc);
    if (!answer.Has(NodeErrorCode) || !TakeAwaited(TAwaiting::SafeSession))
        return;
    const qint32 code = answer.Int32(NodeErrorCode);
    bool publicKey = false;
    bool sessionKey = false;
    if (code == 0) {
        publicKey = !answer.Text(NodeServerPublicKey, QString()).isEmpty();
        sessionKey = !answer.Text(NodeSessionKey, QString()).isEmpty();
    }
    {
        std::lock_guard guard(FWaitLock);
        FServerPublicKeyReceived = publicKey;
        FSessionKeyReceived = sessionKey;
        FSafeSessionAckReceived = true;
    }
    FWaitWake.notify_all();
}

void TLoginSession::OnLoginAck(const TBTDOC20 &doc)
{
    // An answer without its code counts as none: the login times out. Only
    // the login that waits for it takes it: a stray answer logs nobody in.
    const TDocReader answer(doc);
    if (!answer.Has(NodeErrorCode) || !TakeAwaited(TAwaiting::Login))
        return;
    // Whatever happens below, the login thread learns that the answer came.
    struct TAckSignal {
        TLoginSession &Session;
        ~TAckSignal()
        {
            {
                std::lock_guard guard(Session.FWaitLock);
                Session.FLoginAckReceived = true;
            }
            Session.FWaitWake.notify_all();
        }
    } signal{*this};

    // A code of an unfitting type fails the login rather than reading as 0.
    FLoginErrorCode = ErrorUnknown;
    FLoginErrorCode = answer.Int32(NodeErrorCode);
    if (LoginErrorCode() != 0)
        return;
    FClient.ServerInfo().InitWhenLoginSuccess(doc);
    // Without a user there is no user folder, database or configuration:
    // the login fails instead of going on half done.
    if (!FClient.CurrentUser().InitWhenLoginSuccess(doc)) {
        FLoginErrorCode = ErrorUnknown;
        FLoginAnswerUnusable = true;
        return;
    }
    // Logged in before the rest, so that the managers can send while they
    // initialise.
    FClient.SetLogined(true);
    FClient.SetLogining(false);
    FClient.OnLoginSucceededFor(FClient.CurrentUser().UserId);
    InitWhenLoginSuccess(doc);
}

void TLoginSession::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    // The server information and the current user are read first by the
    // answer's handler; each later step runs in its own guard, so that one
    // failure does not leave the others undone.
    Guarded(Site("TVelotalkClient.InitWhenLoginSuccess", "LocalUsers"),
            [&] { FClient.LocalUserManager().InitWhenLoginSuccess(doc); });
    Guarded(Site("TVelotalkClient.InitWhenLoginSuccess", "UserRoot"),
            [&] { FClient.CurrentUser().CreateUserRootSubDirectories(); });
    Guarded(Site("TVelotalkClient.InitWhenLoginSuccess", "Theme"), [&] {
        IUiServices &ui = UiServices();
        ui.SetUserThemeFile(FClient.CurrentUser().GetUserRoot() + UserThemeFileName);
        if (QFileInfo::exists(ui.UserThemeFile()))
            ui.LoadCurrentTheme();
        else
            ui.SaveCurrentTheme();
    });
    RunHooks({P::USERDBManager}, &TSessionHooks::OpenDatabase,
             "TVelotalkClient.InitWhenLoginSuccess", FClient.CurrentUser().GetUserRoot());
    Guarded(Site("TVelotalkClient.InitWhenLoginSuccess", "SystemConfig"), [&] {
        TSystemConfig &config = FClient.SystemConfig();
        config.LoadData();
        config.InitWhenLoginSuccess();
        config.GeneralOptions.AutoLogin = FClient.LoginParams().AutoLogin;
        config.SaveData();
    });
    // The roster managers share one listing of the picture caches, and a
    // contact shares its texts with the same person in the organisation tree.
    const TLoginPictureCaches pictureCaches;
    const TLoginProfiles profiles;
    RunHooks(LoginOrder, &TSessionHooks::InitWhenLoginSuccess,
             "TVelotalkClient.InitWhenLoginSuccess", doc);
}

void TLoginSession::AfterLoginSuccess()
{
    Guarded(Site("TVelotalkClient.AfterLoginSuccess"), [this] {
        SendActiveLogined();
        RunHooks(AfterLoginOrder, &TSessionHooks::AfterLoginSuccess,
                 "TVelotalkClient.AfterLoginSuccess");
        if (FClient.SystemConfig().LoginStatusOptions.AutoLoginStatus)
            OpenLoginStatusAutoChangeTimer();
        // Timer 2 (delayed downloads).
        RunHooks({P::FaceTransfers}, &TSessionHooks::OpenTimers,
                 "TVelotalkClient.AfterLoginSuccess");
    });
}

void TLoginSession::SendActiveLogined()
{
    Guarded(Site("TVelotalkClient.SendActiveLogined"), [this] {
        if (!FClient.Logined())
            return;
        TBTDOC20 doc;
        doc.SetName(CmdActiveLogined);
        FClient.SendMainCmdData(doc);
    });
}

void TLoginSession::StopLoginThread()
{
    ReapRetiredThreads();
    if (!FLoginThread)
        return;
    FLoginThread->Terminate();
    // Runs the thread's pending hand-offs (topics, AfterLoginSuccess) while
    // waiting, so a thread blocked in one can finish.
    FLoginThread->WaitFor();
    FLoginThread.reset();
}

void TLoginSession::Logout()
{
    Guarded(Site("TVelotalkClient.Logout"), [this] {
        THiddenWindow &window = FClient.Handle();
        window.DelayDownTimer.Stop();
        window.LoginStatusAutoChangeTimer.Stop();
        SubCmdsCancelled = true;
        RunHooks({P::FaceTransfers}, &TSessionHooks::StopThreads, "TVelotalkClient.Logout");
        StopLoginThread();
        FClient.ResetSessionCounters();
        if (!FClient.Logined()) {
            // The login thread is gone: nobody is logging in any more.
            FClient.SetLogining(false);
            return;
        }
        Fire(Topics::BeforeLogout);
        FClient.CurrentUser().ResetLoginStatus();
        RunHooks(CreationOrder, &TSessionHooks::UpdateDataWhenLogout, "TVelotalkClient.Logout");
        TTCPClient &connection = FClient.MainCmdClient();
        if (connection.Connected() && !connection.SocketError()) {
            FLogoutAckReceived = false;
            TBTDOC20 doc;
            doc.SetName(CmdLogout);
            FClient.SendMainCmdData(doc);
            MainThreadWaitUntil([this] { return LogoutAckReceived(); }, Settings.LogoutAckTimeout);
        }
        connection.Disconnect();
        RunHooks({P::USERDBManager}, &TSessionHooks::CloseDatabase, "TVelotalkClient.Logout");
        Fire(Topics::AfterLogout);
        FClient.SetLogined(false);
        FClient.SetLogining(false);
    });
}

void TLoginSession::OnLogoutAck(const TBTDOC20 &)
{
    FLogoutAckReceived = true;
    WakeMainThreadWaiter();
}

void TLoginSession::OpenLoginStatusAutoChangeTimer()
{
    Guarded(Site("TVelotalkClient.OpenLoginStatusAutoChangeTimer"), [this] {
        TEngineTimer &timer = FClient.Handle().LoginStatusAutoChangeTimer;
        if (!FClient.Logined() || timer.Active())
            return;
        timer.Start(TVelotalkClient::TimerInterval, [this] { OnLoginStatusAutoChangeTimer(); });
    });
}

void TLoginSession::CloseLoginStatusAutoChangeTimer()
{
    Guarded(Site("TVelotalkClient.CloseLoginStatusAutoChangeTimer"),
            [this] { FClient.Handle().LoginStatusAutoChangeTimer.Stop(); });
}

void TLoginSession::OnLoginStatusAutoChangeTimer()
{
    Guarded(Site("TVelotalkClient.OnLoginStatusAutoChangeTimer"), [this] {
        TCurrentUser &user = FClient.CurrentUser();
        FAutoChange->Tick(FClient.SystemConfig().LoginStatusOptions, user.LoginStatus,
                          [&user](quint8 status) { user.ChangeLoginStatus(status); });
    });
}

void TLoginSession::OnServer_ForceOffline(const TBTDOC20 &doc)
{
    FClient.RefusePushes();
    FClient.SetForceOfflineDescription(TDocReader(doc).Text(NodeDescription, QString()));
    FClient.Handle().Post(TEngineEvent::ForceOffline);
}

// ------------------------------------------------------------ the route table

namespace
{

// clang-format off
const TServerRoute<TLoginSession> RouteRows[]{
    {u"Users.CreateSafeSession[ACK]", "TNotifyFromServer.OnCreateSafeSessionAckExecute", &TLoginSession::OnCreateSafeSessionAck},
    {u"Users.Login[ACK]", "TNotifyFromServer.OnLoginAckExecute", &TLoginSession::OnLoginAck},
    {u"Users.Logout[ACK]", "TNotifyFromServer.OnLogoutAckExecute", &TLoginSession::OnLogoutAck},
    {u"Server:ForceOffline", "TNotifyFromServer.OnServer_ForceOfflineExecute", &TLoginSession::OnServer_ForceOffline},
};
// clang-format on

} // namespace

TServerRoutes<TLoginSession> TLoginSession::Routes()
{
    return RouteRows;
}
