#include "VTCore_FileTrans.h"

#include "BTDOC20.h"
#include "DateTime.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_FileTransStep.h"
#include "VTCore_LandingFile.h"
#include "VTCore_MsgId.h"
#include "VTCore_P2PNegotiate.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsMedia.h"
#include "VTException.h"
#include "VTQueuedCall.h"
#include "VTUI_Services.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_FileTransUnit, method};
}

const QString CmdSendFile = QStringLiteral("FileTrans.SendFile");
const QString CmdPrepareAcceptFile = QStringLiteral("FileTrans.PrepareAcceptFile");
const QString CmdAcceptFile = QStringLiteral("FileTrans.AcceptFile");
const QString CmdCancelFile = QStringLiteral("FileTrans.CancelFile");
const QString CmdP2PRequest = QStringLiteral("FileTrans.FileTransP2PRequest");
const QString CmdP2PResponse = QStringLiteral("FileTrans.FileTransP2PResponse");
const QString CmdTransmitFilesRequest = QStringLiteral("FileTrans.TransmitFilesRequest");
const QString CmdTransmitFilesResponse = QStringLiteral("FileTrans.TransmitFilesResponse");
const QString CmdSessionComplete = QStringLiteral("FileTrans.FileTransSessionComplete");

const QString NodeReceiverUserId = QStringLiteral("receiver_userid");
const QString NodeSenderUserId = QStringLiteral("sender_userid");
const QString NodeSenderNickName = QStringLiteral("sender_nickname");
const QString NodeSenderActualName = QStringLiteral("sender_actualname");
const QString NodeUserId = QStringLiteral("userid");
const QString NodeRemoteUserId = QStringLiteral("remoteuserid");
const QString NodeSid = QStringLiteral("sid");
const QString NodeFileName = QStringLiteral("filename");
const QString NodeIsDir = QStringLiteral("isdir");
const QString NodeAllFileSize = QStringLiteral("allfilesize");
const QString NodePrepareAccept = QStringLiteral("prepareaccept");
const QString NodeAccepted = QStringLiteral("accepted");
const QString NodeIsOfflineFiles = QStringLiteral("isofflinefiles");
const QString NodeRefuseBySafeLevel = QStringLiteral("refusebysafelevel");
const QString NodeServerIp = QStringLiteral("serverip");
const QString NodeRemoteNetIp = QStringLiteral("remotenetip");
const QString NodeRemoteNetPort = QStringLiteral("remotenetport");
const QString NodeRemoteLocalPort = QStringLiteral("remotelocalport");
const QString NodeRemoteChannelId = QStringLiteral("remotechannelid");
const QString NodeRemoteIp = QStringLiteral("remoteip");
const QString NodeRemotePort = QStringLiteral("remoteport");
const QString NodeP2PSuccess = QStringLiteral("p2psuccess");
const QString NodeFileCount = QStringLiteral("filecount");
const QString NodeTransmitFiles = QStringLiteral("transmitfiles");
const QString NodeFileIndex = QStringLiteral("fileindex");
const QString NodeFileSize = QStringLiteral("filesize");
const QString NodeNeedTransmit = QStringLiteral("needtransmit");
const QString NodeHasRecvBytes = QStringLiteral("hasrecvbytes");

QString WithTrailingSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

// ---- TFileTransSession ---------------------------------------------------------

TFileTransSession::~TFileTransSession()
{
    ClearSession();
}

const TP2PFileSender *TFileTransSession::P2PSender() const
{
    std::lock_guard guard(FWorkLock);
    return FP2PSender.get();
}

const TP2PFileReceiver *TFileTransSession::P2PReceiver() const
{
    std::lock_guard guard(FWorkLock);
    return FP2PReceiver.get();
}

bool TFileTransSession::P2PDirect() const
{
    std::lock_guard guard(FWorkLock);
    return FP2PClient && FP2PClient->Direct();
}

void TFileTransSession::CreateExtIcon()
{
    Icon = SystemIconOnMainThread(FileNameOrDir);
}

void TFileTransSession::ClearSession()
{
    StopThread(FSenderConnectThread);
    StopThread(FReceiverConnectThread);
    if (FUploadThread || FDownloadThread)
        FOfflineStop.Stop();
    StopThread(FUploadThread);
    StopThread(FDownloadThread);
    if (FP2PSender)
        FP2PSender->SetActive(false);
    if (FP2PReceiver)
        FP2PReceiver->SetActive(false);
    FP2PSender.reset();
    FP2PReceiver.reset();
    FP2PClient.reset();
    FReceivedFolder.reset();
    Files.clear();
}

// ---- TFileTransManager ---------------------------------------------------------

TFileTransManager::TFileTransManager(ISession &session, IFileTransHost &host)
    : FSession(session), FHost(host), FContext(std::make_unique<QObject>())
{
}

