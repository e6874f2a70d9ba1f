#pragma once
// The session road of the engine: choosing a server entry, connecting the
// main connection, the two-step login ("Users.CreateSafeSession", then
// "Users.Login") on a thread of its own, the initialisation of the engine
// from the login answer, the requests right after login, and the logout that
// undoes it all. The engine owns one TLoginSession and forwards its Login,
// Logout and AfterLoginSuccess to it.
//
// The login thread waits for the answers on a condition that their handlers
// signal, with the road's deadlines on the steady clock; Logout wakes it.
// Main-thread waits (for the login thread, for the logout answer) run
// pending bus hand-offs only, never other events.

#include "VTCore_NetworkOptions.h"
#include "VTCore_ServerRoutes.h"
#include "VTThread.h"

#include <QList>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

class TBTDOC20;
class TLoginSession;
class TLoginStatusAutoChange;
class TVelotalkClient;

// Limits and texts of the road. The time limits keep the system's values;
// tests shorten them.
struct TLoginSettings {
    std::chrono::milliseconds ConnectAttempt{15000};      // one Connect call
    std::chrono::milliseconds ConnectRetryPause{1000};    // between two attempts
    std::chrono::milliseconds ConnectTotal{180000};       // all attempts together
    std::chrono::milliseconds SafeSessionTimeout{300000}; // "Users.CreateSafeSession[ACK]"
    std::chrono::milliseconds LoginAckTimeout{180000};    // "Users.Login[ACK]"
    std::chrono::milliseconds LogoutAckTimeout{2000};     // "Users.Logout[ACK]"
    TProbeSettings Probe;                                 // probing several server entries
    // The "clientpublickey" of the safe session; the server expects this text.
    QString ClientPublicKey = QStringLiteral("Wq5hTzLc9NbY");
};

// Data of Topics::Loging.
enum class TLoginStage : int {
    Started = 0,     // the login thread runs
    Connecting = 1,  // the server entry is chosen
    SafeSession = 2, // connected; "Users.CreateSafeSession" goes out
    LoggingIn = 3,   // the safe session is accepted; "Users.Login" goes out
};

// The parts of the engine that take part in the road: the managers, in their
// creation order, and the engine's face and photo transfers.
enum class TSessionPart : int {
    DepartmentManager,
    ContactManager,
    AddressListManager,
    GroupManager,
    RoomManager,
    WebVisitorManager,
    WebAppManager,
    RecentItemManager,
    ChatManager,
    AVChatManager,
    FileTransManager,
    RemoteDesktopManager,
    MsgBoxManager,
    USERDBManager,
    SearchManager,
    AgentItemManager,
    ToDoItemManager,
    SMSExMobileManager,
    FaceTransfers,
    Count
};

// What one part does at each step of the road; any may be empty. The road
// calls them in its own orders, whatever the order of registration, each in
// a guard of its own. All run on the main thread.
struct TSessionHooks {
    // A login starts (the delayed downloads are dropped, download threads
    // start).
    std::function<void()> OnLogin;
    // Initialisation step 6: the history database of the user root.
    std::function<void(const QString &userRoot)> OpenDatabase;
    // Initialisation step 8, in the login order of the managers.
    std::function<void(const TBTDOC20 &doc)> InitWhenLoginSuccess;
    // The requests after login: own face and photo, web-application icons,
    // offline messages, offline files, system messages, in that order.
    std::function<void()> AfterLoginSuccess;
    // The engine's timers start (after every request).
    std::function<void()> OpenTimers;
    // Logout: the engine's threads stop before the login thread does.
    std::function<void()> StopThreads;
    // Logout of a logged-in user, in the managers' creation order.
    std::function<void()> UpdateDataWhenLogout;
    // Logout, after the main connection is closed.
    std::function<void()> CloseDatabase;
};

// Runs LoginByThread; a stop request (Terminate) ends the road silently.
class TLoginThread final : public TThread
{
public:
    TLoginThread(const TMaking &making, TLoginSession &session) : TThread(making), FSession(session)
    {
    }

protected:
    void Execute() override;
    void WakeForTerminate() override;

private:
    TLoginSession &FSession;
};

class TLoginSession
{
public:
    explicit TLoginSession(TVelotalkClient &client);
    // Stops a running login thread (the engine logs out before).
    ~TLoginSession();
    TLoginSession(const TLoginSession &) = delete;
    TLoginSession &operator=(const TLoginSession &) = delete;

    // Set on the main thread while no login runs.
    TLoginSettings Settings;

