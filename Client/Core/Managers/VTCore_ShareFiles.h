#pragma once
// The shelves of shared files of groups and rooms: the list of one shelf at a
// time, removals, and the jobs that move a file or folder to or from a
// shelf. The group manager and the room manager each hold one; they are
// twins that differ only in names, so one template serves both
// (TShareFiles<TGroupTraits> and TShareFiles<TRoomTraits>).
//
// Each side runs one upload and one download thread for its whole life; a
// thread serves its job list newest first, one job at a time, each over a
// block-transfer connection of its own. Job topics are fired from those
// threads (the bus runs the handlers on the user-interface thread).

#include "DateTime.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_BlockJobs.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_ServerRoutes.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TBTDOC20;
namespace Topics
{
struct TGroupRoomTopics;
}

// Every name in which the two sides differ.
struct TShareFileNames {
    const char *Unit;            // "VTCore_Groups"
    const char *Manager;         // "TGroupManager", for the error report
    const char *UploadExecute;   // "TGroupShareFilesUploadThread.Execute"
    const char *DownloadExecute; // "TGroupShareFilesDownloadThread.Execute"
    QString IdNode;              // "groupid"
    QString ListNode;            // "groupsharefiles"
    QString CmdGetList;          // "GroupShareFiles.GetGroupShareFiles"
    QString CmdRemove;           // "GroupShareFiles.RemoveGroupShareFile"
    QString CmdUpload;           // "GroupShareFiles.UploadGroupShareFile" + Start/Data/Complete
    QString CmdDownload;         // "GroupShareFiles.DownloadGroupShareFile" + Start/Data/Complete
    QString PushRemoved;         // "Server:RemoveGroupShareFileComplete"
    // What the side fires (VTCore_TopicsGroups.h).
    const Topics::TGroupRoomTopics *SideTopics;
    // The side's word: "Group" or "Room".
    static TShareFileNames For(const char *word, const char *unit,
                               const Topics::TGroupRoomTopics &topics);
};

// One entry of a shelf, as the list answer gives it.
class TShareFileItem
{
public:
    QString Sid;
    qint32 MemberId = 0;
    QString MemberNickName;
    QString MemberActualName;
    qint32 GroupId = 0; // the group or room
    QString FileNameOrDir;
    bool IsDir = false;
    qint32 AllFileCount = 0;
    qint64 AllFileSize = 0;
    TDateTime CreateTime = 0; // local
    QImage Icon;              // CreateExtIcon: the system icon of FileNameOrDir
    void CreateExtIcon();
};
using TShareFileItemPtr = std::shared_ptr<TShareFileItem>;

// What an upload and a download job share. The job's thread writes the
// progress; the windows read it in the refresh topics.
class TShareFilesJob
{
public:
    // Files is written by the job's thread under its list's lock; read it
    // under that lock too.
    virtual ~TShareFilesJob() = default;
    std::atomic<bool> Started{false};
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Completed{false};
    std::atomic<bool> Failed{false};
    qint32 GroupId = 0; // the group or room
    qint32 MemberId = 0;
    QString Sid;
    bool IsDir = false;
    TFileItems Files;
    std::atomic<qint32> FileCount{0};
    qint64 TotalSize = 0;
    std::atomic<qint32> FileIndex{0};
    std::atomic<qint32> Percent{0};
    std::atomic<double> Rate{0};
    // The system icon of the job's file (CreateExtIcon, before the job is
    // queued); the windows draw it.
    QImage Icon;
};

class TShareFilesUploadItem : public TShareFilesJob
{
public:
    QString FilePath; // a folder ends with '/'
    void CreateExtIcon();
};

class TShareFilesDownloadItem : public TShareFilesJob
{
public:
    void CreateExtIcon();
    // The shelf's name; once a folder is down, the name it got in
    // TargetPath ("docs(1)" when "docs" was taken).
    QString FileNameOrDir;
    // A folder: the local folder it goes into (ending with '/'). A file: a
    // folder (ending with '/') to get a new file of the shelf's name, the
    // path of that file once it is down; or a file the user chose to
    // replace.
    QString TargetPath;
    bool NotifyWhenDone = false;
};