TFileTransManager::~TFileTransManager()
{
    FBindingEvents.clear();
    std::vector<TFileTransSessionPtr> sessions;
    {
        std::lock_guard guard(FLock);
        sessions.swap(FSessions);
    }
    sessions.clear(); // stops every thread and channel
    FContext.reset();
}

TServerRoutes<TFileTransManager> TFileTransManager::Routes()
{
    using M = TFileTransManager;
    static const TServerRoute<M> routes[] = {
        {u"Server:SendFile", "TFileTransManager.OnServer_SendFileExecute", &M::HandleSendFile},
        {u"Server:PrepareAcceptFile", "TFileTransManager.OnServer_PrepareAcceptFileExecute",
         &M::HandlePrepareAcceptFile},
        {u"Server:AcceptFile", "TFileTransManager.OnServer_AcceptFileExecute",
         &M::HandleAcceptFile},
        {u"Server:CancelFile", "TFileTransManager.OnServer_CancelFileExecute",
         &M::HandleCancelFile},
        {u"Server:FileTransP2PRequest", "TFileTransManager.OnServer_FileTransP2PRequestExecute",
         &M::HandleFileTransP2PRequest},
        {u"Server:FileTransP2PResponse", "TFileTransManager.OnServer_FileTransP2PResponseExecute",
         &M::HandleFileTransP2PResponse},
        {u"Server:TransmitFilesRequest", "TFileTransManager.OnServer_TransmitFilesRequestExecute",
         &M::HandleTransmitFilesRequest},
        {u"Server:TransmitFilesResponse", "TFileTransManager.OnServer_TransmitFilesResponseExecute",
         &M::HandleTransmitFilesResponse},
        {u"Server:FileTransSessionComplete",
         "TFileTransManager.OnServer_FileTransSessionCompleteExecute",
         &M::HandleFileTransSessionComplete},
        {u"FileTrans.GetOfflineFiles[Ack]", "TFileTransManager.OnGetOfflineFilesAckExecute",
         &M::HandleGetOfflineFilesAck},
        {u"Server:UploadOfflineFilesComplete",
         "TFileTransManager.OnServer_UploadOfflineFilesCompleteExecute",
         &M::HandleUploadOfflineFilesComplete},
    };
    return routes;
}

void TFileTransManager::InstallBindingEvents()
{
    Guarded(Site("TFileTransManager.InstallBindingEvents"), [&] {
        if (!FBindingEvents.empty())
            return;
        SubscribeServerRoutes(this, Routes(), FBindingEvents);
    });
}

void TFileTransManager::Fire(const char *topic, TFileTransSession *session)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic), session, 0);
}

void TFileTransManager::PostRefresh(TFileTransSession &session)
{
    if (session.FRefreshPosted.exchange(true))
        return;
    const QString sid = session.SID;
    PostQueuedCall(FContext.get(), [this, sid] {
        Guarded(Site("TFileTransManager.Refresh"), [&] {
            std::lock_guard guard(FLock);
            if (const TFileTransSessionPtr s = FindSessionBySID(sid, false)) {
                s->FRefreshPosted = false;
                if (const qint32 index = s->FOfflineIndex; index >= 0)
                    s->CurrentFileIndex = index;
                Fire(Topics::RefreshFileTransSession, s.get());
            }
        });
    });
}

void TFileTransManager::PostCancel(const QString &sid, const QString &why)
{
    PostQueuedCall(FContext.get(), [this, sid, why] {
        Guarded(Site("TFileTransManager.CancelFile"), [&] {
            std::lock_guard guard(FLock);
            if (const TFileTransSessionPtr s = FindSessionBySID(sid, false))
                CancelWithReport(s, why);
        });
    });
}

TFileTransSessionPtr TFileTransManager::FindSessionBySID(const QString &sid, bool lock) const
{
    return Guarded(Site("TFileTransManager.FindSessionBySID"), [&]() -> TFileTransSessionPtr {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TFileTransSessionPtr &s : FSessions)
            if (s->SID == sid)
                return s;
        return nullptr;
    });
}

TFileTransSessionPtr TFileTransManager::SessionOf(const TBTDOC20 &doc) const
{
    const QString sid = doc.ReadString(NodeSid);
    return sid.isEmpty() ? nullptr : FindSessionBySID(sid, false);
}

void TFileTransManager::RemoveSession(const TFileTransSessionPtr &session)
{
    std::lock_guard guard(FLock);
    FSessions.erase(std::remove(FSessions.begin(), FSessions.end(), session), FSessions.end());
    session->ClearSession();
}

QString TFileTransManager::NowFileTime()
{
    return DateTimeToStdStr(DateTime::Now());
}

