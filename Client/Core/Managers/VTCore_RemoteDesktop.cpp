#include "VTCore_RemoteDesktop.h"

#include "BTDOC20.h"
#include "SHA1.h"
#include "VTBugReport.h"
#include "VTCore_P2PRDClient.h"
#include "VTCore_TopicsMedia.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

namespace
{

TErrorSite UnitSite(const char *method)
{
    return {CorePackage, VTCore_RemoteDesktopUnit, method};
}

const TP2PSessionKind Kind = {VTCore_RemoteDesktopUnit,     "RemoteDesktop",
                              Topics::RemoteDesktopRequest, Topics::RemoteDesktopAccept,
                              Topics::RemoteDesktopConnect, Topics::RemoteDesktopCancel};

const QString CmdStartAck = QStringLiteral("RemoteDesktop.StartAck");

const QString NodeChannelId = QStringLiteral("channelid");
const QString NodeIdeSerialNumber = QStringLiteral("ideserialnumber");

// Longest machine id taken; systemd's are 32 hexadecimal digits.
constexpr qint64 MaxMachineId = 256;

} // namespace

QString RemoteDesktopMachineSerial(const QString &machineIdFile)
{
    return Guarded(UnitSite("RemoteDesktopMachineSerial"), [&]() -> QString {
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

// ---- TRemoteDesktopSession ----------------------------------------------------------

TRemoteDesktopSession::TRemoteDesktopSession(TRemoteDesktopManager &manager, qint32 userId,
                                             bool isRequester)
    : TP2PSession(manager, userId, isRequester), Manager(manager),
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
    Guarded(UnitSite("TRemoteDesktopSession.Destroy"), [&] {
        EndWorkThread(true);
        // Each channel stops itself and leaves the client before it goes.
        FRequester.reset();
        FControler.reset();
        FP2PClient.reset();
    });
}

void TRemoteDesktopSession::SendControlMessage(const TRemoteDesktopInputRecord &input)
{
    Guarded(UnitSite("TRemoteDesktopSession.SendControlMessage"), [&] {
        if (!DiskSerial.isEmpty() && DiskSerial == PeerDiskSerial)
            return;
        FControler->SendControlMessage(input);
    });
}

void TRemoteDesktopSession::OnControlerRepaint()
{
    Guarded(UnitSite("TRemoteDesktopSession.OnControlerRepaint"), [&] {
        if (!Handle || RepaintMsg == 0)
            return;
        QEvent repaint{QEvent::Type(RepaintMsg)};
        QCoreApplication::sendEvent(Handle.data(), &repaint);
    });
}

void TRemoteDesktopSession::RunStep(TP2PSessionThread &thread)
{
    if (thread.StepName == StepP2PRequest)
        WorkByThread_Step_P2PRequest(thread);
    else if (thread.StepName == StepOnP2PRequest && thread.Document)
        WorkByThread_Step_OnP2PRequest(thread);
}

TP2PClient *TRemoteDesktopSession::Client()
{
    return FP2PClient.get();
}

void TRemoteDesktopSession::SetRemoteChannelIds(const TBTDOC20 &doc)
{
    const qint32 channelId = doc.ReadInt32(NodeChannelId);
    if (IsCaller)
        FRequester->SetRemoteChannelId(channelId);
    else
        FControler->SetRemoteChannelId(channelId);
}

void TRemoteDesktopSession::OnP2PRequest(const TBTDOC20 &doc)
{
    // Read here, on the main thread, where the viewer's input reads them.
    PeerDiskSerial = doc.ReadString(NodeIdeSerialNumber);
    SetRemoteChannelIds(doc);
}

void TRemoteDesktopSession::WorkByThread_Step_P2PRequest(TP2PSessionThread &thread)
{
    if (!Register(thread, Manager.Tuning.RegisterTimeoutMs))
        return;
    SendP2POffer([&](TBTNode20 &top) { top.AddInt32(NodeChannelId, FRequester->ChannelId()); },
                 [&](TBTNode20 &top) { top.AddWideString(NodeIdeSerialNumber, DiskSerial); });
}

void TRemoteDesktopSession::WorkByThread_Step_OnP2PRequest(TP2PSessionThread &thread)
{
    if (!Register(thread, Manager.Tuning.RegisterTimeoutMs))
        return;
    SendP2PAnswer(thread, Manager.Tuning.LanTimeoutMs, Manager.Tuning.InternetTimeoutMs,
                  [&](TBTNode20 &top) { top.AddInt32(NodeChannelId, FControler->ChannelId()); });
}

// ---- TRemoteDesktopManager ----------------------------------------------------------

TRemoteDesktopManager::TRemoteDesktopManager(ISession &session, IRemoteDesktopHost &host)
    : TP2PSessionManager(Kind, session, host)
{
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

void TRemoteDesktopManager::Request(qint32 userId)
{
    Offer(userId, [&] { return std::make_shared<TRemoteDesktopSession>(*this, userId, true); });
}

void TRemoteDesktopManager::Accept(qint32 userId, bool accept, QObject *handle, uint32_t repaintMsg,
                                   uint32_t msg2, uint32_t msg3)
{
    Answer(userId, accept, [&](TP2PSession &base) {
        auto &session = static_cast<TRemoteDesktopSession &>(base);
        session.Handle = handle;
        session.RepaintMsg = repaintMsg;
        session.Msg2 = msg2;
        session.Msg3 = msg3;
    });
}

void TRemoteDesktopManager::HandleRequest(const TBTDOC20 &doc)
{
    HandleOffer(doc, [&](qint32 userId) {
        return std::make_shared<TRemoteDesktopSession>(*this, userId, false);
    });
}

void TRemoteDesktopManager::HandleStart(const TBTDOC20 &doc)
{
    Guarded(PushSite("Start"), [&] {
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const auto session =
                SessionAt<TRemoteDesktopSession>(doc, false, TP2PSession::TStage::Connected);
            if (!session)
                return;
            session->Stage = TP2PSession::TStage::Started;
            session->FControler->Start();
            SendUserCommand(CmdStartAck, session->UserId);
            userId = session->UserId;
        }
        Fire(Topics::RemoteDesktopStart, userId, 0);
    });
}

void TRemoteDesktopManager::HandleStartAck(const TBTDOC20 &doc)
{
    Guarded(PushSite("StartAck"), [&] {
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            // The screen is shared only after B accepted and answered.
            const auto session =
                SessionAt<TRemoteDesktopSession>(doc, true, TP2PSession::TStage::Connected);
            if (!session)
                return;
            session->Stage = TP2PSession::TStage::Started;
            session->FRequester->Start();
            userId = session->UserId;
        }
        Fire(Topics::RemoteDesktopStart, userId, 0);
    });
}
