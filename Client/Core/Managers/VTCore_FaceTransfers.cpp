#include "VTCore_FaceTransfers.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_Departments.h"
#include "VTCore_DocReader.h"
#include "VTCore_Groups.h"
#include "VTCore_LandingFile.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Search.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_UserCopies.h"
#include "VTException.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// The transfers are the engine's and report under its unit.
constexpr const char *Unit = "VTCore_VelotalkClient";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

struct TKindNames {
    QStringView Folder;
    QStringView Download;
    QStringView DownloadData;
    QStringView Change;
    QStringView ChangedName;
    const char *Topic;
    qsizetype UploadLimit;
    const char *DownloadThread; // the class name in reports
    const char *ChangeMethod;
};

const TKindNames &NamesOf(TPictureKind kind)
{
    static const TKindNames face{u"Temp/Faces/",
                                 u"Users.DownloadFaceFile",
                                 u"facefile_data",
                                 u"Users.ChangeFaceFile",
                                 u"facefile",
                                 Topics::OtherUserFaceChanged,
                                 MaxFaceFileSize,
                                 "TFaceFileDownloadThread",
                                 "TCurrentUser.ChangeFaceFileByThread"};
    static const TKindNames photo{u"Temp/Photos/",
                                  u"Users.DownloadPhotoFile",
                                  u"photofile_data",
                                  u"Users.ChangePhotoFile",
                                  u"photofile",
                                  Topics::OtherUserPhotoChanged,
                                  MaxPhotoFileSize,
                                  "TPhotoFileDownloadThread",
                                  "TCurrentUser.ChangePhotoFileByThread"};
    return kind == TPictureKind::Face ? face : photo;
}

// Sends the request and gives the answer's error code; -1 without an answer.
qint32 Exchange(TSubCmdObject &request, int timeoutMs)
{
    if (!request.Execute(true, timeoutMs))
        return -1;
    return TDocReader(request.AnswerDoc()).Int32(QStringLiteral("errorcode"));
}

} // namespace

void RebuildUserFaceImages(const TFaceCopies &copies, qint32 userId)
{
    const auto rebuild = [](TOtherUser &user) { RebuildFaceImage(user); };
    if (copies.Contacts)
        Guarded(Site("RebuildUserFaceImages.Contact"), [&] {
            TManagerLock lock(*copies.Contacts);
            if (const TContactPtr contact = HeldContactAndGroup(*copies.Contacts, userId).first)
                rebuild(*contact);
        });
    if (copies.Groups)
        Guarded(Site("RebuildUserFaceImages.GroupMembers"),
                [&] { ForEachMemberCopy(*copies.Groups, userId, rebuild); });
    if (copies.Rooms)
        Guarded(Site("RebuildUserFaceImages.RoomMembers"),
                [&] { ForEachMemberCopy(*copies.Rooms, userId, rebuild); });
    if (copies.Departments)
        Guarded(Site("RebuildUserFaceImages.Departments"), [&] {
            TManagerLock lock(*copies.Departments);
            copies.Departments->RebuildUserFaceImage(userId);
        });
    if (copies.Search)
        Guarded(Site("RebuildUserFaceImages.SearchResult"), [&] {
            if (const TContactPtr found = copies.Search->FindUserResult(userId))
                rebuild(*found);
        });
}

QString PictureCachePath(TPictureKind kind, const QString &fileName)
{
    // The server names pictures with plain printable names: a control
    // character marks a name not to be trusted with a path.
    for (const QChar c : fileName)
        if (c.category() == QChar::Other_Control)
            return {};
    return SafeJoinPath(GetAppRoot() + NamesOf(kind).Folder.toString(), fileName);
}

void StorePicture(TPictureKind kind, const QString &fileName, const QByteArray &bytes)
{
    const QString path = PictureCachePath(kind, fileName);
    if (path.isEmpty())
        throw Exception(QStringLiteral("not a plain file name: %1").arg(fileName));
    QString failure;
    if (!TLandingFile::Store(path, bytes, &failure))
        throw Exception(failure);
}

// ---- Downloads --------------------------------------------------------------

TPictureDownloadThread::TPictureDownloadThread(const TMaking &making, TPictureKind kind,
                                               std::function<qint32()> selfId,
                                               const TFaceCopies &copies,
                                               const TPictureTransferSettings &settings)
    : TThread(making), FKind(kind), FSelfId(std::move(selfId)), FCopies(copies),
      FSettings(settings), FAddName(QByteArray(NamesOf(kind).DownloadThread) + ".AddDownloadTask"),
      FDownloadName(QByteArray(NamesOf(kind).DownloadThread) +
                    (kind == TPictureKind::Face ? ".DownloadFaceFile" : ".DownloadPhotoFile"))
{
}

void TPictureDownloadThread::AddDownloadTask(qint32 userId, const QString &fileName)
{
    Guarded(Site(FAddName.constData()), [&] {
        // Nothing could be stored under such a name.
        if (PictureCachePath(FKind, fileName).isEmpty())
            return;
        {
            std::lock_guard lock(FLock);
            for (const TTaskPtr &task : FTasks)
                if (task->UserId == userId)
                    return;
            auto task = std::make_shared<TFaceFileDownloadTask>();
            task->UserId = userId;
            task->FileName = fileName;
            FTasks.push_back(std::move(task));
        }
        SetDownloadEvent();
    });
}

int TPictureDownloadThread::Pending() const
{
    std::lock_guard lock(FLock);
    return int(FTasks.size());
}

