#pragma once
// A shelf of one group held in memory, keeping the shelves' contract (one
// job per sid, cancelled jobs gone from the lists) and recording requests.

#include "ShareShelf.h"

#include <QStringList>

class TFakeShareShelf : public IShareShelf
{
public:
    std::vector<TShareFileCopy> Files;
    std::vector<TShareJobCopy> UploadJobs, DownloadJobs;
    QStringList Calls;
    bool LoggedIn = true;

    void List(qint32 id) override { Calls.append(QStringLiteral("list %1").arg(id)); }
    void Remove(qint32 id, const QString &sid) override
    {
        Calls.append(QStringLiteral("remove %1 %2").arg(id).arg(sid));
    }
    bool Upload(qint32 id, const QString &path) override
    {
        Calls.append(QStringLiteral("upload %1 %2").arg(id).arg(path));
        if (!LoggedIn)
            return false;
        TShareJobCopy job;
        job.Upload = true;
        job.Sid = QStringLiteral("up%1").arg(UploadJobs.size() + 1);
        job.Path = path;
        UploadJobs.insert(UploadJobs.begin(), job);
        return true;
    }
    void Download(qint32 id, const QString &sid, const QString &name, bool isDir,
                  const QString &target, bool report) override
    {
        Calls.append(QStringLiteral("download %1 %2 %3 %4").arg(id).arg(sid, target).arg(report));
        if (!LoggedIn || Find(DownloadJobs, sid))
            return;
        TShareJobCopy job;
        job.Sid = sid;
        job.Name = name;
        job.IsDir = isDir;
        job.Path = target;
        job.NotifyWhenDone = report;
        DownloadJobs.insert(DownloadJobs.begin(), job);
    }
    void CancelUpload(qint32 id, const QString &sid) override
    {
        Calls.append(QStringLiteral("cancel-upload %1 %2").arg(id).arg(sid));
        std::erase_if(UploadJobs, [&](const TShareJobCopy &j) { return j.Sid == sid; });
    }
    void CancelDownload(qint32 id, const QString &sid) override
    {
        Calls.append(QStringLiteral("cancel-download %1 %2").arg(id).arg(sid));
        std::erase_if(DownloadJobs, [&](const TShareJobCopy &j) { return j.Sid == sid; });
    }
    std::vector<TShareFileCopy> Entries(qint32) const override { return Files; }
    std::vector<TShareJobCopy> Jobs(qint32, bool upload) const override
    {
        return upload ? UploadJobs : DownloadJobs;
    }

    static TShareJobCopy *Find(std::vector<TShareJobCopy> &jobs, const QString &sid)
    {
        for (TShareJobCopy &job : jobs)
            if (job.Sid.compare(sid, Qt::CaseInsensitive) == 0)
                return &job;
        return nullptr;
    }
    // Calls that start with prefix.
    QStringList CallsOf(const QString &prefix) const
    {
        QStringList found;
        for (const QString &call : Calls)
            if (call.startsWith(prefix))
                found.append(call);
        return found;
    }
};