QString TFileTransManager::FormatFileSize(qint64 bytes)
{
    const auto format = [](double value, const char *unit) {
        return QString::number(value, 'f', 2) + QLatin1String(unit);
    };
    if (bytes / (qint64(1) << 30) > 0)
        return format(double(bytes) / double(qint64(1) << 30), "GB");
    if (bytes / (qint64(1) << 20) > 0)
        return format(double(bytes) / double(qint64(1) << 20), "MB");
    if (bytes / 1024 > 0)
        return format(double(bytes) / 1024.0, "KB");
    return QString::number(bytes) + u'B';
}

// ---- Offering ------------------------------------------------------------------

void TFileTransManager::ListFiles(const TFileTransSession &session, TFileItems &files,
                                  qint64 &total)
{
    files.clear();
    total = 0;
    if (session.IsDir) {
        ListFilesRecursive(session.FileNameOrDir, files, total);
    } else {
        total = std::max<qint64>(0, GetFileSize64(session.FileNameOrDir));
        files.append({session.FileNameOrDir, total, false});
    }
}

bool TFileTransManager::SendFile(qint32 userId, const QString &fileName, QString &sid, bool offline)
{
    return Guarded(Site("TFileTransManager.SendFile"), [&] {
        if (!FSession.Logined())
            return false;
        QString path = fileName.trimmed();
        if (path.isEmpty())
            return false;
        const bool isDir = QFileInfo(path).isDir();
        if (isDir)
            path = WithTrailingSlash(path);
        QString nickName, actualName;
        if (!FHost.FindOtherUser(userId, nickName, actualName))
            return false;
        auto session = std::make_shared<TFileTransSession>();
        session->Sender_UserId = FSession.CurrentUserId();
        session->SenderIsMe = true;
        session->Receiver_UserId = userId;
        session->Receiver_NickName = nickName;
        session->Receiver_ActualName = actualName;
        session->SID = NewMsgId();
        session->FileNameOrDir = path;
        session->IsDir = isDir;
        session->FileTime = NowFileTime();
        TFileItems files; // listed anew when the transfer starts
        ListFiles(*session, files, session->AllFileSize);
        session->CreateExtIcon();
        {
            std::lock_guard guard(FLock);
            FSessions.insert(FSessions.begin(), session);
            Fire(Topics::NewFileTransSession, session.get());
        }
        sid = session->SID;
        if (!offline)
            FSession.Request(CmdSendFile, [&](TBTNode20 &top) {
                top.AddInt32(NodeReceiverUserId, userId);
                top.AddAnsiString(NodeSid, session->SID);
                top.AddWideString(NodeFileName,
                                  isDir ? ExtractLastPathName(path) : QFileInfo(path).fileName());
                top.AddBool32(NodeIsDir, isDir);
                top.AddInt64(NodeAllFileSize, session->AllFileSize);
            });
        return true;
    });
}

void TFileTransManager::HandleSendFile(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_SendFileExecute"), [&] {
        const qint32 senderId = doc.ReadInt32(NodeSenderUserId);
        const QString sid = doc.ReadString(NodeSid);
        const QString fileName = doc.ReadString(NodeFileName);
        if (!IsMsgIdText(sid) || FindSessionBySID(sid, true))
            return;
        const quint8 safeLevel = FHost.SafeLevel();
        if (safeLevel == 2 || (safeLevel == 1 && IsExecutableFile(fileName))) {
            // Refused unseen, as the user asked for.
            FSession.Request(CmdAcceptFile, [&](TBTNode20 &top) {
                top.AddInt32(NodeSenderUserId, senderId);
                top.AddAnsiString(NodeSid, sid);
                top.AddBool32(NodeAccepted, false);
                top.AddBool32(NodeIsOfflineFiles, false);
                top.AddBool32(NodeRefuseBySafeLevel, true);
            });
            return;
        }
        const QString nickName = doc.ReadString(NodeSenderNickName);
        const QString actualName = doc.ReadString(NodeSenderActualName);
        FHost.StrangerNeeded(senderId, nickName, actualName);
        auto session = std::make_shared<TFileTransSession>();
        session->Sender_UserId = senderId;
        session->Sender_NickName = nickName;
        session->Sender_ActualName = actualName;
        session->Receiver_UserId = FSession.CurrentUserId();
        session->SID = sid;
        session->FileNameOrDir = fileName;
        session->IsDir = doc.ReadBool(NodeIsDir);
        session->AllFileSize = doc.ReadInt64(NodeAllFileSize);
        session->FileTime = NowFileTime();
        session->CreateExtIcon();
        {
            std::lock_guard guard(FLock);
            FSessions.insert(FSessions.begin(), session);
            Fire(Topics::NewFileTransSession, session.get());
        }
        BindingEventManager().Fire(0, Topics::ActiveFileTransMng, nullptr, 0);
    });
}

