#include "VTCore_P2PSessions.h"

#include "BTDOC20.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_P2PBase.h"
#include "VTCore_P2PNegotiate.h"
#include "VTCore_Session.h"

#include <algorithm>

namespace
{

const QString NodeUserId = QStringLiteral("userid");
const QString NodeSenderUserId = QStringLiteral("sender_userid");
const QString NodeSenderNickName = QStringLiteral("sender_nickname");
const QString NodeSenderActualName = QStringLiteral("sender_actualname");
const QString NodeAccept = QStringLiteral("accept");
const QString NodeRemoteNetIp = QStringLiteral("remotenetip");
const QString NodeRemoteNetPort = QStringLiteral("remotenetport");
const QString NodeRemoteLocalPort = QStringLiteral("remotelocalport");
const QString NodeRemoteIp = QStringLiteral("remoteip");
const QString NodeRemotePort = QStringLiteral("remoteport");
const QString NodeP2PSuccess = QStringLiteral("p2psuccess");

QByteArray ClassName(const TP2PSessionKind &kind, const char *role)
{
    return QByteArray("T") + kind.Name + role;
}

} // namespace

const QString TP2PSession::StepP2PRequest = QStringLiteral("WorkByThread_Step_P2PRequest");
const QString TP2PSession::StepOnP2PRequest = QStringLiteral("WorkByThread_Step_OnP2PRequest");

void TP2PSessionThread::Execute()
{
    Guarded(Session.Site(StepName.toLatin1().constData()), [&] { Session.RunStep(*this); });
}

// ---- TP2PSession --------------------------------------------------------------------

TP2PSession::TP2PSession(TP2PSessionManager &owner, qint32 userId, bool isCaller)
    : UserId(userId), IsCaller(isCaller), FOwner(owner), FKind(owner.FKind)
{
}

TP2PSession::~TP2PSession()
{
    // A kind ends the step in its own destructor, before its channels go;
    // this one only backs that up.
    Guarded(Site("Destroy"), [&] { EndWorkThread(true); });
}

TNamedErrorSite TP2PSession::Site(const char *method) const
{
    return {FKind.Unit, ClassName(FKind, "Session") + '.' + method};
}

void TP2PSession::EndWorkThread(bool stop)
{
    if (!FWorkThread)
        return;
    if (stop)
        FWorkThread->Terminate();
    FWorkThread->WaitFor();
    FWorkThread.reset();
}

void TP2PSession::StartStep(const QString &step, std::shared_ptr<TBTDOC20> document)
{
    // A step runs to its end: one cut short would leave the peer without this
    // side's offer, answer or acknowledgement.
    EndWorkThread(false);
    FWorkThread = MakeThread<TP2PSessionThread>(*this, step, std::move(document));
    FWorkThread->Start();
}

bool TP2PSession::Register(TP2PSessionThread &thread, int timeoutMs)
{
    IP2PSessionHost &host = FOwner.FHost;
    return RegisterP2PClient(
        *Client(), [&] { return host.P2PServerHost(); }, [&] { return host.P2PServerPort(); },
        timeoutMs, [&] { return thread.Terminated(); },
        [&](std::chrono::milliseconds span) { return thread.Pause(span); });
}

void TP2PSession::SendP2POffer(const std::function<void(TBTNode20 &)> &channels,
                               const std::function<void(TBTNode20 &)> &extra)
{
    TP2PClient &client = *Client();
    FOwner.SendUserCommand(FOwner.Command("P2PRequest"), UserId, [&](TBTNode20 &top) {
        top.AddAnsiString(NodeRemoteNetIp, client.ReflexiveIP());
        top.AddInt32(NodeRemoteNetPort, client.ReflexivePort());
        top.AddInt32(NodeRemoteLocalPort, client.LocalPort());
        channels(top);
        AddP2PNetworkDevices(top, client);
        if (extra)
            extra(top);
    });
}

