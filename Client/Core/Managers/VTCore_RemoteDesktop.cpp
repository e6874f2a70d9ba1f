#include "VTCore_RemoteDesktop.h"

#include "BTDOC20.h"
#include "SHA1.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_P2PNegotiate.h"
#include "VTCore_P2PRDClient.h"
#include "VTCore_Session.h"
#include "VTThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_RemoteDesktopUnit, method};
}

const QString CmdRequest = QStringLiteral("RemoteDesktop.Request");
const QString CmdAccept = QStringLiteral("RemoteDesktop.Accept");
const QString CmdCancel = QStringLiteral("RemoteDesktop.Cancel");
const QString CmdP2PRequest = QStringLiteral("RemoteDesktop.P2PRequest");
const QString CmdP2PResponse = QStringLiteral("RemoteDesktop.P2PResponse");
const QString CmdStart = QStringLiteral("RemoteDesktop.Start");
const QString CmdStartAck = QStringLiteral("RemoteDesktop.StartAck");

const QString NodeUserId = QStringLiteral("userid");
const QString NodeSenderUserId = QStringLiteral("sender_userid");
const QString NodeSenderNickName = QStringLiteral("sender_nickname");
const QString NodeSenderActualName = QStringLiteral("sender_actualname");
const QString NodeAccept = QStringLiteral("accept");
const QString NodeRemoteNetIp = QStringLiteral("remotenetip");
const QString NodeRemoteNetPort = QStringLiteral("remotenetport");
const QString NodeRemoteLocalPort = QStringLiteral("remotelocalport");
const QString NodeChannelId = QStringLiteral("channelid");
const QString NodeIdeSerialNumber = QStringLiteral("ideserialnumber");
const QString NodeRemoteIp = QStringLiteral("remoteip");
const QString NodeRemotePort = QStringLiteral("remoteport");
const QString NodeP2PSuccess = QStringLiteral("p2psuccess");

const QString StepP2PRequest = QStringLiteral("WorkByThread_Step_P2PRequest");
const QString StepOnP2PRequest = QStringLiteral("WorkByThread_Step_OnP2PRequest");

// Longest machine id taken; systemd's are 32 hexadecimal digits.
constexpr qint64 MaxMachineId = 256;

} // namespace

QString RemoteDesktopMachineSerial(const QString &machineIdFile)
{
    return Guarded(Site("RemoteDesktopMachineSerial"), [&]() -> QString {
        const QStringList files = machineIdFile.isEmpty()
                                      ? QStringList{QStringLiteral("/etc/machine-id"),
                                                    QStringLiteral("/var/lib/dbus/machine-id")}
                                      : QStringList{machineIdFile};
        for (const QString &name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString id = QString::fromLatin1(file.read(MaxMachineId)).trimmed();
            if (!id.isEmpty())
                return SHA1Print(SHA1String(QStringLiteral("remote-desktop:") + id));
        }
        return {};
    });
}

// A step of a session on a thread of its own.
class TRemoteDesktopWorkThread : public TThread
{
public:
    TRemoteDesktopWorkThread(TRemoteDesktopSession &session, QString stepName,
                             std::shared_ptr<TBTDOC20> document)
        : Session(session), StepName(std::move(stepName)), Document(std::move(document))
    {
    }
    ~TRemoteDesktopWorkThread() override { Stop(); }
    bool Pause(std::chrono::milliseconds span) { return SleepFor(span); }

    TRemoteDesktopSession &Session;
    const QString StepName;
    const std::shared_ptr<TBTDOC20> Document; // a copy of the push, or none

protected:
    void Execute() override { Session.RunStep(*this); }
};

// ---- TRemoteDesktopSession ----------------------------------------------------------