void TFileTransManager::PrepareAcceptFile(const QString &sid)
{
    Guarded(Site("TFileTransManager.PrepareAcceptFile"), [&] {
        const TFileTransSessionPtr session = FindSessionBySID(sid, true);
        if (!session)
            return;
        FSession.Request(CmdPrepareAcceptFile, [&](TBTNode20 &top) {
            top.AddInt32(NodeSenderUserId, session->Sender_UserId);
            top.AddAnsiString(NodeSid, sid);
            top.AddBool32(NodePrepareAccept, true);
        });
    });
}

void TFileTransManager::HandlePrepareAcceptFile(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_PrepareAcceptFileExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || !session->SenderIsMe)
            return;
        session->PrepareAccept = true;
        Fire(Topics::RefreshFileTransSession, session.get());
    });
}

void TFileTransManager::AcceptFile(const QString &sid, bool accept, const QString &targetPath)
{
    Guarded(Site("TFileTransManager.AcceptFile"), [&] {
        if (!FSession.Logined())
            return;
        const TFileTransSessionPtr session = FindSessionBySID(sid, true);
        if (!session || session->SenderIsMe)
            return;
        const auto answer = [&](bool accepted) {
            FSession.Request(CmdAcceptFile, [&](TBTNode20 &top) {
                top.AddInt32(NodeSenderUserId, session->Sender_UserId);
                top.AddAnsiString(NodeSid, sid);
                top.AddBool32(NodeAccepted, accepted);
                top.AddBool32(NodeIsOfflineFiles, session->IsOfflineFiles);
                top.AddBool32(NodeRefuseBySafeLevel, false);
            });
        };
        if (!accept) {
            answer(false);
            std::lock_guard guard(FLock);
            Fire(Topics::RemoveFileTransSession, session.get());
            RemoveSession(session);
            return;
        }
        QString target = targetPath.trimmed();
        if (session->IsDir && !target.isEmpty()) {
            target = WithTrailingSlash(target);
            QDir().mkpath(target);
        }
        std::lock_guard guard(FLock);
        session->TargetPath = target;
        if (session->IsOfflineFiles) {
            DownloadOfflineFiles(session);
        } else {
            session->State = TFileTransSession::Accepted;
            answer(true);
        }
        Fire(Topics::RefreshFileTransSession, session.get());
    });
}

void TFileTransManager::HandleAcceptFile(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_AcceptFileExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || !session->SenderIsMe || session->State != TFileTransSession::Offered)
            return;
        if (doc.ReadBool(NodeAccepted)) {
            session->State = TFileTransSession::Accepted;
            Sender_P2PRequest(session);
            Fire(Topics::RefreshFileTransSession, session.get());
            return;
        }
        Fire(Topics::RemoveFileTransSession, session.get());
        Fire(Topics::RefuseFileTransSession, session.get());
        RemoveSession(session);
    });
}

// ---- Cancelling ----------------------------------------------------------------

void TFileTransManager::CancelFile(const QString &sid)
{
    Guarded(Site("TFileTransManager.CancelFile"), [&] {
        if (!FSession.Logined())
            return;
        const TFileTransSessionPtr session = FindSessionBySID(sid, true);
        if (!session)
            return;
        FSession.Request(CmdCancelFile, [&](TBTNode20 &top) {
            top.AddInt32(NodeUserId,
                         session->SenderIsMe ? session->Receiver_UserId : session->Sender_UserId);
            top.AddAnsiString(NodeSid, sid);
        });
        std::lock_guard guard(FLock);
        Fire(Topics::RemoveFileTransSession, session.get());
        RemoveSession(session);
    });
}

void TFileTransManager::CancelWithReport(const TFileTransSessionPtr &session, const QString &why)
{
    TVTBugReport::ReportError(why, QString::fromLatin1(CorePackage),
                              QString::fromLatin1(VTCore_FileTransUnit),
                              QStringLiteral("TFileTransManager.CancelFile"));
    FSession.Request(CmdCancelFile, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId,
                     session->SenderIsMe ? session->Receiver_UserId : session->Sender_UserId);
        top.AddAnsiString(NodeSid, session->SID);
    });
    std::lock_guard guard(FLock);
    Fire(Topics::RemoveFileTransSession, session.get());
    Fire(Topics::CancelFileTransSession, session.get());
    RemoveSession(session);
}

void TFileTransManager::HandleCancelFile(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_CancelFileExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session)
            return;
        Fire(Topics::RemoveFileTransSession, session.get());
        Fire(Topics::CancelFileTransSession, session.get());
        RemoveSession(session);
    });
}

// ---- Peer-to-peer set-up -------------------------------------------------------

