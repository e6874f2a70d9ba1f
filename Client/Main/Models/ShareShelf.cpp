#include "ShareShelf.h"

#include "VTCore_Groups.h"
#include "VTCore_LandingFile.h"
#include "VTCore_Rooms.h"
#include "VTCore_ShareFiles.h"

#include <QFileInfo>
#include <algorithm>

namespace
{

// The last part of a local path, a folder's ending '/' left out.
QString LastPart(QString path)
{
    while (path.endsWith(u'/') && path.size() > 1)
        path.chop(1);
    return QFileInfo(path).fileName();
}

template <class Job> TShareJobCopy CopyOf(const Job &job)
{
    TShareJobCopy copy;
    copy.Sid = job.Sid;
    copy.IsDir = job.IsDir;
    copy.FileIndex = job.FileIndex;
    copy.FileCount = job.FileCount;
    copy.Percent = job.Percent;
    copy.Rate = job.Rate;
    copy.Completed = job.Completed;
    copy.Failed = job.Failed;
    copy.Icon = job.Icon;
    if constexpr (std::is_same_v<Job, TShareFilesUploadItem>) {
        copy.Upload = true;
        copy.Path = job.FilePath;
        copy.Name = LastPart(job.FilePath);
    } else {
        copy.Path = job.TargetPath;
        copy.Name = job.FileNameOrDir;
        copy.NotifyWhenDone = job.NotifyWhenDone;
    }
    return copy;
}

template <class List> std::vector<TShareJobCopy> CopiesOf(const List &list, qint32 id)
{
    std::vector<TShareJobCopy> jobs;
    list.Lock();
    for (const auto &job : list.Items())
        if (job && job->GroupId == id && !job->Cancelled)
            jobs.push_back(CopyOf(*job));
    list.UnLock();
    return jobs;
}

template <class Manager> class TShelf : public IShareShelf
{
public:
    explicit TShelf(Manager &manager) : FManager(manager) {}

    void List(qint32 id) override { FManager.GetShareFiles(id); }
    void Remove(qint32 id, const QString &sid) override { FManager.RemoveShareFile(id, sid); }
    bool Upload(qint32 id, const QString &path) override
    {
        return FManager.UploadShareFile(id, path);
    }
    void Download(qint32 id, const QString &sid, const QString &name, bool isDir,
                  const QString &target, bool report) override
    {
        FManager.DownloadShareFile(id, sid, name, isDir, target, report);
    }
    void CancelUpload(qint32 id, const QString &sid) override
    {
        FManager.CancelUploadShareFile(id, sid);
    }
    void CancelDownload(qint32 id, const QString &sid) override
    {
        FManager.CancelDownloadShareFile(id, sid);
    }
    std::vector<TShareFileCopy> Entries(qint32 id) const override
    {
        return ReadShareFiles(FManager, id);
    }
    std::vector<TShareJobCopy> Jobs(qint32 id, bool upload) const override
    {
        return upload ? CopiesOf(FManager.UploadList(), id) : CopiesOf(FManager.DownloadList(), id);
    }

private:
    Manager &FManager;
};

} // namespace

std::optional<TShareFileCopy> IShareShelf::Entry(qint32 id, const QString &sid) const
{
    for (TShareFileCopy &entry : Entries(id))
        if (entry.Sid == sid)
            return std::move(entry);
    return std::nullopt;
}

std::optional<TShareJobCopy> IShareShelf::Job(qint32 id, bool upload, const QString &sid) const
{
    for (TShareJobCopy &job : Jobs(id, upload))
        if (job.Sid.compare(sid, Qt::CaseInsensitive) == 0)
            return std::move(job);
    return std::nullopt;
}

std::unique_ptr<IShareShelf> ShareShelfOf(TGroupManager &groups)
{
    return std::make_unique<TShelf<TGroupManager>>(groups);
}

std::unique_ptr<IShareShelf> ShareShelfOf(TRoomManager &rooms)
{
    return std::make_unique<TShelf<TRoomManager>>(rooms);
}

QString LocalShareName(const QString &name)
{
    return TLandingFile::PlainName(name);
}
