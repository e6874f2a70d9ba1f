// Offline transfers of the file-transfer manager: a file or folder goes up
// to the server's storage for a user who is not online, and comes down when
// that user accepts it; and the history of completed transfers.
#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_FileTrans.h"
#include "VTCore_FileTransStep.h"
#include "VTCore_MsgId.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsMedia.h"
#include "VTException.h"
#include "VTQueuedCall.h"

#include <QFile>
#include <QFileInfo>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_FileTransUnit, method};
}

const QString CmdGetOfflineFiles = QStringLiteral("FileTrans.GetOfflineFiles");
const QString CmdAcceptFile = QStringLiteral("FileTrans.AcceptFile");
const QString CmdCancelFile = QStringLiteral("FileTrans.CancelFile");
const QString CmdUploadStart = QStringLiteral("FileTrans.UploadOfflineFilesStart");
const QString CmdUploadData = QStringLiteral("FileTrans.UploadOfflineFilesData");
const QString CmdUploadComplete = QStringLiteral("FileTrans.UploadOfflineFilesComplete");
const QString CmdDownloadStart = QStringLiteral("FileTrans.DownloadOfflineFilesStart");
const QString CmdDownloadData = QStringLiteral("FileTrans.DownloadOfflineFilesData");
const QString CmdDownloadComplete = QStringLiteral("FileTrans.DownloadOfflineFilesComplete");

const QString NodeErrorCode = QStringLiteral("errorcode");
const QString NodeOfflineFiles = QStringLiteral("offlinefiles");
const QString NodeSid = QStringLiteral("sid");
const QString NodeSenderUserId = QStringLiteral("sender_userid");
const QString NodeReceiverUserId = QStringLiteral("receiver_userid");
const QString NodeUserId = QStringLiteral("userid");
const QString NodeFileNameOrDir = QStringLiteral("filenameordir");
const QString NodeFileName = QStringLiteral("filename");
const QString NodeFileSize = QStringLiteral("filesize");
const QString NodeIsDir = QStringLiteral("isdir");
const QString NodeAllFileCount = QStringLiteral("allfilecount");
const QString NodeAllFileSize = QStringLiteral("allfilesize");
const QString NodeAccepted = QStringLiteral("accepted");
const QString NodeIsOfflineFiles = QStringLiteral("isofflinefiles");
const QString NodeRefuseBySafeLevel = QStringLiteral("refusebysafelevel");

const QString ReceiptText = QStringLiteral("对方已成功接收了您发送的离线文件：");

// The history file: root, item and the fifteen elements in their order.
const QString HistoryRoot = QStringLiteral("FileTransSessions");
const QString HistoryItem = QStringLiteral("Item");
enum THistoryField {
    hfSenderUserId,
    hfSenderActualName,
    hfSenderNickName,
    hfSenderIsMe,
    hfReceiverUserId,
    hfReceiverActualName,
    hfReceiverNickName,
    hfSID,
    hfFileNameOrDir,
    hfFileTime,
    hfIsDir,
    hfAllFileSize,
    hfAllFileCount,
    hfIsOfflineFiles,
    hfTargetPath,
    hfCount
};
const QString HistoryFields[hfCount] = {
    QStringLiteral("Sender_UserId"),
    QStringLiteral("Sender_ActualName"),
    QStringLiteral("Sender_NickName"),
    QStringLiteral("SenderIsMe"),
    QStringLiteral("Receiver_UserId"),
    QStringLiteral("Receiver_ActualName"),
    QStringLiteral("Receiver_NickName"),
    QStringLiteral("SID"),
    QStringLiteral("FileNameOrDir"),
    QStringLiteral("FileTime"),
    QStringLiteral("IsDir"),
    QStringLiteral("AllFileSize"),
    QStringLiteral("AllFileCount"),
    QStringLiteral("IsOfflineFiles"),
    QStringLiteral("TargetPath"),
};

// The name the server keeps an upload under: the folder's or the file's.
QString UploadName(const TFileTransSession &session)
{
    return session.IsDir ? ExtractLastPathName(session.FileNameOrDir)
                         : QFileInfo(session.FileNameOrDir).fileName();
}

} // namespace

// ---- Announcements ---------------------------------------------------------------

void TFileTransManager::GetOfflineFiles()
{
    Guarded(Site("TFileTransManager.GetOfflineFiles"),
            [&] { FSession.Request(CmdGetOfflineFiles); });
}

