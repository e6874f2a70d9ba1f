#include "VTCore_ShareFiles.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Groups.h"
#include "VTCore_LandingFile.h"
#include "VTCore_MsgId.h"
#include "VTCore_ReceivedFolder.h"
#include "VTCore_Rooms.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsGroups.h"
#include "VTException.h"
#include "VTUI_Services.h"

#include <QDir>
#include <QFileInfo>

#include <set>
#include <string>

namespace
{

const QString NodeErrorCode = QStringLiteral("errorcode");
const QString NodeSid = QStringLiteral("sid");
const QString NodeMemberId = QStringLiteral("memberid");
const QString NodeMemberNickName = QStringLiteral("member_nickname");
const QString NodeMemberActualName = QStringLiteral("member_actualname");
const QString NodeFileNameOrDir = QStringLiteral("filenameordir");
const QString NodeFileName = QStringLiteral("filename");
const QString NodeFileSize = QStringLiteral("filesize");
const QString NodeIsDir = QStringLiteral("isdir");
const QString NodeAllFileCount = QStringLiteral("allfilecount");
const QString NodeAllFileSize = QStringLiteral("allfilesize");
const QString NodeCreateTime = QStringLiteral("createtime");
const QString NodeShareFiles = QStringLiteral("sharefiles");

// The error report takes its method names as lasting C texts.
const char *Intern(const QString &text)
{
    static std::mutex lock;
    static std::set<std::string> texts;
    std::lock_guard guard(lock);
    return texts.insert(text.toStdString()).first->c_str();
}

QString WithTrailingSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

TShareFileNames TShareFileNames::For(const char *word, const char *unit,
                                     const Topics::TGroupRoomTopics &topics)
{
    const QString w = QLatin1String(word);
    const QString module = w + QLatin1String("ShareFiles.");
    return {
        .Unit = unit,
        .Manager = Intern(u'T' + w + QLatin1String("Manager")),
        .UploadExecute = Intern(u'T' + w + QLatin1String("ShareFilesUploadThread.Execute")),
        .DownloadExecute = Intern(u'T' + w + QLatin1String("ShareFilesDownloadThread.Execute")),
        .IdNode = w.toLower() + QLatin1String("id"),
        .ListNode = w.toLower() + QLatin1String("sharefiles"),
        .CmdGetList = module + QLatin1String("Get") + w + QLatin1String("ShareFiles"),
        .CmdRemove = module + QLatin1String("Remove") + w + QLatin1String("ShareFile"),
        .CmdUpload = module + QLatin1String("Upload") + w + QLatin1String("ShareFile"),
        .CmdDownload = module + QLatin1String("Download") + w + QLatin1String("ShareFile"),
        .PushRemoved = QLatin1String("Server:Remove") + w + QLatin1String("ShareFileComplete"),
        .SideTopics = &topics,
    };
}

void TShareFileItem::CreateExtIcon()
{
    Icon = SystemIconOnMainThread(FileNameOrDir);
}

void TShareFilesUploadItem::CreateExtIcon()
{
    Icon = SystemIconOnMainThread(FilePath);
}

void TShareFilesDownloadItem::CreateExtIcon()
{
    Icon = SystemIconOnMainThread(FileNameOrDir);
}

namespace
{

template <class Traits> TErrorSite ShareSite(const char *method)
{
    const TShareFileNames &names = Traits::ShareNames();
    return {CorePackage, names.Unit,
            Intern(QLatin1String(names.Manager) + u'.' + QLatin1String(method))};
}

} // namespace

// ---- The job threads -----------------------------------------------------------

// One per direction: waits for its event, drops cancelled jobs, runs the
// newest waiting one, and goes on until none waits.
template <class Traits> class TShareFiles<Traits>::TJobThread : public TThread
{
public:
    using TRun = std::function<bool(TBlockJobStop &)>; // false when nothing waited
    TJobThread(const TMaking &making, const char *executeName, TRun run)
        : TThread(making), FExecuteName(executeName), FRun(std::move(run))
    {
    }
    void Wake() { FWake.SetEvent(); }

protected:
    void WakeForTerminate() override
    {
        FStop.Stop();
        FWake.SetEvent();
    }
    void Execute() override
    {
        while (!Terminated()) {
            FWake.WaitForever();
            FWake.ResetEvent();
            bool more = true;
            while (more && !Terminated()) {
                // A job that raises is reported; the next one is still served.
                const TErrorSite site{CorePackage, Traits::ShareNames().Unit, FExecuteName};
                more = Guarded(
                    site, [&] { return FRun(FStop); }, false);
            }
        }
    }

private:
    const char *FExecuteName;
    TRun FRun;
    TEvent FWake{true, false};
    TBlockJobStop FStop;
};

template <class Traits>
TShareFiles<Traits>::TShareFiles(ISession &session, std::function<bool(qint32)> held)
    : FShareSession(session), FHeld(std::move(held))
{
    const auto run = [this](auto &list, auto body) {
        return [this, &list, body](TBlockJobStop &stop) {
            using TList = std::remove_reference_t<decltype(list)>;
            // Cancelled jobs go; the newest one not started runs.
            const auto job = [&]() -> typename TList::TPtr {
                std::lock_guard guard(list.FLock);
                std::erase_if(list.FItems, [](const auto &j) { return bool(j->Cancelled); });
                for (const auto &j : list.FItems)
                    if (!j->Started) {
                        j->Started = true;
                        return j;
                    }
                return nullptr;
            }();
            if (!job)
                return false;
            (this->*body)(*job, stop);
            return true;
        };
    };
    FUploadThread = MakeThread<TJobThread>(
        Names().UploadExecute, run(FUploadList, &TShareFiles::UploadShareFilesByThread));
    FDownloadThread = MakeThread<TJobThread>(
        Names().DownloadExecute, run(FDownloadList, &TShareFiles::DownloadShareFilesByThread));
    FUploadThread->Start();
    FDownloadThread->Start();
}

template <class Traits> TShareFiles<Traits>::~TShareFiles()
{
    // Upload first, then download; each wait lets the topics a thread is
    // firing finish.
    FUploadThread.reset();
    FDownloadThread.reset();
}

template <class Traits> const TShareFileNames &TShareFiles<Traits>::Names()
{
    return Traits::ShareNames();
}

template <class Traits> void TShareFiles<Traits>::Fire(const QString &topic, void *data)
{
    BindingEventManager().Fire(0, topic, data, 0);
}

// ---- Requests on the main connection ------------------------------------------

template <class Traits> void TShareFiles<Traits>::GetShareFiles(qint32 id)
{
    Guarded(ShareSite<Traits>("GetShareFiles"), [&] {
        if (!FShareSession.Logined() || !FHeld(id))
            return;
        FShareSession.Request(Names().CmdGetList,
                              [&](TBTNode20 &top) { top.AddInt32(Names().IdNode, id); });
    });
}

template <class Traits> void TShareFiles<Traits>::RemoveShareFile(qint32 id, const QString &sid)
{
    Guarded(ShareSite<Traits>("RemoveShareFile"), [&] {
        if (!FShareSession.Logined() || !FHeld(id))
            return;
        FShareSession.Request(Names().CmdRemove, [&](TBTNode20 &top) {
            top.AddInt32(Names().IdNode, id);
            top.AddAnsiString(NodeSid, sid);
        });
    });
}

template <class Traits> TServerRoutes<TShareFiles<Traits>> TShareFiles<Traits>::ShareFileRoutes()
{
    using M = TShareFiles<Traits>;
    static const QString getAck = Names().CmdGetList + QLatin1String("[ACK]");
    static const QString removeAck = Names().CmdRemove + QLatin1String("[ACK]");
    static const TServerRoute<M> routes[] = {
        {getAck,
         Intern(QStringLiteral("TNotifyFromServer.OnGet%1ShareFilesAckExecute")
                    .arg(QLatin1String(Names().Manager).mid(1).chopped(7))),
         &M::HandleGetShareFilesAck},
        {removeAck,
         Intern(QStringLiteral("TNotifyFromServer.OnRemove%1ShareFileAckExecute")
                    .arg(QLatin1String(Names().Manager).mid(1).chopped(7))),
         &M::HandleRemoveShareFileAck},
        {Names().PushRemoved,
         Intern(QStringLiteral("TNotifyFromServer.OnServer_Remove%1ShareFileCompleteExecute")
                    .arg(QLatin1String(Names().Manager).mid(1).chopped(7))),
         &M::HandleRemoveShareFileComplete},
    };
    return routes;
}

template <class Traits> void TShareFiles<Traits>::HandleGetShareFilesAck(const TBTDOC20 &doc)
{
    Guarded(ShareSite<Traits>("OnGetShareFilesAckExecute"), [&] {
        if (doc.ReadInt32(NodeErrorCode, -1) != 0)
            return;
        const qint32 id = doc.ReadInt32(Names().IdNode);
        // An empty shelf replaces the entries of the shelf shown before, so
        // a window never keeps another group's entries.
        std::vector<TShareFileItemPtr> items;
        if (const TBTNode20 *list = doc.FindNodeByPath(Names().ListNode))
            for (const TBTNode20 *node : list->ChildNodes()) {
                auto item = std::make_shared<TShareFileItem>();
                item->Sid = node->ReadString(NodeSid);
                item->MemberId = node->ReadInt32(NodeMemberId);
                item->MemberNickName = node->ReadString(NodeMemberNickName);
                item->MemberActualName = node->ReadString(NodeMemberActualName);
                item->GroupId = node->ReadInt32(Names().IdNode);
                item->FileNameOrDir = node->ReadString(NodeFileNameOrDir);
                item->IsDir = node->ReadInt32(NodeIsDir) == 1;
                item->AllFileCount = node->ReadInt32(NodeAllFileCount);
                item->AllFileSize = node->ReadInt64(NodeAllFileSize);
                item->CreateTime = UTCToLocal(node->ReadDateTime(NodeCreateTime));
                item->CreateExtIcon();
                items.push_back(std::move(item));
            }
        Fire(Names().SideTopics->BeforeGetShareFiles, reinterpret_cast<void *>(qintptr(id)));
        {
            std::lock_guard guard(FShareFileList.FLock);
            FShareFileList.FItems = std::move(items);
        }
        Fire(Names().SideTopics->AfterGetShareFiles, reinterpret_cast<void *>(qintptr(id)));
    });
}

template <class Traits> void TShareFiles<Traits>::RemoveEntry(qint32 id, const QString &sid)
{
    std::lock_guard guard(FShareFileList.FLock);
    auto &items = FShareFileList.FItems;
    const auto it = std::find_if(items.begin(), items.end(), [&](const TShareFileItemPtr &item) {
        return item->GroupId == id && item->Sid.compare(sid, Qt::CaseInsensitive) == 0;
    });
    if (it == items.end())
        return;
    const TShareFileItemPtr item = *it;
    Fire(Names().SideTopics->RemoveShareFile, item.get());
    std::erase(items, item);
}

template <class Traits> void TShareFiles<Traits>::HandleRemoveShareFileAck(const TBTDOC20 &doc)
{
    Guarded(ShareSite<Traits>("OnRemoveShareFileAckExecute"), [&] {
        if (doc.ReadInt32(NodeErrorCode, -1) == 0)
            RemoveEntry(doc.ReadInt32(Names().IdNode), doc.ReadString(NodeSid));
    });
}

template <class Traits> void TShareFiles<Traits>::HandleRemoveShareFileComplete(const TBTDOC20 &doc)
{
    Guarded(ShareSite<Traits>("OnServer_RemoveShareFileCompleteExecute"), [&] {
        const qint32 id = doc.ReadInt32(Names().IdNode);
        if (FHeld(id))
            RemoveEntry(id, doc.ReadString(NodeSid));
    });
}

// ---- Queueing ------------------------------------------------------------------

template <class Traits> bool TShareFiles<Traits>::UploadShareFile(qint32 id, const QString &path)
{
    return Guarded(ShareSite<Traits>("UploadShareFile"), [&] {
        if (!FShareSession.Logined())
            return false;
        QString local = path.trimmed();
        const QFileInfo info(local);
        // A path that is nothing would put a phantom entry on the shelf.
        if (local.isEmpty() || !(info.isFile() || info.isDir()))
            return false;
        auto job = std::make_shared<TShareFilesUploadItem>();
        job->GroupId = id;
        job->MemberId = FShareSession.CurrentUserId();
        job->Sid = NewMsgId();
        job->IsDir = info.isDir();
        job->FilePath = job->IsDir ? WithTrailingSlash(local) : local;
        job->CreateExtIcon();
        {
            std::lock_guard guard(FUploadList.FLock);
            FUploadList.FItems.insert(FUploadList.FItems.begin(), job);
        }
        Fire(Names().SideTopics->ShareFilesNewUploadItem, job.get());
        FUploadThread->Wake();
        return true;
    });
}

template <class Traits>
void TShareFiles<Traits>::DownloadShareFile(qint32 id, const QString &sid,
                                            const QString &fileNameOrDir, bool isDir,
                                            const QString &targetPath, bool notifyWhenDone)
{
    Guarded(ShareSite<Traits>("DownloadShareFile"), [&] {
        if (!FShareSession.Logined())
            return;
        auto job = std::make_shared<TShareFilesDownloadItem>();
        job->FileNameOrDir = fileNameOrDir;
        job->CreateExtIcon();
        {
            std::lock_guard guard(FDownloadList.FLock);
            for (const auto &held : FDownloadList.FItems)
                if (held->GroupId == id && held->Sid.compare(sid, Qt::CaseInsensitive) == 0)
                    return;
            QString target = targetPath.trimmed();
            if (isDir) {
                target = WithTrailingSlash(target);
                QDir().mkpath(target);
            }
            job->GroupId = id;
            job->MemberId = FShareSession.CurrentUserId();
            job->Sid = sid;
            job->IsDir = isDir;
            job->TargetPath = target;
            job->NotifyWhenDone = notifyWhenDone;
            FDownloadList.FItems.insert(FDownloadList.FItems.begin(), job);
        }
        Fire(Names().SideTopics->ShareFilesNewDownloadItem, job.get());
        FDownloadThread->Wake();
    });
}

template <class Traits>
void TShareFiles<Traits>::CancelUploadShareFile(qint32 id, const QString &sid)
{
    Guarded(ShareSite<Traits>("CancelUploadShareFile"), [&] {
        std::lock_guard guard(FUploadList.FLock);
        for (const auto &job : FUploadList.FItems)
            if (job->GroupId == id && job->Sid.compare(sid, Qt::CaseInsensitive) == 0) {
                job->Cancelled = true;
                FUploadThread->Wake();
                return;
            }
    });
}

template <class Traits>
void TShareFiles<Traits>::CancelDownloadShareFile(qint32 id, const QString &sid)
{
    Guarded(ShareSite<Traits>("CancelDownloadShareFile"), [&] {
        std::lock_guard guard(FDownloadList.FLock);
        for (const auto &job : FDownloadList.FItems)
            if (job->GroupId == id && job->Sid.compare(sid, Qt::CaseInsensitive) == 0) {
                job->Cancelled = true;
                FDownloadThread->Wake();
                return;
            }
    });
}

// ---- The jobs ------------------------------------------------------------------

template <class Traits>
void TShareFiles<Traits>::UploadShareFilesByThread(TShareFilesUploadItem &job, TBlockJobStop &stop)
{
    const QString topic = QString::fromLatin1(Names().SideTopics->ShareFilesUploadRefresh);
    TFileItems files;
    qint64 total = 0;
    if (job.IsDir) {
        ListFilesRecursive(job.FilePath, files, total);
    } else {
        total = GetFileSize64(job.FilePath);
        files.append({job.FilePath, total, false});
    }
    {
        std::lock_guard guard(FUploadList.FLock);
        job.Files = files;
        job.TotalSize = total;
    }
    job.FileCount = qint32(files.size());
    Fire(topic, &job);

    QList<TBlockJobEntry> entries;
    const QString name = ExtractLastPathName(job.FilePath);
    for (const TFileItem &item : files) {
        QString wire = QFileInfo(item.FileName).fileName();
        if (job.IsDir) {
            QString below = item.FileName;
            const qsizetype at = below.indexOf(job.FilePath, 0, Qt::CaseInsensitive);
            if (at >= 0)
                below.remove(at, job.FilePath.size());
            wire = name + u'\\' + below.replace(u'/', u'\\');
        }
        entries.append({wire, item.FileName, item.FileSize, item.IsDir});
    }
    const auto fixed = [&](TBTNode20 &top) {
        top.AddAnsiString(NodeSid, job.Sid);
        top.AddInt32(NodeMemberId, job.MemberId);
        top.AddInt32(Names().IdNode, job.GroupId);
        top.AddWideString(NodeFileNameOrDir, name);
        top.AddBool32(NodeIsDir, job.IsDir);
    };
    const auto withTotals = [&](TBTNode20 &top) {
        fixed(top);
        top.AddInt32(NodeAllFileCount, job.FileCount);
        top.AddInt64(NodeAllFileSize, job.TotalSize);
    };
    TRateSampler rate(TRateSampler::KiBPerSecond);
    TBlockJob::TProgress progress;
    progress.OnEntry = [&](int index) { job.FileIndex = index; };
    progress.OnBlock = [&](qint64 block, qint64 done, qint64 size) {
        job.Percent = int(done * 100 / size);
        job.Rate = rate.Update(block);
        Fire(topic, &job);
    };
    progress.OnBatch = [&] { Fire(topic, &job); };
    progress.Cancelled = [&] { return bool(job.Cancelled); };

    TBlockJob transfer(ShareSettings.Blocks, stop, TSubCmdObject::DocumentAnswerSize);
    const bool done =
        transfer.Open() && transfer.Call(Names().CmdUpload + QLatin1String("Start"), withTotals) &&
        transfer.UploadEntries(Names().CmdUpload + QLatin1String("Data"), fixed, entries,
                               TShareFilesSettings::UploadBlockSize, progress) &&
        transfer.Call(Names().CmdUpload + QLatin1String("Complete"), withTotals);
    // Stopped with the manager, or given up by the user: no topic.
    if (transfer.Stopped() || job.Cancelled)
        return;
    if (done) {
        job.Completed = true;
    } else {
        job.Failed = true;
        TVTBugReport::ReportError(
            transfer.Failure(), QString::fromLatin1(CorePackage), QString::fromLatin1(Names().Unit),
            QLatin1String(Names().Manager) + QLatin1String(".UploadShareFilesByThread"));
    }
    Fire(topic, &job);
}

template <class Traits>
void TShareFiles<Traits>::DownloadShareFilesByThread(TShareFilesDownloadItem &job,
                                                     TBlockJobStop &stop)
{
    const QString topic = QString::fromLatin1(Names().SideTopics->ShareFilesDownloadRefresh);
    const auto fixed = [&](TBTNode20 &top) {
        top.AddAnsiString(NodeSid, job.Sid);
        top.AddInt32(NodeMemberId, job.MemberId);
        top.AddInt32(Names().IdNode, job.GroupId);
    };
    const auto whole = [&](TBTNode20 &top) {
        fixed(top);
        top.AddWideString(NodeFileNameOrDir, job.FileNameOrDir);
        top.AddBool32(NodeIsDir, job.IsDir);
    };
    TBlockJob transfer(ShareSettings.Blocks, stop,
                       TSubCmdObject::ObjectAnswerSize(TShareFilesSettings::DownloadBlockSize));
    QString failure;
    const auto fail = [&](const QString &why) {
        failure = why.isEmpty() ? transfer.Failure() : why;
        return false;
    };
    TRateSampler rate(TRateSampler::KiBPerSecond);
    TBlockJob::TProgress progress;
    progress.OnBlock = [&](qint64 block, qint64 done, qint64 size) {
        job.Percent = int(done * 100 / size);
        job.Rate = rate.Update(block);
        Fire(topic, &job);
    };
    progress.Cancelled = [&] { return bool(job.Cancelled); };
    const bool renameExecutable = RenameExecuteFile && RenameExecuteFile();
    const QString dataCommand = Names().CmdDownload + QLatin1String("Data");
    TReceivedFolder folder;

    const auto run = [&] {
        if (!transfer.Open() || !transfer.Call(Names().CmdDownload + QLatin1String("Start"), whole))
            return fail({});
        if (job.IsDir && !folder.Open(job.TargetPath, job.FileNameOrDir))
            return fail(folder.Failure());
        TFileItems files;
        if (const TBTNode20 *list = transfer.Answer().FindNodeByPath(NodeShareFiles))
            for (const TBTNode20 *node : list->ChildNodes())
                files.append({node->ReadString(NodeFileName), node->ReadInt64(NodeFileSize),
                              node->ReadInt32(NodeIsDir) != 0});
        {
            std::lock_guard guard(FDownloadList.FLock);
            job.Files = files;
        }
        job.FileCount = qint32(files.size());
        Fire(topic, &job);
        for (int i = 0; i < files.size(); ++i) {
            const TFileItem &entry = files[i];
            job.FileIndex = i + 1;
            const qint64 size = std::max<qint64>(entry.FileSize, 0);
            const auto named = [&](TBTNode20 &top) {
                fixed(top);
                top.AddWideString(NodeFileName, entry.FileName);
            };
            if (job.IsDir) {
                // A folder lands as every received folder does.
                const TReceivedPlace place = PlaceReceivedEntry(&folder, {}, entry.FileName, size,
                                                                entry.IsDir, renameExecutable);
                if (!place.Refused.isEmpty())
                    return fail(place.Refused);
                if (!entry.IsDir && size > 0 &&
                    !transfer.DownloadFile(dataCommand, named, place, &folder, size,
                                           TShareFilesSettings::DownloadBlockSize, progress))
                    return fail({});
            } else if (entry.IsDir) {
                return fail(QStringLiteral("refused a folder in the download of a file: %1")
                                .arg(entry.FileName));
            } else {
                // Into a folder: a new file of the shelf's name there, never
                // anything that exists. A file path the user chose: that
                // file replaced when whole, never through a link.
                const bool intoFolder = job.TargetPath.endsWith(u'/');
                QString path =
                    intoFolder ? TLandingFile::PlainName(job.FileNameOrDir) : job.TargetPath;
                if (renameExecutable && IsExecutableFile(path))
                    path += RenamedSuffix;
                TLandingFile landing;
                if (intoFolder ? !landing.CreateNew(job.TargetPath, path) : !landing.Replace(path))
                    return fail(landing.Failure());
                if (!transfer.DownloadFile(dataCommand, named, landing, size,
                                           TShareFilesSettings::DownloadBlockSize, progress))
                    return fail({});
                std::lock_guard guard(FDownloadList.FLock);
                job.TargetPath = landing.Path();
            }
            Fire(topic, &job);
        }
        return transfer.Call(Names().CmdDownload + QLatin1String("Complete"), whole) || fail({});
    };
    const bool done = run();
    if (transfer.Stopped() || job.Cancelled)
        return;
    if (done) {
        // The folder is found by its target and the name it got.
        if (folder.IsOpen()) {
            std::lock_guard guard(FDownloadList.FLock);
            job.FileNameOrDir = folder.LocalName();
        }
        job.Completed = true;
    } else {
        job.Failed = true;
        TVTBugReport::ReportError(
            failure, QString::fromLatin1(CorePackage), QString::fromLatin1(Names().Unit),
            QLatin1String(Names().Manager) + QLatin1String(".DownloadShareFilesByThread"));
    }
    Fire(topic, &job);
}

template class TShareFiles<TGroupTraits>;
template class TShareFiles<TRoomTraits>;