void TP2PSession::SendP2PAnswer(TP2PSessionThread &thread, int lanTimeoutMs, int internetTimeoutMs,
                                const std::function<void(TBTNode20 &)> &channels)
{
    const TP2PAnswer answer = AnswerP2POffer(
        *Client(), ReadP2POffer(*thread.Document), [&] { return thread.Terminated(); },
        lanTimeoutMs, internetTimeoutMs);
    if (answer.Path == TP2PPath::None || thread.Terminated())
        return;
    FOwner.SendUserCommand(FOwner.Command("P2PResponse"), UserId, [&](TBTNode20 &top) {
        top.AddAnsiString(NodeRemoteIp, answer.IP);
        top.AddInt32(NodeRemotePort, answer.Port);
        channels(top);
        top.AddBool32(NodeP2PSuccess, answer.Success);
    });
}

// ---- TP2PSessionManager -------------------------------------------------------------

TP2PSessionManager::TP2PSessionManager(const TP2PSessionKind &kind, ISession &session,
                                       IP2PSessionHost &host)
    : FKind(kind), FSession(session), FHost(host)
{
}

TP2PSessionManager::~TP2PSessionManager()
{
    Guarded(Site("Destroy"), [&] { DropSessions(); });
}

void TP2PSessionManager::DropSessions()
{
    UnInstallBindingEvents();
    std::vector<TP2PSessionPtr> sessions;
    {
        std::lock_guard guard(FLock);
        sessions.swap(FSessions);
    }
    // A window may keep its session past the manager: no step of it may
    // send through the manager afterwards.
    for (const TP2PSessionPtr &s : sessions)
        s->EndWorkThread(true);
    sessions.clear();
}

TNamedErrorSite TP2PSessionManager::Site(const char *method) const
{
    return {FKind.Unit, ClassName(FKind, "Manager") + '.' + method};
}

TNamedErrorSite TP2PSessionManager::PushSite(const char *push) const
{
    return {FKind.Unit, ClassName(FKind, "Manager") + ".OnServer_" + FKind.Name + push + "Execute"};
}

QString TP2PSessionManager::Command(const char *what) const
{
    return QString::fromLatin1(FKind.Name) + u'.' + QString::fromLatin1(what);
}

void TP2PSessionManager::UnInstallBindingEvents()
{
    FBindingEvents.clear();
}

void TP2PSessionManager::Fire(const char *topic, qint32 userId, qint64 value)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic),
                               reinterpret_cast<void *>(quintptr(quint32(userId))), value);
}

void TP2PSessionManager::SendUserCommand(const QString &name, qint32 userId,
                                         const std::function<void(TBTNode20 &)> &fill)
{
    FSession.Request(name, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        if (fill)
            fill(top);
    });
}

TP2PSessionPtr TP2PSessionManager::FindP2PSession(qint32 userId, bool lock) const
{
    return Guarded(Site("FindSession"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TP2PSessionPtr &s : FSessions)
            if (s->UserId == userId)
                return s;
        return TP2PSessionPtr();
    });
}

TP2PSessionPtr TP2PSessionManager::SessionOf(const TBTDOC20 &doc) const
{
    return FindP2PSession(doc.ReadInt32(NodeSenderUserId), false);
}

TP2PSessionPtr TP2PSessionManager::P2PSessionAt(const TBTDOC20 &doc, bool caller,
                                                TP2PSession::TStage stage) const
{
    TP2PSessionPtr session = SessionOf(doc);
    if (!session || session->IsCaller != caller || session->Stage != stage)
        return {};
    return session;
}

void TP2PSessionManager::RemoveSession(qint32 userId)
{
    TP2PSessionPtr gone;
    {
        std::lock_guard guard(FLock);
        const auto it = std::find_if(FSessions.begin(), FSessions.end(),
                                     [&](const TP2PSessionPtr &s) { return s->UserId == userId; });
        if (it == FSessions.end())
            return;
        gone = *it;
        FSessions.erase(it);
    }
    // Freed here, unless a handler up the stack or a window still holds it.
}

void TP2PSessionManager::Offer(qint32 userId, const std::function<TP2PSessionPtr()> &make,
                               const std::function<void(TBTNode20 &)> &fill)
{
    Guarded(Site("Request"), [&] {
        std::lock_guard guard(FLock);
        if (FindP2PSession(userId, false))
            return;
        FSessions.push_back(make());
        SendUserCommand(Command("Request"), userId, fill);
    });
}