bool TFileTransManager::RegisterClient(TP2PFileClient &client, TFileTransStep &thread)
{
    return RegisterP2PClient(
        client, [this] { return FHost.P2PServerHost(); }, [this] { return FHost.P2PServerPort(); },
        Tuning.RegisterTimeoutMs, [&] { return thread.Terminated(); },
        [&](std::chrono::milliseconds span) { return thread.Pause(span); });
}

void TFileTransManager::Sender_P2PRequest(const TFileTransSessionPtr &session)
{
    if (session->FSenderConnectThread)
        return;
    TFileTransSession *s = session.get();
    session->FSenderConnectThread = MakeThread<TFileTransStep>([this, s](TFileTransStep &thread) {
        Guarded(Site("TFileTransManager.WorkByThread_Sender_P2PRequest"),
                [&] { WorkByThread_Sender_P2PRequest(*s, thread); });
    });
    session->FSenderConnectThread->Start();
}

void TFileTransManager::WorkByThread_Sender_P2PRequest(TFileTransSession &session,
                                                       TFileTransStep &thread)
{
    TFileItems files;
    qint64 total = 0;
    ListFiles(session, files, total);
    {
        std::lock_guard guard(session.FWorkLock);
        session.FListed = files;
        session.FListedSize = total;
        if (!session.FP2PSender) {
            session.FP2PClient = std::make_unique<TP2PFileClient>();
            if (Tuning.PrepareClient)
                Tuning.PrepareClient(*session.FP2PClient);
            session.FP2PSender = std::make_unique<TP2PFileSender>();
            session.FP2PSender->Options = Tuning.Sender;
            TFileTransSession *s = &session;
            session.FP2PSender->OnSendFileData = [this, s](TP2PFileSender *, double rate,
                                                           int64_t size, int64_t done) {
                s->Percent = size > 0 ? int(std::min<int64_t>(done * 100 / size, 100)) : 0;
                s->Rate = rate;
                PostRefresh(*s);
            };
            session.FP2PSender->SetP2PClient(session.FP2PClient.get());
        }
    }
    TP2PFileClient &client = *session.FP2PClient;
    if (!RegisterClient(client, thread))
        return;
    FSession.Request(CmdP2PRequest, [&](TBTNode20 &top) {
        top.AddInt32(NodeReceiverUserId, session.Receiver_UserId);
        top.AddAnsiString(NodeSid, session.SID);
        top.AddAnsiString(NodeServerIp, client.ServerHost());
        top.AddAnsiString(NodeRemoteNetIp, client.ReflexiveIP());
        top.AddInt32(NodeRemoteNetPort, client.ReflexivePort());
        top.AddInt32(NodeRemoteLocalPort, client.LocalPort());
        top.AddInt32(NodeRemoteChannelId, session.FP2PSender->ChannelId());
        AddP2PNetworkDevices(top, client);
    });
}

void TFileTransManager::HandleFileTransP2PRequest(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_FileTransP2PRequestExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || session->SenderIsMe || session->State != TFileTransSession::Accepted)
            return;
        Receiver_OnP2PRequest(session, doc);
        Fire(Topics::RefreshFileTransSession, session.get());
    });
}

void TFileTransManager::Receiver_OnP2PRequest(const TFileTransSessionPtr &session,
                                              const TBTDOC20 &doc)
{
    if (session->FReceiverConnectThread)
        return;
    auto copy = std::make_shared<TBTDOC20>();
    copy->Assign(doc);
    TFileTransSession *s = session.get();
    session->FReceiverConnectThread =
        MakeThread<TFileTransStep>([this, s, copy](TFileTransStep &thread) {
            Guarded(Site("TFileTransManager.WorkByThread_Receiver_OnP2PRequest"),
                    [&] { WorkByThread_Receiver_OnP2PRequest(*s, *copy, thread); });
        });
    session->FReceiverConnectThread->Start();
}