void TFileTransManager::AddOfflineSession(qint32 senderId, const QString &sid, const QString &name,
                                          bool isDir, qint64 allFileSize)
{
    // A push followed by a new login announces the same transfer twice.
    if (!IsMsgIdText(sid) || FindSessionBySID(sid, true))
        return;
    const quint8 safeLevel = FHost.SafeLevel();
    if (safeLevel == 2 || (safeLevel == 1 && IsExecutableFile(name))) {
        // Refused unseen as online offers are, in the answer a user's
        // refusal of offline files gives.
        FSession.Request(CmdAcceptFile, [&](TBTNode20 &top) {
            top.AddInt32(NodeSenderUserId, senderId);
            top.AddAnsiString(NodeSid, sid);
            top.AddBool32(NodeAccepted, false);
            top.AddBool32(NodeIsOfflineFiles, true);
            top.AddBool32(NodeRefuseBySafeLevel, true);
        });
        return;
    }
    FHost.StrangerNeeded(senderId, QString(), QString());
    auto session = std::make_shared<TFileTransSession>();
    session->Sender_UserId = senderId;
    FHost.FindOtherUser(senderId, session->Sender_NickName, session->Sender_ActualName);
    session->Receiver_UserId = FSession.CurrentUserId();
    session->SID = sid;
    session->FileNameOrDir = name;
    session->IsDir = isDir;
    session->IsOfflineFiles = true;
    session->AllFileSize = allFileSize;
    session->FileTime = NowFileTime();
    session->CreateExtIcon();
    {
        std::lock_guard guard(FLock);
        FSessions.insert(FSessions.begin(), session);
        Fire(Topics::NewFileTransSession, session.get());
    }
    BindingEventManager().Fire(0, Topics::ActiveFileTransMng, nullptr, 0);
}

void TFileTransManager::HandleGetOfflineFilesAck(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnGetOfflineFilesAckExecute"), [&] {
        if (doc.ReadInt32(NodeErrorCode, -1) != 0)
            return;
        const TBTNode20 *list = doc.FindNodeByPath(NodeOfflineFiles);
        if (!list)
            return;
        for (const TBTNode20 *entry : list->ChildNodes())
            // "isdir" counts in its first two bytes only.
            AddOfflineSession(entry->ReadInt32(NodeSenderUserId), entry->ReadString(NodeSid),
                              entry->ReadString(NodeFileNameOrDir),
                              qint16(entry->ReadInt64(NodeIsDir)) == 1,
                              entry->ReadInt64(NodeAllFileSize));
    });
}

void TFileTransManager::HandleUploadOfflineFilesComplete(const TBTDOC20 &doc)
{
    Guarded(Site("TFileTransManager.OnServer_UploadOfflineFilesCompleteExecute"), [&] {
        AddOfflineSession(doc.ReadInt32(NodeSenderUserId), doc.ReadString(NodeSid),
                          doc.ReadString(NodeFileNameOrDir), doc.ReadInt32(NodeIsDir) != 0,
                          doc.ReadInt64(NodeAllFileSize));
    });
}

// ---- Upload ----------------------------------------------------------------------

void TFileTransManager::SendFileByOffline(const QString &sid)
{
    Guarded(Site("TFileTransManager.SendFileByOffline"), [&] {
        if (!FSession.Logined())
            return;
        const TFileTransSessionPtr session = FindSessionBySID(sid, true);
        if (!session || !session->SenderIsMe)
            return;
        {
            std::lock_guard guard(FLock);
            // The online set-up, if any, gives way to the offline upload.
            StopThread(session->FSenderConnectThread);
            UploadOfflineFiles(session);
        }
        FSession.Request(CmdCancelFile, [&](TBTNode20 &top) {
            top.AddInt32(NodeUserId, session->Receiver_UserId);
            top.AddAnsiString(NodeSid, sid);
        });
    });
}

void TFileTransManager::UploadOfflineFiles(const TFileTransSessionPtr &session)
{
    if (session->State == TFileTransSession::Transmitting)
        return;
    session->State = TFileTransSession::Transmitting;
    session->IsOfflineFiles = true;
    if (session->FUploadThread)
        return;
    TFileTransSession *s = session.get();
    session->FUploadThread = MakeThread<TFileTransStep>([this, s](TFileTransStep &thread) {
        Guarded(Site("TFileTransManager.UploadOfflineFilesByThread"),
                [&] { UploadOfflineFilesByThread(*s, thread); });
    });
    session->FUploadThread->Start();
}