void TP2PSessionManager::Answer(qint32 userId, bool accept,
                                const std::function<void(TP2PSession &)> &keep)
{
    Guarded(Site("Accept"), [&] {
        {
            std::lock_guard guard(FLock);
            const TP2PSessionPtr session = FindP2PSession(userId, false);
            // Only an offer made to this user, and only once.
            if (!session || session->IsCaller || session->Stage != TP2PSession::TStage::Offered)
                return;
            if (accept) {
                keep(*session);
                session->Stage = TP2PSession::TStage::Accepted;
            } else {
                RemoveSession(userId);
            }
        }
        SendUserCommand(Command("Accept"), userId,
                        [&](TBTNode20 &top) { top.AddBool32(NodeAccept, accept); });
    });
}

void TP2PSessionManager::Cancel(qint32 userId)
{
    Guarded(Site("Cancel"), [&] {
        if (!FindP2PSession(userId, true))
            return;
        SendUserCommand(Command("Cancel"), userId);
        RemoveSession(userId);
    });
}

void TP2PSessionManager::HandleOffer(const TBTDOC20 &doc,
                                     const std::function<TP2PSessionPtr(qint32)> &make)
{
    Guarded(PushSite("Request"), [&] {
        const qint32 userId = doc.ReadInt32(NodeSenderUserId);
        if (!FHost.KnownCaller(userId, doc.ReadString(NodeSenderNickName),
                               doc.ReadString(NodeSenderActualName)))
            return;
        qint64 value = 0;
        {
            std::lock_guard guard(FLock);
            if (FindP2PSession(userId, false))
                return;
            TP2PSessionPtr session = make(userId);
            value = session->RequestValue();
            FSessions.push_back(std::move(session));
        }
        Fire(FKind.RequestTopic, userId, value);
    });
}

void TP2PSessionManager::HandleAccept(const TBTDOC20 &doc)
{
    Guarded(PushSite("Accept"), [&] {
        const bool accept = doc.ReadBool(NodeAccept);
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TP2PSessionPtr session = SessionAt(doc, true, TP2PSession::TStage::Offered);
            if (!session)
                return;
            userId = session->UserId;
            if (accept) {
                session->Stage = TP2PSession::TStage::Accepted;
                if (!session->Working())
                    session->StartStep(TP2PSession::StepP2PRequest);
            }
        }
        Fire(FKind.AcceptTopic, userId, accept ? 1 : 0);
        if (accept)
            Fire(FKind.ConnectTopic, userId, 0);
        else
            RemoveSession(userId);
    });
}

void TP2PSessionManager::HandleCancel(const TBTDOC20 &doc)
{
    Guarded(PushSite("Cancel"), [&] {
        const TP2PSessionPtr session = FindP2PSession(doc.ReadInt32(NodeSenderUserId), true);
        if (!session)
            return;
        Fire(FKind.CancelTopic, session->UserId, 0);
        RemoveSession(session->UserId);
    });
}

void TP2PSessionManager::HandleP2PRequest(const TBTDOC20 &doc)
{
    Guarded(PushSite("P2PRequest"), [&] {
        std::lock_guard guard(FLock);
        const TP2PSessionPtr session = SessionAt(doc, false, TP2PSession::TStage::Accepted);
        // Not before the user accepted, and once.
        if (!session || session->Working())
            return;
        session->Stage = TP2PSession::TStage::Connected;
        session->OnP2PRequest(doc);
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(doc);
        session->StartStep(TP2PSession::StepOnP2PRequest, copy);
    });
}

void TP2PSessionManager::HandleP2PResponse(const TBTDOC20 &doc)
{
    Guarded(PushSite("P2PResponse"), [&] {
        std::lock_guard guard(FLock);
        // Only once the peer accepted and this side offered its addresses.
        const TP2PSessionPtr session = SessionAt(doc, true, TP2PSession::TStage::Accepted);
        if (!session)
            return;
        // The work thread has sent the offer, so it has made the channels;
        // it ends right after.
        session->EndWorkThread(false);
        TP2PClient *client = session->Client();
        if (!client)
            return;
        session->SetRemoteChannelIds(doc);
        AcceptP2PAnswer(*client, doc.ReadString(NodeRemoteIp), doc.ReadInt32(NodeRemotePort),
                        doc.ReadBool(NodeP2PSuccess));
        session->Stage = TP2PSession::TStage::Connected;
        SendUserCommand(Command("Start"), session->UserId);
    });
}