bool TPictureDownloadThread::WaitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(FLock);
    return FIdle.wait_for(lock, timeout, [this] { return FTasks.empty(); });
}

TPictureDownloadThread::TTaskPtr TPictureDownloadThread::GetUnDownloadedFileTask() const
{
    std::lock_guard lock(FLock);
    for (const TTaskPtr &task : FTasks)
        if (!task->Downloaded)
            return task;
    return nullptr;
}

void TPictureDownloadThread::MoveDownloadTaskToEnd(const TTaskPtr &task)
{
    std::lock_guard lock(FLock);
    const auto it = std::find(FTasks.begin(), FTasks.end(), task);
    if (it != FTasks.end())
        FTasks.erase(it);
    FTasks.push_back(task);
}

void TPictureDownloadThread::RemoveDownloadedFileTask(const TTaskPtr &task)
{
    {
        std::lock_guard lock(FLock);
        const auto it = std::find(FTasks.begin(), FTasks.end(), task);
        if (it != FTasks.end())
            FTasks.erase(it);
    }
    FIdle.notify_all();
}

void TPictureDownloadThread::Execute()
{
    while (!Terminated()) {
        FEvent.WaitForever();
        FEvent.ResetEvent();
        // Tasks queued after the reset set the event again, so none waits for
        // a later wake-up.
        while (!Terminated()) {
            const TTaskPtr task = GetUnDownloadedFileTask();
            if (!task)
                break;
            // A failed task is reported and retried behind the others; the
            // thread itself always goes on.
            task->Downloaded =
                Guarded(Site(FDownloadName.constData()), [&] { return DownloadFile(*task); });
            if (task->Downloaded || ++task->Attempts >= FSettings.MaxAttempts)
                RemoveDownloadedFileTask(task);
            else
                MoveDownloadTaskToEnd(task);
        }
    }
}

bool TPictureDownloadThread::DownloadFile(TFaceFileDownloadTask &task)
{
    const TKindNames &names = NamesOf(FKind);
    TSubCmdObject request(TSubCmdObject::ObjectAnswerSize(FSettings.MaxDownloadSize));
    TBTDOC20 &doc = request.RequestDoc();
    doc.SetName(names.Download.toString());
    doc.TopNode()->AddInt32(QStringLiteral("userid"), FSelfId ? FSelfId() : 0);
    doc.TopNode()->AddInt32(QStringLiteral("otheruserid"), task.UserId);
    doc.TopNode()->AddWideString(QStringLiteral("filename"), task.FileName);
    const qint32 code = Exchange(request, FSettings.TimeoutMs);
    if (code != 0)
        throw Exception(QStringLiteral("%1 of user %2: %3")
                            .arg(names.Download)
                            .arg(task.UserId)
                            .arg(code < 0 ? request.FailureReason()
                                          : QStringLiteral("error code %1").arg(code)));
    const QByteArray bytes = TDocReader(request.AnswerDoc()).Bytes(names.DownloadData.toString());
    if (bytes.size() > FSettings.MaxDownloadSize)
        throw Exception(QStringLiteral("picture of user %1 too large").arg(task.UserId));
    StorePicture(FKind, task.FileName, bytes);
    if (FKind == TPictureKind::Face)
        RebuildUserFaceImages(FCopies, task.UserId);
    FireClientTopic(names.Topic, task.UserId, 0);
    return true;
}

// ---- Own uploads ------------------------------------------------------------

TChangePictureThread::TChangePictureThread(const TMaking &making, TPictureKind kind, qint32 userId,
                                           const TPictureTransferSettings &settings, TDone onDone)
    : TThread(making), FKind(kind), FUserId(userId), FSettings(settings), FOnDone(std::move(onDone))
{
}

bool TChangePictureThread::SetNewFileName(const QString &path)
{
    return Guarded(Site(FKind == TPictureKind::Face ? "TChangeFaceFileThread.SetNewFaceFileName"
                                                    : "TChangePhotoFileThread.SetNewPhotoFileName"),
                   [&] {
                       QFile file(path);
                       if (!file.exists() || file.size() > NamesOf(FKind).UploadLimit ||
                           !file.open(QIODevice::ReadOnly))
                           return false;
                       QByteArray data = file.read(NamesOf(FKind).UploadLimit + 1);
                       if (data.size() > NamesOf(FKind).UploadLimit)
                           return false;
                       FPath = path;
                       FData = std::move(data);
                       return true;
                   });
}

void TChangePictureThread::Execute()
{
    const TKindNames &names = NamesOf(FKind);
    const QString newName = Guarded(Site(names.ChangeMethod), [&] {
        TSubCmdObject request(TSubCmdObject::DocumentAnswerSize);
        TBTDOC20 &doc = request.RequestDoc();
        doc.SetName(names.Change.toString());
        doc.TopNode()->AddInt32(QStringLiteral("userid"), FUserId);
        doc.TopNode()->AddWideString(QStringLiteral("filename"), QFileInfo(FPath).fileName());
        doc.TopNode()->AddBinary(QStringLiteral("filedata"), FData);
        if (Exchange(request, FSettings.TimeoutMs) != 0)
            return QString();
        const QString name = TDocReader(request.AnswerDoc()).Text(names.ChangedName.toString());
        // The server's name is kept even when it cannot name a local copy.
        Guarded(Site(names.ChangeMethod), [&] { StorePicture(FKind, name, FData); });
        return name;
    });
    if (FOnDone)
        FOnDone(newName);
}
