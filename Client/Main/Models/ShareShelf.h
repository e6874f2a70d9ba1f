#pragma once
// What a group or room window uses of its shelf of shared files: the
// requests, and copies of the entries and of this window's jobs taken under
// the shelf's locks, so that drawing never reads what a transfer thread
// writes. The group's and the room's shelves are twins behind one interface.

#include "GroupChatReads.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TGroupManager;
class TRoomManager;

// One upload or download job as it stood when copied.
struct TShareJobCopy {
    bool Upload = false;
    QString Sid;
    // An upload: the local file or folder; a download: where it goes (a
    // folder's: the folder it goes into).
    QString Path;
    // A download: the shelf's name, once a folder is down the name it got.
    QString Name;
    bool IsDir = false;
    qint32 FileIndex = 0; // 1-based, of the file being moved
    qint32 FileCount = 0;
    qint32 Percent = 0; // of that file
    double Rate = 0;    // KB/s
    bool Completed = false;
    bool Failed = false;
    bool NotifyWhenDone = false;
    QImage Icon;
};

class IShareShelf
{
public:
    virtual ~IShareShelf() = default;
    virtual void List(qint32 id) = 0;
    virtual void Remove(qint32 id, const QString &sid) = 0;
    // False (nothing queued) when the path is neither a file nor a folder,
    // or the user is not logged in.
    virtual bool Upload(qint32 id, const QString &path) = 0;
    // Nothing when a job of that sid exists.
    virtual void Download(qint32 id, const QString &sid, const QString &name, bool isDir,
                          const QString &target, bool report) = 0;
    virtual void CancelUpload(qint32 id, const QString &sid) = 0;
    virtual void CancelDownload(qint32 id, const QString &sid) = 0;
    // The entries of id, newest first.
    virtual std::vector<TShareFileCopy> Entries(qint32 id) const = 0;
    // The jobs of id not cancelled, newest first.
    virtual std::vector<TShareJobCopy> Jobs(qint32 id, bool upload) const = 0;

    // The entry of exactly that sid; the job of that sid in any letter case.
    std::optional<TShareFileCopy> Entry(qint32 id, const QString &sid) const;
    std::optional<TShareJobCopy> Job(qint32 id, bool upload, const QString &sid) const;
};

std::unique_ptr<IShareShelf> ShareShelfOf(TGroupManager &groups);
std::unique_ptr<IShareShelf> ShareShelfOf(TRoomManager &rooms);

// A name from the shelf as one plain local name: separators, control
// characters and NUL become '_', "." and ".." become "_", and a long name
// is cut to the file system's byte limit keeping its extension.
// SafeJoinPath takes it.
QString LocalShareName(const QString &name);
