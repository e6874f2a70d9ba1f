#pragma once
// Unit VTCore_RemoteDesktop: remote assistance between the logged-in user and
// other users, at most one session per peer. The user who asks for help
// (side A) shares the screen over the requester; the helper (side B) views it
// through the controller and sends mouse and keyboard input back. The two
// clients negotiate through the server (request, answer, peer-to-peer
// addresses, start) as calls do.
//
// Pushes reach the Handle... methods on the main thread. A session keeps how
// far it has come and takes each push only in its turn: A shares nothing
// before B accepted, and B starts nothing before its user accepted. The work
// threads never wait for the main thread, so the main thread may wait for
// them.

#include "VTCore_ServerRoutes.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class TBindingEvent;
class TBTDOC20;
class TBTNode20;
class TDesktopAccess;
class TP2PClient;
class TP2PRDClient;
class TP2PRDControler;
class TP2PRDRequester;
class TRemoteDesktopManager;
class TRemoteDesktopWorkThread;
class ISession;
struct TRemoteDesktopInputRecord;

inline constexpr const char *VTCore_RemoteDesktopUnit = "VTCore_RemoteDesktop";

namespace RemoteDesktopTopics
{
inline constexpr const char *Request = "Client:OnRemoteDesktopRequest";
inline constexpr const char *Accept = "Client:OnRemoteDesktopAccept";
inline constexpr const char *Connect = "Client:OnRemoteDesktopConnect";
inline constexpr const char *Cancel = "Client:OnRemoteDesktopCancel";
inline constexpr const char *Start = "Client:OnRemoteDesktopStart";
} // namespace RemoteDesktopTopics

// The window message that asks the viewer to repaint.
inline constexpr uint32_t WM_REMOTEDESKTOPREPAINT = 1429;

// What the manager needs of the engine beyond the session. The server values
// are read by the work threads; the rest on the main thread.
class IRemoteDesktopHost
{
public:
    virtual ~IRemoteDesktopHost() = default;
    virtual QString P2PServerHost() const = 0;
    virtual int P2PServerPort() const = 0;
    // Makes a sender who is not a contact a stranger; false when the user is
    // still unknown afterwards.
    virtual bool KnownCaller(qint32 userId, const QString &nickName, const QString &actualName) = 0;
};

// This machine's mark for "ideserialnumber": the upper-case SHA-1 of an
// application-specific text and the machine id (machineIdFile, else the
// D-Bus copy), so the two ends can tell that they are one machine without
// either learning a hardware serial. Empty when no machine id can be read.
QString RemoteDesktopMachineSerial(const QString &machineIdFile = {});

// Time-outs and test hooks; set before the first session.
struct TRemoteDesktopTuning {
    int RegisterTimeoutMs = 2000;
    int LanTimeoutMs = 2000;
    int InternetTimeoutMs = 3000;
    // The screen and input the requester uses; null: the installed backend.
    std::shared_ptr<TDesktopAccess> Desktop;
    // This machine's serial, read when a session is made.
    std::function<QString()> DiskSerial = [] { return RemoteDesktopMachineSerial(); };
    // Called for each new session's client and requester, before use.
    std::function<void(TP2PClient &)> PrepareClient;
    std::function<void(TP2PRDRequester &)> PrepareRequester;
};

class TRemoteDesktopSession
{
public:
    // How far the session has come; each push is taken only at its stage.
    enum class TStage { Offered, Accepted, Connected, Started };

    TRemoteDesktopSession(TRemoteDesktopManager &manager, qint32 userId, bool isRequester);
    ~TRemoteDesktopSession();
    TRemoteDesktopSession(const TRemoteDesktopSession &) = delete;
    TRemoteDesktopSession &operator=(const TRemoteDesktopSession &) = delete;

    TRemoteDesktopManager &Manager;
    const qint32 UserId;
    // True on A, whose screen is shared.
    const bool IsRequester;
    // The viewer window the repaint message goes to (B, from Accept).
    QPointer<QObject> Handle;
    uint32_t RepaintMsg = 0;
    uint32_t Msg2 = 0; // kept without use
    uint32_t Msg3 = 0;
    const QString DiskSerial;
    QString PeerDiskSerial; // B: from the peer's request
    TStage Stage = TStage::Offered;