void TFileTransManager::WorkByThread_Receiver_OnP2PRequest(TFileTransSession &session,
                                                           const TBTDOC20 &doc,
                                                           TFileTransStep &thread)
{
    {
        std::lock_guard guard(session.FWorkLock);
        if (!session.FP2PReceiver) {
            session.FP2PClient = std::make_unique<TP2PFileClient>();
            if (Tuning.PrepareClient)
                Tuning.PrepareClient(*session.FP2PClient);
            session.FP2PReceiver = std::make_unique<TP2PFileReceiver>();
            session.FP2PReceiver->Options = Tuning.Receiver;
            TFileTransSession *s = &session;
            session.FP2PReceiver->OnRecvFileData = [this, s](TP2PFileReceiver *, double rate,
                                                             int64_t size, int64_t done) {
                s->Percent = size > 0 ? int(std::min<int64_t>(done * 100 / size, 100)) : 0;
                s->Rate = rate;
                PostRefresh(*s);
            };
            // One file done: the sender lists the next entries.
            session.FP2PReceiver->OnComplete = [this, s](TP2PFileReceiver *) {
                Receiver_TransmitFilesResponse(*s, false, 0);
            };
            // A block that cannot be written (disk full) ends the session
            // rather than leave both sides waiting.
            session.FP2PReceiver->OnWriteFailed = [this, s](TP2PFileReceiver *receiver) {
                PostCancel(s->SID, QStringLiteral("cannot write %1").arg(receiver->TargetFile()));
            };
            session.FP2PReceiver->SetP2PClient(session.FP2PClient.get());
        }
    }
    const TP2POffer offer = ReadP2POffer(doc);
    const int remoteChannelId = doc.ReadInt32(NodeRemoteChannelId);
    TP2PFileClient &client = *session.FP2PClient;
    if (!RegisterClient(client, thread))
        return;
    session.FP2PReceiver->SetRemoteChannelId(remoteChannelId);
    const TP2PAnswer answer = AnswerP2POffer(
        client, offer, [&] { return thread.Terminated(); }, Tuning.LanTimeoutMs,
        Tuning.InternetTimeoutMs);
    if (answer.Path == TP2PPath::None || thread.Terminated())
        return;
    FSession.Request(CmdP2PResponse, [&](TBTNode20 &top) {
        top.AddInt32(NodeSenderUserId, session.Sender_UserId);
        top.AddAnsiString(NodeSid, session.SID);
        top.AddAnsiString(NodeRemoteIp, answer.IP);
        top.AddInt32(NodeRemotePort, answer.Port);
        top.AddInt32(NodeRemoteChannelId, session.FP2PReceiver->ChannelId());
        top.AddBool32(NodeP2PSuccess, answer.Success);
    });
}

void TFileTransManager::HandleFileTransP2PResponse(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_FileTransP2PResponseExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || !session->SenderIsMe || session->State != TFileTransSession::Accepted)
            return;
        Sender_OnP2PResponse(session, doc);
        if (FindSessionBySID(session->SID, false))
            Fire(Topics::RefreshFileTransSession, session.get());
    });
}

void TFileTransManager::Sender_OnP2PResponse(const TFileTransSessionPtr &session,
                                             const TBTDOC20 &doc)
{
    // The set-up thread has sent the request, so it has made the channel;
    // it ends on its own right after.
    StopThread(session->FSenderConnectThread);
    if (!session->FP2PSender || !session->FP2PClient)
        return;
    session->Files = session->FListed;
    session->AllFileSize = session->FListedSize;
    session->AllFileCount = qint32(session->Files.size());
    session->FP2PSender->SetRemoteChannelId(doc.ReadInt32(NodeRemoteChannelId));
    AcceptP2PAnswer(*session->FP2PClient, doc.ReadString(NodeRemoteIp),
                    doc.ReadInt32(NodeRemotePort), doc.ReadBool(NodeP2PSuccess));
    session->CurrentFileIndex = 0;
    Sender_TransmitFilesRequest(session);
}

// ---- Transmitting --------------------------------------------------------------

QString TFileTransManager::EntryWireName(const QString &path, bool isDir, const TFileItem &item)
{
    if (!isDir)
        return QFileInfo(item.FileName).fileName();
    QString below = item.FileName;
    const qsizetype at = below.indexOf(path, 0, Qt::CaseInsensitive);
    if (at >= 0)
        below.remove(at, path.size());
    return ExtractLastPathName(path) + u'\\' + below.replace(u'/', u'\\');
}

void TFileTransManager::Sender_TransmitFilesRequest(const TFileTransSessionPtr &session)
{
    session->State = TFileTransSession::Transmitting;
    TBTDOC20 doc;
    doc.SetName(CmdTransmitFilesRequest);
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(NodeReceiverUserId, session->Receiver_UserId);
    top.AddAnsiString(NodeSid, session->SID);
    top.AddInt32(NodeFileCount, qint32(session->Files.size()));
    TBTNode20 *entries = top.AddDirectory(NodeTransmitFiles);
    for (int added = 0;
         added < MaxEntriesPerRequest && session->CurrentFileIndex < session->Files.size();
         ++added) {
        const TFileItem &item = session->Files[session->CurrentFileIndex];
        ++session->CurrentFileIndex;
        const QString name = EntryWireName(session->FileNameOrDir, session->IsDir, item);
        TBTNode20 *entry = entries->AddDirectory(QString::number(session->CurrentFileIndex));
        entry->AddInt32(NodeFileIndex, session->CurrentFileIndex);
        entry->AddWideString(NodeFileName, name);
        entry->AddInt64(NodeFileSize, item.FileSize);
        entry->AddBool32(NodeIsDir, item.IsDir);
        if (item.IsDir)
            continue;
        // A file gone or unreadable since the offer ends the session: the
        // receiver would otherwise wait for it for ever, or get it empty.
        const bool gone = !QFileInfo(item.FileName).isFile();
        if (!gone && item.FileSize == 0)
            continue;
        session->FP2PSender->SetActive(false);
        if (gone || !session->FP2PSender->AssignFile(item.FileName)) {
            CancelWithReport(session, QStringLiteral("cannot open %1").arg(item.FileName));
            return;
        }
        break;
    }
    FSession.SendRequest(doc);
}