TRemoteDesktopSession::TRemoteDesktopSession(TRemoteDesktopManager &manager, qint32 userId,
                                             bool isRequester)
    : Manager(manager), UserId(userId), IsRequester(isRequester),
      DiskSerial(manager.Tuning.DiskSerial ? manager.Tuning.DiskSerial() : QString())
{
    const TRemoteDesktopTuning &tuning = manager.Tuning;
    FP2PClient = std::make_unique<TP2PRDClient>();
    if (tuning.PrepareClient)
        tuning.PrepareClient(*FP2PClient);
    FRequester = std::make_unique<TP2PRDRequester>(tuning.Desktop);
    if (tuning.PrepareRequester)
        tuning.PrepareRequester(*FRequester);
    FControler = std::make_unique<TP2PRDControler>();
    FControler->OnRepaint = [this](TP2PRDControler &) { OnControlerRepaint(); };
    FRequester->SetP2PClient(FP2PClient.get());
    FControler->SetP2PClient(FP2PClient.get());
}

TRemoteDesktopSession::~TRemoteDesktopSession()
{
    Guarded(Site("TRemoteDesktopSession.Destroy"), [&] {
        EndWorkThread(true);
        // Each channel stops itself and leaves the client before it goes.
        FRequester.reset();
        FControler.reset();
        FP2PClient.reset();
    });
}

void TRemoteDesktopSession::SendControlMessage(const TRemoteDesktopInputRecord &input)
{
    Guarded(Site("TRemoteDesktopSession.SendControlMessage"), [&] {
        if (!DiskSerial.isEmpty() && DiskSerial == PeerDiskSerial)
            return;
        FControler->SendControlMessage(input);
    });
}

void TRemoteDesktopSession::OnControlerRepaint()
{
    Guarded(Site("TRemoteDesktopSession.OnControlerRepaint"), [&] {
        if (!Handle || RepaintMsg == 0)
            return;
        QEvent repaint{QEvent::Type(RepaintMsg)};
        QCoreApplication::sendEvent(Handle.data(), &repaint);
    });
}

void TRemoteDesktopSession::EndWorkThread(bool stop)
{
    if (!FWorkThread)
        return;
    if (stop)
        FWorkThread->Terminate();
    FWorkThread->WaitFor();
    FWorkThread.reset();
}

void TRemoteDesktopSession::StartStep(const QString &step, std::shared_ptr<TBTDOC20> document)
{
    EndWorkThread(false);
    FWorkThread = std::make_unique<TRemoteDesktopWorkThread>(*this, step, std::move(document));
    FWorkThread->Start();
}

void TRemoteDesktopSession::RunStep(TRemoteDesktopWorkThread &thread)
{
    const QByteArray method = "TRemoteDesktopSession." + thread.StepName.toLatin1();
    Guarded(Site(method.constData()), [&] {
        if (thread.StepName == StepP2PRequest)
            WorkByThread_Step_P2PRequest(thread);
        else if (thread.StepName == StepOnP2PRequest && thread.Document)
            WorkByThread_Step_OnP2PRequest(thread);
    });
}

bool TRemoteDesktopSession::Register(TRemoteDesktopWorkThread &thread)
{
    IRemoteDesktopHost &host = Manager.FHost;
    return RegisterP2PClient(
        *FP2PClient, [&] { return host.P2PServerHost(); }, [&] { return host.P2PServerPort(); },
        Manager.Tuning.RegisterTimeoutMs, [&] { return thread.Terminated(); },
        [&](std::chrono::milliseconds span) { return thread.Pause(span); });
}

void TRemoteDesktopSession::WorkByThread_Step_P2PRequest(TRemoteDesktopWorkThread &thread)
{
    if (!Register(thread))
        return;
    TP2PRDClient &client = *FP2PClient;
    Manager.SendUserCommand(CmdP2PRequest, UserId, [&](TBTNode20 &top) {
        top.AddAnsiString(NodeRemoteNetIp, client.ReflexiveIP());
        top.AddInt32(NodeRemoteNetPort, client.ReflexivePort());
        top.AddInt32(NodeRemoteLocalPort, client.LocalPort());
        top.AddInt32(NodeChannelId, FRequester->ChannelId());
        AddP2PNetworkDevices(top, client);
        top.AddWideString(NodeIdeSerialNumber, DiskSerial);
    });
}