void TFileTransManager::PostStep(const QString &sid,
                                 std::function<void(const TFileTransSessionPtr &)> step)
{
    PostQueuedCall(FContext.get(), [this, sid, step = std::move(step)] {
        Guarded(Site("TFileTransManager.Refresh"), [&] {
            std::lock_guard guard(FLock);
            if (const TFileTransSessionPtr s = FindSessionBySID(sid, false)) {
                if (const qint32 index = s->FOfflineIndex; index >= 0)
                    s->CurrentFileIndex = index;
                step(s);
            }
        });
    });
}

void TFileTransManager::PostOfflineError(TFileTransSession &session, const QString &why)
{
    TVTBugReport::ReportError(
        why, QString::fromLatin1(CorePackage), QString::fromLatin1(VTCore_FileTransUnit),
        session.SenderIsMe ? QStringLiteral("TFileTransManager.UploadOfflineFilesByThread")
                           : QStringLiteral("TFileTransManager.DownloadOfflineFilesByThread"));
    PostStep(session.SID, [this](const TFileTransSessionPtr &s) {
        s->Error = true;
        Fire(Topics::RefreshFileTransSession, s.get());
    });
}

void TFileTransManager::UploadOfflineFilesByThread(TFileTransSession &session, TFileTransStep &)
{
    TFileItems files;
    qint64 total = 0;
    ListFiles(session, files, total);
    PostStep(session.SID, [this, files, total](const TFileTransSessionPtr &s) {
        s->Files = files;
        s->AllFileSize = total;
        s->AllFileCount = qint32(files.size());
        Fire(Topics::RefreshFileTransSession, s.get());
    });
    QList<TBlockJobEntry> entries;
    for (const TFileItem &item : files)
        entries.append({EntryWireName(session.FileNameOrDir, session.IsDir, item), item.FileName,
                        item.FileSize, item.IsDir});

    const auto fixed = [&](TBTNode20 &top) {
        top.AddAnsiString(NodeSid, session.SID);
        top.AddInt32(NodeSenderUserId, session.Sender_UserId);
        top.AddInt32(NodeReceiverUserId, session.Receiver_UserId);
        top.AddWideString(NodeFileNameOrDir, UploadName(session));
        top.AddBool32(NodeIsDir, session.IsDir);
    };
    const auto withTotals = [&](TBTNode20 &top) {
        fixed(top);
        top.AddInt32(NodeAllFileCount, qint32(files.size()));
        top.AddInt64(NodeAllFileSize, total);
    };
    TRateSampler rate(TRateSampler::KiBPerWindow);
    TBlockJob::TProgress progress;
    progress.OnEntry = [&](int index) { session.FOfflineIndex = index; };
    progress.OnBlock = [&](qint64 block, qint64 done, qint64 size) {
        session.Percent = int(done * 100 / size);
        session.Rate = rate.Update(block);
        PostRefresh(session);
    };
    progress.OnBatch = [&] { PostRefresh(session); };

    TBlockJob job(Tuning.Blocks, session.FOfflineStop, TSubCmdObject::DocumentAnswerSize);
    const bool done =
        job.Open() && job.Call(CmdUploadStart, withTotals) &&
        job.UploadEntries(CmdUploadData, fixed, entries, OfflineBlockSize, progress) &&
        job.Call(CmdUploadComplete, withTotals);
    if (job.Stopped())
        return;
    if (!done) {
        PostOfflineError(session, job.Failure());
        return;
    }
    PostStep(session.SID, [this](const TFileTransSessionPtr &s) {
        s->State = TFileTransSession::Complete;
        Fire(Topics::CompleteFileTransSession, s.get());
        SaveHistorySessions(true);
    });
}

// ---- Download --------------------------------------------------------------------

void TFileTransManager::DownloadOfflineFiles(const TFileTransSessionPtr &session)
{
    if (session->State == TFileTransSession::Transmitting)
        return;
    session->State = TFileTransSession::Transmitting;
    if (session->FDownloadThread)
        return;
    TFileTransSession *s = session.get();
    session->FDownloadThread = MakeThread<TFileTransStep>([this, s](TFileTransStep &thread) {
        Guarded(Site("TFileTransManager.DownloadOfflineFilesByThread"),
                [&] { DownloadOfflineFilesByThread(*s, thread); });
    });
    session->FDownloadThread->Start();
}