    // Main thread. Starts a login with the engine's login parameters;
    // nothing while logged in or logging in.
    void Login();
    // The body of the login thread.
    void LoginByThread(TLoginThread &thread);
    // Chooses the server entry (the engine's NetworkOptions.CurrentNetwork);
    // nothing while logged in. stopRequested is asked between two probes.
    void SelectBestNetwork(const std::function<bool()> &stopRequested = {});
    // The entry a login takes from probed entries: the lowest ProbeTime that
    // is not -1 and below 999,999, the earlier on equal times, else the
    // first; -1 for an empty list.
    static int ChooseBestNetwork(const QList<TNetworkItem> &items);
    // Main thread, from the login answer's handler: fills the engine's data
    // holders, folders, theme, configuration and managers. Every step runs
    // in its own guard.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // Main thread: the first requests and the timers after login.
    void AfterLoginSuccess();
    void SendActiveLogined();
    // Main thread: ends the session (see the steps in the source).
    void Logout();

    // The engine installs each part's hooks when it builds the part (and
    // empty ones before it frees it).
    void SetSessionHooks(TSessionPart part, TSessionHooks hooks);

    // ---- Timer 1: the automatic status change after idle time or under a
    // full-screen program (only while logged in).
    void OpenLoginStatusAutoChangeTimer();
    void CloseLoginStatusAutoChangeTimer();
    void OnLoginStatusAutoChangeTimer();
    TLoginStatusAutoChange &LoginStatusAutoChange() const { return *FAutoChange; }

    // ---- The answers and the forced logout (main thread, reached through
    // the route table).
    static TServerRoutes<TLoginSession> Routes();
    void OnCreateSafeSessionAck(const TBTDOC20 &doc);
    void OnLoginAck(const TBTDOC20 &doc);
    void OnLogoutAck(const TBTDOC20 &doc);
    // Keeps the server's reason and posts the logout: it must not run inside
    // this handler, whose document and fire it would tear down.
    void OnServer_ForceOffline(const TBTDOC20 &doc);

    // ---- The road's flags, written by the handlers and read by the thread.
    bool SafeSessionAckReceived() const { return FSafeSessionAckReceived.load(); }
    bool ServerPublicKeyReceived() const { return FServerPublicKeyReceived.load(); }
    bool SessionKeyReceived() const { return FSessionKeyReceived.load(); }
    bool LoginAckReceived() const { return FLoginAckReceived.load(); }
    qint32 LoginErrorCode() const { return FLoginErrorCode.load(); }
    bool LogoutAckReceived() const { return FLogoutAckReceived.load(); }
    // A login thread exists (running or not yet joined).
    bool HasLoginThread() const { return FLoginThread != nullptr; }

private:
    friend class TLoginThread; // wakes the waits below on a stop request
    enum class TWaitResult { Done, TimedOut, Stopped };
    // The answer the login thread waits for now.
    enum class TAwaiting { Nothing, SafeSession, Login };

    void RunLoginRoad(TLoginThread &thread);
    void ResetAnswerFlags();
    void Await(TAwaiting answer);
    // True (and nothing awaited any more) when answer was the awaited one.
    bool TakeAwaited(TAwaiting answer);
    // Login thread: waits until done() or a stop request, at most timeout.
    TWaitResult WaitForAnswer(TLoginThread &thread, const std::function<bool()> &done,
                              std::chrono::milliseconds timeout);
    // Wakes the login thread's waits (an answer arrived or a stop request).
    void WakeLoginThread();
    // Connects the main connection to the chosen entry; false when stopped
    // or out of time (failed tells which).
    bool ConnectMainCmdClient(TLoginThread &thread, bool &failed);
    void SendCreateSafeSession();
    void SendLogin();
    // Main thread: stops and joins the login thread, running its hand-offs.
    void StopLoginThread();
    // Sets the current login thread aside (Login) and joins the set-aside
    // ones that have ended.
    void RetireLoginThread();
    void ReapRetiredThreads();
    // Ends the road without a topic (a stop request).
    void EndStopped();
    void Fire(const QString &topic, qint64 data = 0);
    // Runs the hook of each part in order that has one, each in its own guard.
    template <class Hook, class... Args>
    void RunHooks(std::initializer_list<TSessionPart> order, Hook TSessionHooks::*hook,
                  const char *step, Args &&...args);

    TVelotalkClient &FClient;
    std::unique_ptr<TLoginStatusAutoChange> FAutoChange;
    std::array<TSessionHooks, size_t(TSessionPart::Count)> FHooks;
    TThreadPtr<TLoginThread> FLoginThread;
    std::vector<TThreadPtr<TLoginThread>> FRetiredThreads;

    std::mutex FWaitLock;
    std::condition_variable FWaitWake;

    TAwaiting FAwaiting = TAwaiting::Nothing; // under FWaitLock
    std::atomic<bool> FSafeSessionAckReceived{false};
    std::atomic<bool> FServerPublicKeyReceived{false};
    std::atomic<bool> FSessionKeyReceived{false};
    std::atomic<bool> FLoginAckReceived{false};
    std::atomic<qint32> FLoginErrorCode{0};
    // The answer succeeded but named no user: the thread drops the connection.
    std::atomic<bool> FLoginAnswerUnusable{false};
    std::atomic<bool> FLogoutAckReceived{false};
};