void TFileTransManager::HandleTransmitFilesRequest(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_TransmitFilesRequestExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || session->SenderIsMe || session->State == TFileTransSession::Offered ||
            session->State == TFileTransSession::Complete)
            return;
        Receiver_OnTransmitFilesRequest(session, doc);
        if (FindSessionBySID(session->SID, false))
            Fire(Topics::RefreshFileTransSession, session.get());
    });
}

QString TFileTransManager::CheckExistsTargetPath(const QString &targetPath, bool isDir,
                                                 bool renameExecutable)
{
    return Guarded(Site("TFileTransManager.CheckExistsTargetPath"), [&]() -> QString {
        // No target was chosen: nothing may be stored.
        if (targetPath.trimmed().isEmpty())
            return QString();
        if (isDir) {
            const QString folder = WithTrailingSlash(targetPath);
            QDir().mkpath(folder);
            return folder;
        }
        const QFileInfo info(targetPath);
        const QString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        QString ext = dot >= 0 ? name.mid(dot) : QString();
        const QString base = dot >= 0 ? name.left(dot) : name;
        QString alternative;
        if (renameExecutable && IsExecutableFile(targetPath)) {
            ext += RenamedSuffix;
            alternative = targetPath + RenamedSuffix;
        }
        const auto taken = [](const QString &p) {
            const QFileInfo i(p);
            return i.exists() || i.isSymLink();
        };
        if (!taken(targetPath) && (alternative.isEmpty() || !taken(alternative)))
            return targetPath;
        const QString folder = WithTrailingSlash(info.path());
        for (int i = 1;; ++i) {
            // The number and extension kept, the name cut to the file
            // system's byte limit.
            const QString tail = u'(' + QString::number(i) + u')' + ext;
            const QString candidate =
                folder +
                TLandingFile::FitName(base, TLandingFile::MaxNameBytes -
                                                int(QFile::encodeName(tail).size())) +
                tail;
            if (!taken(candidate))
                return candidate;
        }
    });
}

void TFileTransManager::Receiver_OnTransmitFilesRequest(const TFileTransSessionPtr &session,
                                                        const TBTDOC20 &doc)
{
    session->State = TFileTransSession::Transmitting;
    session->AllFileCount = doc.ReadInt32(NodeFileCount);
    bool needTransmit = false;
    const bool renameExecutable = FHost.RenameExecuteFile();
    const TBTNode20 *entries = doc.FindNodeByPath(NodeTransmitFiles);
    if (entries) {
        for (const TBTNode20 *entry : entries->ChildNodes()) {
            session->CurrentFileIndex = entry->ReadInt32(NodeFileIndex);
            const QString entryName = entry->ReadString(NodeFileName);
            const qint64 fileSize = entry->ReadInt64(NodeFileSize);
            const bool isDir = entry->ReadBool(NodeIsDir);
            session->TargetPath =
                CheckExistsTargetPath(session->TargetPath, session->IsDir, renameExecutable);
            TReceivedFolder *folder = nullptr;
            if (session->IsDir) {
                if (!session->FReceivedFolder) {
                    auto made = std::make_unique<TReceivedFolder>();
                    if (!made->Open(session->TargetPath, session->FileNameOrDir)) {
                        CancelWithReport(session, made->Failure());
                        return;
                    }
                    session->FReceivedFolder = std::move(made);
                }
                folder = session->FReceivedFolder.get();
            }
            const TReceivedPlace place = PlaceReceivedEntry(folder, session->TargetPath, entryName,
                                                            fileSize, isDir, renameExecutable);
            if (!place.Refused.isEmpty()) {
                CancelWithReport(session, place.Refused);
                return;
            }
            if (isDir || fileSize == 0)
                continue;
            if (!session->FP2PReceiver) {
                CancelWithReport(session, QStringLiteral("no channel for %1").arg(place.Path));
                return;
            }
            session->FP2PReceiver->SetActive(false);
            if (!session->FP2PReceiver->AssignFile(place.Path, fileSize, folder != nullptr)) {
                CancelWithReport(session, QStringLiteral("cannot receive into %1").arg(place.Path));
                return;
            }
            session->FP2PReceiver->SetActive(true);
            needTransmit = true;
            break;
        }
    }
    Receiver_TransmitFilesResponse(
        *session, needTransmit,
        needTransmit && session->FP2PReceiver ? session->FP2PReceiver->GetReceivedBytes() : 0);
}