void TRemoteDesktopSession::WorkByThread_Step_OnP2PRequest(TRemoteDesktopWorkThread &thread)
{
    if (!Register(thread))
        return;
    const TP2PAnswer answer = AnswerP2POffer(
        *FP2PClient, ReadP2POffer(*thread.Document), [&] { return thread.Terminated(); },
        Manager.Tuning.LanTimeoutMs, Manager.Tuning.InternetTimeoutMs);
    if (answer.Path == TP2PPath::None || thread.Terminated())
        return;
    Manager.SendUserCommand(CmdP2PResponse, UserId, [&](TBTNode20 &top) {
        top.AddAnsiString(NodeRemoteIp, answer.IP);
        top.AddInt32(NodeRemotePort, answer.Port);
        top.AddInt32(NodeChannelId, FControler->ChannelId());
        top.AddBool32(NodeP2PSuccess, answer.Success);
    });
}

// ---- TRemoteDesktopManager ----------------------------------------------------------

TRemoteDesktopManager::TRemoteDesktopManager(ISession &session, IRemoteDesktopHost &host)
    : FSession(session), FHost(host)
{
}

TRemoteDesktopManager::~TRemoteDesktopManager()
{
    Guarded(Site("TRemoteDesktopManager.Destroy"), [&] {
        UnInstallBindingEvents();
        std::vector<TRemoteDesktopSessionPtr> sessions;
        {
            std::lock_guard guard(FLock);
            sessions.swap(FSessions);
        }
        // A viewer may keep its session past the manager: no step of it may
        // send through the manager afterwards.
        for (const TRemoteDesktopSessionPtr &s : sessions)
            s->EndWorkThread(true);
        sessions.clear();
    });
}

TServerRoutes<TRemoteDesktopManager> TRemoteDesktopManager::Routes()
{
    using M = TRemoteDesktopManager;
    static const TServerRoute<M> routes[] = {
        {u"Server:RemoteDesktopRequest",
         "TRemoteDesktopManager.OnServer_RemoteDesktopRequestExecute", &M::HandleRequest},
        {u"Server:RemoteDesktopAccept", "TRemoteDesktopManager.OnServer_RemoteDesktopAcceptExecute",
         &M::HandleAccept},
        {u"Server:RemoteDesktopCancel", "TRemoteDesktopManager.OnServer_RemoteDesktopCancelExecute",
         &M::HandleCancel},
        {u"Server:RemoteDesktopP2PRequest",
         "TRemoteDesktopManager.OnServer_RemoteDesktopP2PRequestExecute", &M::HandleP2PRequest},
        {u"Server:RemoteDesktopP2PResponse",
         "TRemoteDesktopManager.OnServer_RemoteDesktopP2PResponseExecute", &M::HandleP2PResponse},
        {u"Server:RemoteDesktopStart", "TRemoteDesktopManager.OnServer_RemoteDesktopStartExecute",
         &M::HandleStart},
        {u"Server:RemoteDesktopStartAck",
         "TRemoteDesktopManager.OnServer_RemoteDesktopStartAckExecute", &M::HandleStartAck},
    };
    return routes;
}

void TRemoteDesktopManager::InstallBindingEvents()
{
    Guarded(Site("TRemoteDesktopManager.InstallBindingEvents"), [&] {
        if (!FBindingEvents.empty())
            return;
        SubscribeServerRoutes(this, Routes(), FBindingEvents);
    });
}

void TRemoteDesktopManager::UnInstallBindingEvents()
{
    FBindingEvents.clear();
}