using TShareFilesUploadItemPtr = std::shared_ptr<TShareFilesUploadItem>;
using TShareFilesDownloadItemPtr = std::shared_ptr<TShareFilesDownloadItem>;

// A list of shared records with its own lock.
template <class T> class TLockedList
{
public:
    using TPtr = std::shared_ptr<T>;
    void Lock() const { FLock.lock(); }
    void UnLock() const { FLock.unlock(); }
    // Read between Lock and UnLock.
    const std::vector<TPtr> &Items() const { return FItems; }
    int GetCount() const
    {
        std::lock_guard guard(FLock);
        return int(FItems.size());
    }
    TPtr GetItem(int index) const
    {
        std::lock_guard guard(FLock);
        return index >= 0 && index < int(FItems.size()) ? FItems[size_t(index)] : nullptr;
    }

private:
    template <class> friend class TShareFiles;
    mutable std::recursive_mutex FLock;
    std::vector<TPtr> FItems;
};

struct TShareFilesSettings {
    TBlockJobSettings Blocks;
    static constexpr qint64 UploadBlockSize = 65536;
    static constexpr qint64 DownloadBlockSize = 131072;
};

template <class Traits> class TShareFiles
{
public:
    // held tells whether the manager holds a group (or room) of that id.
    TShareFiles(ISession &session, std::function<bool(qint32)> held);
    virtual ~TShareFiles();
    TShareFiles(const TShareFiles &) = delete;
    TShareFiles &operator=(const TShareFiles &) = delete;

    // Set by the engine: the file-transfer option that renames executables.
    std::function<bool()> RenameExecuteFile;
    TShareFilesSettings ShareSettings;

    // ---- Called by the windows (main thread).
    void GetShareFiles(qint32 id);
    void RemoveShareFile(qint32 id, const QString &sid);
    // False (and nothing queued) when the path is neither a file nor a folder.
    bool UploadShareFile(qint32 id, const QString &path);
    void DownloadShareFile(qint32 id, const QString &sid, const QString &fileNameOrDir, bool isDir,
                           const QString &targetPath, bool notifyWhenDone);
    void CancelUploadShareFile(qint32 id, const QString &sid);
    void CancelDownloadShareFile(qint32 id, const QString &sid);

    const TLockedList<TShareFileItem> &ShareFileList() const { return FShareFileList; }
    const TLockedList<TShareFilesUploadItem> &UploadList() const { return FUploadList; }
    const TLockedList<TShareFilesDownloadItem> &DownloadList() const { return FDownloadList; }

    // ---- Answers and pushes (main thread), routed by the engine's dispatcher.
    static TServerRoutes<TShareFiles> ShareFileRoutes();
    void HandleGetShareFilesAck(const TBTDOC20 &doc);
    void HandleRemoveShareFileAck(const TBTDOC20 &doc);
    void HandleRemoveShareFileComplete(const TBTDOC20 &doc);

private:
    class TJobThread;
    static const TShareFileNames &Names();
    void RemoveEntry(qint32 id, const QString &sid);
    void UploadShareFilesByThread(TShareFilesUploadItem &job, TBlockJobStop &stop);
    void DownloadShareFilesByThread(TShareFilesDownloadItem &job, TBlockJobStop &stop);
    void Fire(const QString &topic, void *data);

    ISession &FShareSession;
    std::function<bool(qint32)> FHeld;
    TLockedList<TShareFileItem> FShareFileList;
    TLockedList<TShareFilesUploadItem> FUploadList;
    TLockedList<TShareFilesDownloadItem> FDownloadList;
    TThreadPtr<TJobThread> FUploadThread;
    TThreadPtr<TJobThread> FDownloadThread;
};
