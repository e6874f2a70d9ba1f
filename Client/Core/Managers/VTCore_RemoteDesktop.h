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

#include "VTCore_P2PSessions.h"
#include "VTCore_ServerRoutes.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class TBTDOC20;
class TDesktopAccess;
class TP2PClient;
class TP2PRDClient;
class TP2PRDControler;
class TP2PRDRequester;
class TRemoteDesktopManager;
class ISession;
struct TRemoteDesktopInputRecord;

inline constexpr const char *VTCore_RemoteDesktopUnit = "VTCore_RemoteDesktop";

// The window message that asks the viewer to repaint.
inline constexpr uint32_t WM_REMOTEDESKTOPREPAINT = 1429;

// The manager needs nothing of the engine beyond the peer-to-peer server and
// the senders.
class IRemoteDesktopHost : public IP2PSessionHost
{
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

// IsCaller is true on A, whose screen is shared.
class TRemoteDesktopSession final : public TP2PSession
{
public:
    TRemoteDesktopSession(TRemoteDesktopManager &manager, qint32 userId, bool isRequester);
    ~TRemoteDesktopSession() override;

    TRemoteDesktopManager &Manager;
    // The viewer window the repaint message goes to (B, from Accept).
    QPointer<QObject> Handle;
    uint32_t RepaintMsg = 0;
    uint32_t Msg2 = 0; // kept without use
    uint32_t Msg3 = 0;
    const QString DiskSerial;
    QString PeerDiskSerial; // B: from the peer's request

    // ---- The viewer (main thread).
    TP2PRDControler *GetControler() const { return FControler.get(); }
    const TP2PRDRequester *Requester() const { return FRequester.get(); }
    const TP2PRDClient *P2PClient() const { return FP2PClient.get(); }
    // Nothing when both ends report the same non-empty serial: the input
    // would act on the viewer's own desktop.
    void SendControlMessage(const TRemoteDesktopInputRecord &input);

private:
    friend class TRemoteDesktopManager;

    void RunStep(TP2PSessionThread &thread) override;
    TP2PClient *Client() override;
    void SetRemoteChannelIds(const TBTDOC20 &doc) override;
    void OnP2PRequest(const TBTDOC20 &doc) override;
    void WorkByThread_Step_P2PRequest(TP2PSessionThread &thread);
    void WorkByThread_Step_OnP2PRequest(TP2PSessionThread &thread);
    void OnControlerRepaint();

    // The channels are declared after their client, so they go first.
    std::unique_ptr<TP2PRDClient> FP2PClient;
    std::unique_ptr<TP2PRDRequester> FRequester;
    std::unique_ptr<TP2PRDControler> FControler;
};

// Shared: the viewer keeps the session it was opened for, which a cancel may
// remove from the manager meanwhile.
using TRemoteDesktopSessionPtr = std::shared_ptr<TRemoteDesktopSession>;

class TRemoteDesktopManager final : public TP2PSessionManager
{
public:
    TRemoteDesktopManager(ISession &session, IRemoteDesktopHost &host);

    TRemoteDesktopTuning Tuning;

    // ---- Called by the windows (main thread).
    void Request(qint32 userId);
    void Accept(qint32 userId, bool accept, QObject *handle, uint32_t repaintMsg, uint32_t msg2,
                uint32_t msg3);
    TRemoteDesktopSessionPtr FindSession(qint32 userId, bool lock) const
    {
        return std::static_pointer_cast<TRemoteDesktopSession>(FindP2PSession(userId, lock));
    }

    // ---- Called by the engine.
    void InstallBindingEvents() { SubscribeRoutes(this); }

    // ---- Pushes (main thread); the document lives only during the call.
    static TServerRoutes<TRemoteDesktopManager> Routes();
    void HandleRequest(const TBTDOC20 &doc);
    void HandleStart(const TBTDOC20 &doc);
    void HandleStartAck(const TBTDOC20 &doc);

private:
    friend class TRemoteDesktopSession;
};