void TRemoteDesktopManager::Fire(const char *topic, qint32 userId, qint64 value)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic),
                               reinterpret_cast<void *>(quintptr(quint32(userId))), value);
}

void TRemoteDesktopManager::SendUserCommand(const QString &name, qint32 userId,
                                            const std::function<void(TBTNode20 &)> &fill)
{
    FSession.Request(name, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        if (fill)
            fill(top);
    });
}

TRemoteDesktopSessionPtr TRemoteDesktopManager::FindSession(qint32 userId, bool lock) const
{
    return Guarded(Site("TRemoteDesktopManager.FindSession"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TRemoteDesktopSessionPtr &s : FSessions)
            if (s->UserId == userId)
                return s;
        return TRemoteDesktopSessionPtr();
    });
}

TRemoteDesktopSessionPtr TRemoteDesktopManager::SessionOf(const TBTDOC20 &doc) const
{
    return FindSession(doc.ReadInt32(NodeSenderUserId), false);
}

void TRemoteDesktopManager::RemoveSession(qint32 userId)
{
    TRemoteDesktopSessionPtr gone;
    {
        std::lock_guard guard(FLock);
        const auto it =
            std::find_if(FSessions.begin(), FSessions.end(),
                         [&](const TRemoteDesktopSessionPtr &s) { return s->UserId == userId; });
        if (it == FSessions.end())
            return;
        gone = *it;
        FSessions.erase(it);
    }
    // Freed here, unless a viewer still holds it.
}

void TRemoteDesktopManager::Request(qint32 userId)
{
    Guarded(Site("TRemoteDesktopManager.Request"), [&] {
        std::lock_guard guard(FLock);
        if (FindSession(userId, false))
            return;
        FSessions.push_back(std::make_shared<TRemoteDesktopSession>(*this, userId, true));
        SendUserCommand(CmdRequest, userId);
    });
}

void TRemoteDesktopManager::Accept(qint32 userId, bool accept, QObject *handle, uint32_t repaintMsg,
                                   uint32_t msg2, uint32_t msg3)
{
    Guarded(Site("TRemoteDesktopManager.Accept"), [&] {
        {
            std::lock_guard guard(FLock);
            const TRemoteDesktopSessionPtr session = FindSession(userId, false);
            // Only a request made to this user, and only once.
            if (!session || session->IsRequester ||
                session->Stage != TRemoteDesktopSession::TStage::Offered)
                return;
            if (accept) {
                session->Handle = handle;
                session->RepaintMsg = repaintMsg;
                session->Msg2 = msg2;
                session->Msg3 = msg3;
                session->Stage = TRemoteDesktopSession::TStage::Accepted;
            } else {
                RemoveSession(userId);
            }
        }
        SendUserCommand(CmdAccept, userId,
                        [&](TBTNode20 &top) { top.AddBool32(NodeAccept, accept); });
    });
}

void TRemoteDesktopManager::Cancel(qint32 userId)
{
    Guarded(Site("TRemoteDesktopManager.Cancel"), [&] {
        if (!FindSession(userId, true))
            return;
        SendUserCommand(CmdCancel, userId);
        RemoveSession(userId);
    });
}

void TRemoteDesktopManager::HandleRequest(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopRequestExecute"), [&] {
        const qint32 userId = doc.ReadInt32(NodeSenderUserId);
        if (!FHost.KnownCaller(userId, doc.ReadString(NodeSenderNickName),
                               doc.ReadString(NodeSenderActualName)))
            return;
        {
            std::lock_guard guard(FLock);
            if (FindSession(userId, false))
                return;
            FSessions.push_back(std::make_shared<TRemoteDesktopSession>(*this, userId, false));
        }
        Fire(RemoteDesktopTopics::Request, userId, 0);
    });
}