void TFileTransManager::DownloadOfflineFilesByThread(TFileTransSession &session, TFileTransStep &)
{
    // Set on the main thread before the thread started, and left alone since.
    const QString sid = session.SID;
    const QString startTarget = session.TargetPath;
    const auto fixed = [&](TBTNode20 &top) {
        top.AddAnsiString(NodeSid, sid);
        top.AddInt32(NodeSenderUserId, session.Sender_UserId);
        top.AddInt32(NodeReceiverUserId, session.Receiver_UserId);
    };
    const auto whole = [&](TBTNode20 &top) {
        fixed(top);
        top.AddWideString(NodeFileNameOrDir, session.FileNameOrDir);
        top.AddBool32(NodeIsDir, session.IsDir);
    };
    TBlockJob job(Tuning.Blocks, session.FOfflineStop,
                  TSubCmdObject::ObjectAnswerSize(OfflineBlockSize));
    const auto fail = [&](const QString &why) {
        if (!job.Stopped())
            PostOfflineError(session, why.isEmpty() ? job.Failure() : why);
    };
    if (!job.Open() || !job.Call(CmdDownloadStart, whole))
        return fail({});

    TFileItems files;
    qint64 total = 0;
    if (const TBTNode20 *list = job.Answer().FindNodeByPath(NodeOfflineFiles))
        for (const TBTNode20 *entry : list->ChildNodes()) {
            const qint64 size = entry->ReadInt64(NodeFileSize);
            files.append({entry->ReadString(NodeFileName), size, entry->ReadInt32(NodeIsDir) != 0});
            total += std::max<qint64>(size, 0);
        }
    const bool renameExecutable = FHost.RenameExecuteFile();
    const QString target = CheckExistsTargetPath(startTarget, session.IsDir, renameExecutable);
    PostStep(sid, [this, files, total, target](const TFileTransSessionPtr &s) {
        s->Files = files;
        s->AllFileSize = total;
        s->AllFileCount = qint32(files.size());
        s->TargetPath = target;
        Fire(Topics::RefreshFileTransSession, s.get());
    });
    TReceivedFolder folder;
    if (session.IsDir && !folder.Open(target, session.FileNameOrDir))
        return fail(folder.Failure());

    TRateSampler rate(TRateSampler::KiBPerWindow);
    TBlockJob::TProgress progress;
    progress.OnBlock = [&](qint64 block, qint64 done, qint64 size) {
        session.Percent = int(done * 100 / size);
        session.Rate = rate.Update(block);
        PostRefresh(session);
    };
    TReceivedFolder *into = session.IsDir ? &folder : nullptr;
    for (int i = 0; i < files.size(); ++i) {
        const TFileItem &entry = files[i];
        session.FOfflineIndex = i + 1;
        // The server lists a size of 0 or less for what carries no data.
        const qint64 size = std::max<qint64>(entry.FileSize, 0);
        const TReceivedPlace place =
            PlaceReceivedEntry(into, target, entry.FileName, size, entry.IsDir, renameExecutable);
        if (!place.Refused.isEmpty())
            return fail(place.Refused);
        const auto named = [&](TBTNode20 &top) {
            fixed(top);
            top.AddWideString(NodeFileName, entry.FileName);
        };
        if (!entry.IsDir && size > 0 &&
            !job.DownloadFile(CmdDownloadData, named, place, into, size, OfflineBlockSize,
                              progress))
            return fail({});
        PostRefresh(session);
    }
    if (!job.Call(CmdDownloadComplete, whole))
        return fail({});
    const QString localName = folder.IsOpen() ? folder.LocalName() : session.FileNameOrDir;
    PostStep(sid, [this, localName](const TFileTransSessionPtr &s) {
        s->State = TFileTransSession::Complete;
        if (s->AllFileSize > 0)
            FHost.SendOfflineFilesReceipt(s->Sender_UserId, ReceiptText + s->FileNameOrDir);
        s->FileNameOrDir = localName;
        Fire(Topics::CompleteFileTransSession, s.get());
        SaveHistorySessions(true);
    });
}

// ---- History ---------------------------------------------------------------------