void TFileTransManager::Receiver_TransmitFilesResponse(const TFileTransSession &session,
                                                       bool needTransmit, qint64 hasRecvBytes)
{
    FSession.Request(CmdTransmitFilesResponse, [&](TBTNode20 &top) {
        top.AddInt32(NodeSenderUserId, session.Sender_UserId);
        top.AddAnsiString(NodeSid, session.SID);
        top.AddBool32(NodeNeedTransmit, needTransmit);
        top.AddInt64(NodeHasRecvBytes, hasRecvBytes);
    });
}

void TFileTransManager::HandleTransmitFilesResponse(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_TransmitFilesResponseExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || !session->SenderIsMe || session->State != TFileTransSession::Transmitting)
            return;
        Sender_OnTransmitFilesResponse(session, doc);
        if (FindSessionBySID(session->SID, false))
            Fire(Topics::RefreshFileTransSession, session.get());
    });
}

void TFileTransManager::Sender_OnTransmitFilesResponse(const TFileTransSessionPtr &session,
                                                       const TBTDOC20 &doc)
{
    if (doc.ReadBool(NodeNeedTransmit)) {
        if (!session->FP2PSender || !session->FP2PSender->FileAssigned())
            return;
        // Only a point inside the file resumes it.
        const qint64 held = doc.ReadInt64(NodeHasRecvBytes);
        if (held < 0 || held >= session->FP2PSender->FileSize() ||
            !session->FP2PSender->SetStartPieceId(held / P2PFile::PieceSize + 1)) {
            CancelWithReport(session, QStringLiteral("refused the resume point %1 of %2 (%3 bytes)")
                                          .arg(held)
                                          .arg(session->FP2PSender->FileName())
                                          .arg(session->FP2PSender->FileSize()));
            return;
        }
        session->FP2PSender->SetActive(true);
        return;
    }
    if (session->CurrentFileIndex < session->Files.size())
        Sender_TransmitFilesRequest(session);
    else
        Sender_TransmitComplete(session);
}

// ---- Completion ----------------------------------------------------------------

void TFileTransManager::Sender_TransmitComplete(const TFileTransSessionPtr &session)
{
    if (session->State == TFileTransSession::Complete)
        return;
    session->State = TFileTransSession::Complete;
    session->Percent = 100;
    FSession.Request(CmdSessionComplete, [&](TBTNode20 &top) {
        top.AddInt32(NodeRemoteUserId, session->Receiver_UserId);
        top.AddAnsiString(NodeSid, session->SID);
    });
    Fire(Topics::CompleteFileTransSession, session.get());
    session->ClearSession();
    SaveHistorySessions(true);
}

void TFileTransManager::HandleFileTransSessionComplete(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_FileTransSessionCompleteExecute"), [&] {
        std::lock_guard guard(FLock);
        const TFileTransSessionPtr session = SessionOf(doc);
        if (!session || session->SenderIsMe)
            return;
        Receiver_TransmitComplete(session);
    });
}

void TFileTransManager::Receiver_TransmitComplete(const TFileTransSessionPtr &session)
{
    if (session->State == TFileTransSession::Complete)
        return;
    session->State = TFileTransSession::Complete;
    session->Percent = 100;
    if (session->FReceivedFolder)
        session->FileNameOrDir = session->FReceivedFolder->LocalName();
    Fire(Topics::CompleteFileTransSession, session.get());
    session->ClearSession();
    SaveHistorySessions(true);
}

void TFileTransManager::RemoveCompletedSession(const QString &sid, bool lock)
{
    Guarded(Site("TFileTransManager.RemoveCompletedSession"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        const TFileTransSessionPtr session = FindSessionBySID(sid, false);
        if (!session || session->State != TFileTransSession::Complete)
            return;
        Fire(Topics::RemoveFileTransSession, session.get());
        RemoveSession(session);
        SaveHistorySessions(false);
    });
}

void TFileTransManager::ClearCompletedSessions(bool lock)
{
    Guarded(Site("TFileTransManager.ClearCompletedSessions"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        const std::vector<TFileTransSessionPtr> sessions = FSessions;
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
            if ((*it)->State != TFileTransSession::Complete)
                continue;
            Fire(Topics::RemoveFileTransSession, it->get());
            RemoveSession(*it);
        }
        SaveHistorySessions(false);
    });
}

void TFileTransManager::UpdateDataWhenLogout()
{
    Guarded(Site("TFileTransManager.UpdateDataWhenLogout"), [&] {
        std::vector<TFileTransSessionPtr> sessions;
        {
            std::lock_guard guard(FLock);
            sessions.swap(FSessions);
        }
        sessions.clear();
    });
}