void TRemoteDesktopManager::HandleAccept(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopAcceptExecute"), [&] {
        const bool accept = doc.ReadBool(NodeAccept);
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TRemoteDesktopSessionPtr session = SessionOf(doc);
            if (!session || !session->IsRequester ||
                session->Stage != TRemoteDesktopSession::TStage::Offered)
                return;
            userId = session->UserId;
            if (accept) {
                session->Stage = TRemoteDesktopSession::TStage::Accepted;
                if (!session->FWorkThread)
                    session->StartStep(StepP2PRequest);
            }
        }
        Fire(RemoteDesktopTopics::Accept, userId, accept ? 1 : 0);
        if (accept)
            Fire(RemoteDesktopTopics::Connect, userId, 0);
        else
            RemoveSession(userId);
    });
}

void TRemoteDesktopManager::HandleCancel(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopCancelExecute"), [&] {
        const TRemoteDesktopSessionPtr session = FindSession(doc.ReadInt32(NodeSenderUserId), true);
        if (!session)
            return;
        Fire(RemoteDesktopTopics::Cancel, session->UserId, 0);
        RemoveSession(session->UserId);
    });
}

void TRemoteDesktopManager::HandleP2PRequest(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopP2PRequestExecute"), [&] {
        std::lock_guard guard(FLock);
        const TRemoteDesktopSessionPtr session = SessionOf(doc);
        // Not before the user accepted, and once.
        if (!session || session->IsRequester ||
            session->Stage != TRemoteDesktopSession::TStage::Accepted || session->FWorkThread)
            return;
        session->Stage = TRemoteDesktopSession::TStage::Connected;
        // Read here, on the main thread, where the viewer's input reads them.
        session->PeerDiskSerial = doc.ReadString(NodeIdeSerialNumber);
        session->FControler->SetRemoteChannelId(doc.ReadInt32(NodeChannelId));
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(doc);
        session->StartStep(StepOnP2PRequest, copy);
    });
}

void TRemoteDesktopManager::HandleP2PResponse(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopP2PResponseExecute"), [&] {
        std::lock_guard guard(FLock);
        const TRemoteDesktopSessionPtr session = SessionOf(doc);
        // Only once B accepted and this side offered its addresses.
        if (!session || !session->IsRequester ||
            session->Stage != TRemoteDesktopSession::TStage::Accepted)
            return;
        // The work thread sent the request and ends right after.
        session->EndWorkThread(false);
        session->FRequester->SetRemoteChannelId(doc.ReadInt32(NodeChannelId));
        AcceptP2PAnswer(*session->FP2PClient, doc.ReadString(NodeRemoteIp),
                        doc.ReadInt32(NodeRemotePort), doc.ReadBool(NodeP2PSuccess));
        session->Stage = TRemoteDesktopSession::TStage::Connected;
        SendUserCommand(CmdStart, session->UserId);
    });
}

void TRemoteDesktopManager::HandleStart(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopStartExecute"), [&] {
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TRemoteDesktopSessionPtr session = SessionOf(doc);
            if (!session || session->IsRequester ||
                session->Stage != TRemoteDesktopSession::TStage::Connected)
                return;
            session->Stage = TRemoteDesktopSession::TStage::Started;
            session->FControler->Start();
            SendUserCommand(CmdStartAck, session->UserId);
            userId = session->UserId;
        }
        Fire(RemoteDesktopTopics::Start, userId, 0);
    });
}

void TRemoteDesktopManager::HandleStartAck(const TBTDOC20 &doc)
{
    Guarded(Site("TRemoteDesktopManager.OnServer_RemoteDesktopStartAckExecute"), [&] {
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TRemoteDesktopSessionPtr session = SessionOf(doc);
            // The screen is shared only after B accepted and answered.
            if (!session || !session->IsRequester ||
                session->Stage != TRemoteDesktopSession::TStage::Connected)
                return;
            session->Stage = TRemoteDesktopSession::TStage::Started;
            session->FRequester->Start();
            userId = session->UserId;
        }
        Fire(RemoteDesktopTopics::Start, userId, 0);
    });
}