void TFileTransManager::SaveHistorySessions(bool lock)
{
    Guarded(Site("TFileTransManager.SaveHistorySessions"), [&] {
        if (!FSession.Logined() || FSession.UserRoot().isEmpty())
            return;
        QDomDocument doc = OptionsXml::NewDocument(HistoryRoot);
        QDomElement root = doc.documentElement();
        {
            std::unique_lock guard(FLock, std::defer_lock);
            if (lock)
                guard.lock();
            const size_t looked = std::min<size_t>(FSessions.size(), MaxHistorySessions);
            for (size_t i = 0; i < looked; ++i) {
                const TFileTransSession &s = *FSessions[i];
                if (s.State != TFileTransSession::Complete)
                    continue;
                QDomElement item = OptionsXml::AddElement(root, HistoryItem);
                const QString values[hfCount] = {
                    QString::number(s.Sender_UserId),
                    s.Sender_ActualName,
                    s.Sender_NickName,
                    OptionsXml::BoolText(s.SenderIsMe),
                    QString::number(s.Receiver_UserId),
                    s.Receiver_ActualName,
                    s.Receiver_NickName,
                    s.SID,
                    s.FileNameOrDir,
                    s.FileTime,
                    OptionsXml::BoolText(s.IsDir),
                    QString::number(s.AllFileSize),
                    QString::number(s.AllFileCount),
                    OptionsXml::BoolText(s.IsOfflineFiles),
                    s.TargetPath,
                };
                for (int f = 0; f < hfCount; ++f)
                    OptionsXml::AddTextElement(item, HistoryFields[f], values[f]);
            }
        }
        OptionsXml::SaveDocument(doc, FSession.UserRoot() + HistoryFileName);
    });
}

void TFileTransManager::LoadHistorySessions()
{
    Guarded(Site("TFileTransManager.LoadHistorySessions"), [&] {
        UpdateDataWhenLogout();
        if (FSession.UserRoot().isEmpty())
            return;
        QDomDocument doc;
        if (!OptionsXml::LoadDocument(FSession.UserRoot() + HistoryFileName, doc))
            return;
        // Made whole (icons included) before the list's lock is taken.
        std::vector<TFileTransSessionPtr> loaded;
        int read = 0;
        for (const QDomElement &item : OptionsXml::ChildElements(doc.documentElement())) {
            if (read++ >= MaxHistorySessions)
                break;
            QString values[hfCount];
            bool whole = true;
            for (int f = 0; f < hfCount && whole; ++f) {
                const QDomElement field = OptionsXml::ChildElement(item, HistoryFields[f]);
                whole = !field.isNull();
                values[f] = field.text().trimmed();
            }
            if (!whole)
                continue;
            const auto integer = [](const QString &text) {
                return OptionsXml::ParseInt(text).value_or(0);
            };
            const auto boolean = [](const QString &text) {
                return OptionsXml::ParseBool(text).value_or(false);
            };
            auto s = std::make_shared<TFileTransSession>();
            s->State = TFileTransSession::Complete;
            s->Sender_UserId = integer(values[hfSenderUserId]);
            s->Sender_ActualName = values[hfSenderActualName];
            s->Sender_NickName = values[hfSenderNickName];
            s->SenderIsMe = boolean(values[hfSenderIsMe]);
            s->Receiver_UserId = integer(values[hfReceiverUserId]);
            s->Receiver_ActualName = values[hfReceiverActualName];
            s->Receiver_NickName = values[hfReceiverNickName];
            s->SID = values[hfSID];
            s->FileNameOrDir = values[hfFileNameOrDir];
            s->FileTime = values[hfFileTime];
            s->IsDir = boolean(values[hfIsDir]);
            bool ok = false;
            const qint64 size = values[hfAllFileSize].toLongLong(&ok);
            s->AllFileSize = ok ? size : 0;
            s->AllFileCount = integer(values[hfAllFileCount]);
            s->IsOfflineFiles = boolean(values[hfIsOfflineFiles]);
            s->TargetPath = values[hfTargetPath];
            s->Percent = 100;
            s->CreateExtIcon();
            loaded.push_back(std::move(s));
        }
        std::lock_guard guard(FLock);
        FSessions.insert(FSessions.end(), loaded.begin(), loaded.end());
    });
}

void TFileTransManager::InitWhenLoginSuccess()
{
    LoadHistorySessions();
}