    // ---- The viewer (main thread).
    TP2PRDControler *GetControler() const { return FControler.get(); }
    const TP2PRDRequester *Requester() const { return FRequester.get(); }
    const TP2PRDClient *P2PClient() const { return FP2PClient.get(); }
    // Nothing when both ends report the same non-empty serial: the input
    // would act on the viewer's own desktop.
    void SendControlMessage(const TRemoteDesktopInputRecord &input);

private:
    friend class TRemoteDesktopManager;
    friend class TRemoteDesktopWorkThread;

    void StartStep(const QString &step, std::shared_ptr<TBTDOC20> document = {});
    void EndWorkThread(bool stop);
    void RunStep(TRemoteDesktopWorkThread &thread);
    bool Register(TRemoteDesktopWorkThread &thread);
    void WorkByThread_Step_P2PRequest(TRemoteDesktopWorkThread &thread);
    void WorkByThread_Step_OnP2PRequest(TRemoteDesktopWorkThread &thread);
    void OnControlerRepaint();

    // The channels are declared after their client, so they go first.
    std::unique_ptr<TP2PRDClient> FP2PClient;
    std::unique_ptr<TP2PRDRequester> FRequester;
    std::unique_ptr<TP2PRDControler> FControler;
    std::unique_ptr<TRemoteDesktopWorkThread> FWorkThread;
};

// Shared: the viewer keeps the session it was opened for, which a cancel may
// remove from the manager meanwhile.
using TRemoteDesktopSessionPtr = std::shared_ptr<TRemoteDesktopSession>;

class TRemoteDesktopManager
{
public:
    TRemoteDesktopManager(ISession &session, IRemoteDesktopHost &host);
    ~TRemoteDesktopManager();
    TRemoteDesktopManager(const TRemoteDesktopManager &) = delete;
    TRemoteDesktopManager &operator=(const TRemoteDesktopManager &) = delete;

    TRemoteDesktopTuning Tuning;

    // ---- Called by the windows (main thread).
    void Request(qint32 userId);
    void Accept(qint32 userId, bool accept, QObject *handle, uint32_t repaintMsg, uint32_t msg2,
                uint32_t msg3);
    void Cancel(qint32 userId);
    TRemoteDesktopSessionPtr FindSession(qint32 userId, bool lock) const;
    void Lock() const { FLock.lock(); }
    void UnLock() const { FLock.unlock(); }

    // ---- Called by the engine. Sessions outlive a logout until their window
    // cancels them.
    void InstallBindingEvents();
    void UnInstallBindingEvents();
    void InitWhenLoginSuccess() {}
    void UpdateDataWhenLogout() {}

    // ---- Pushes (main thread); the document lives only during the call.
    static TServerRoutes<TRemoteDesktopManager> Routes();
    void HandleRequest(const TBTDOC20 &doc);
    void HandleAccept(const TBTDOC20 &doc);
    void HandleCancel(const TBTDOC20 &doc);
    void HandleP2PRequest(const TBTDOC20 &doc);
    void HandleP2PResponse(const TBTDOC20 &doc);
    void HandleStart(const TBTDOC20 &doc);
    void HandleStartAck(const TBTDOC20 &doc);

private:
    friend class TRemoteDesktopSession;

    void Fire(const char *topic, qint32 userId, qint64 value);
    void RemoveSession(qint32 userId);
    TRemoteDesktopSessionPtr SessionOf(const TBTDOC20 &doc) const;
    void SendUserCommand(const QString &name, qint32 userId,
                         const std::function<void(TBTNode20 &)> &fill = {});

    ISession &FSession;
    IRemoteDesktopHost &FHost;
    mutable std::recursive_mutex FLock;
    std::vector<TRemoteDesktopSessionPtr> FSessions;
    std::vector<std::unique_ptr<TBindingEvent>> FBindingEvents;
};
