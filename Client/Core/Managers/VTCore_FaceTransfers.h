#pragma once
// The transfers of users' pictures: faces (the small picture of the lists)
// and photos (the large one of the profile), cached under "Temp/Faces/" and
// "Temp/Photos/" of the installation root by the server's file name.
//
// Other users' pictures come down through two queue threads (one per kind),
// one block-transfer request at a time. A task is tried a few times; a failed
// one goes behind the others, and a failure never stops the thread. A face
// that arrives is shown on every copy of its user (contact, group and room
// members, department nodes, search result), and Topics::OtherUserFaceChanged
// or Topics::OtherUserPhotoChanged announces it.
//
// The current user's own picture goes up through a one-shot thread.
//
// A server file name becomes a path only when it is a plain file name; any
// other name is never fetched or written.

#include "VTCore_SubCmdObjects.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class TContactManager;
class TDepartmentManager;
class TGroupManager;
class TRoomManager;
class TSearchManager;

enum class TPictureKind : quint8 { Face, Photo };

// The largest own pictures that are uploaded.
inline constexpr qsizetype MaxFaceFileSize = 102400;
inline constexpr qsizetype MaxPhotoFileSize = 307200;

struct TPictureTransferSettings {
    // Connecting and waiting for the answer, each (ms).
    int TimeoutMs = 3500;
    // Tries of one download before it is dropped.
    int MaxAttempts = 3;
    // The largest picture accepted from the server.
    qsizetype MaxDownloadSize = 4 * 1024 * 1024;
};

// The managers holding copies of users, whose faces are rebuilt when a new
// face arrives. Any may be null.
struct TFaceCopies {
    TContactManager *Contacts = nullptr;
    TGroupManager *Groups = nullptr;
    TRoomManager *Rooms = nullptr;
    TDepartmentManager *Departments = nullptr;
    TSearchManager *Search = nullptr;
};

// Rebuilds the face of every copy of the user, each manager under its own
// lock; a failing copy does not stop the others. Any thread.
void RebuildUserFaceImages(const TFaceCopies &copies, qint32 userId);

// The cached file of that server name; empty when it is not a plain file
// name or holds a control character.
QString PictureCachePath(TPictureKind kind, const QString &fileName);
// Writes the bytes under a temporary name and renames the file when whole;
// raises when the name is not plain or the file cannot be written.
void StorePicture(TPictureKind kind, const QString &fileName, const QByteArray &bytes);

class TFaceFileDownloadTask
{
public:
    qint32 UserId = 0;
    QString FileName;
    bool Downloaded = false;
    qint32 Attempts = 0;
};
using TPhotoFileDownloadTask = TFaceFileDownloadTask;

// The queue thread of one kind.
class TPictureDownloadThread : public TThread
{
public:
    using TTaskPtr = std::shared_ptr<TFaceFileDownloadTask>;

    // selfId gives the current user's id for each request; copies are the
    // faces to rebuild (faces only).
    TPictureDownloadThread(const TMaking &making, TPictureKind kind, std::function<qint32()> selfId,
                           const TFaceCopies &copies, const TPictureTransferSettings &settings);

    // Queues a download (any thread). A user already queued keeps the first
    // name; a name that is not a plain file name is not queued.
    void AddDownloadTask(qint32 userId, const QString &fileName);
    void SetDownloadEvent() { FEvent.SetEvent(); }

    // Tasks not finished yet (the one in transfer included).
    int Pending() const;
    // True once no task is left; waits at most timeout.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

protected:
    void Execute() override;
    void WakeForTerminate() override { SetDownloadEvent(); }

private:
    // One request; true when the picture was stored.
    bool DownloadFile(TFaceFileDownloadTask &task);
    TTaskPtr GetUnDownloadedFileTask() const;
    void MoveDownloadTaskToEnd(const TTaskPtr &task);
    void RemoveDownloadedFileTask(const TTaskPtr &task);

    const TPictureKind FKind;
    const std::function<qint32()> FSelfId;
    const TFaceCopies FCopies;
    const TPictureTransferSettings FSettings;
    const QByteArray FAddName; // for the reports: "TFaceFileDownloadThread.AddDownloadTask"
    const QByteArray FDownloadName;
    TEvent FEvent{true, false};
    mutable std::mutex FLock;
    mutable std::condition_variable FIdle;
    std::deque<TTaskPtr> FTasks;
};

class TFaceFileDownloadThread final : public TPictureDownloadThread
{
public:
    TFaceFileDownloadThread(const TMaking &making, std::function<qint32()> selfId,
                            const TFaceCopies &copies,
                            const TPictureTransferSettings &settings = {})
        : TPictureDownloadThread(making, TPictureKind::Face, std::move(selfId), copies, settings)
    {
    }
};

class TPhotoFileDownloadThread final : public TPictureDownloadThread
{
public:
    TPhotoFileDownloadThread(const TMaking &making, std::function<qint32()> selfId,
                             const TPictureTransferSettings &settings = {})
        : TPictureDownloadThread(making, TPictureKind::Photo, std::move(selfId), {}, settings)
    {
    }
};

// One upload of the current user's own picture. The result is handed to
// onDone on the thread (the new server name, empty on failure); the bytes
// are cached under that name before.
class TChangePictureThread final : public TThread
{
public:
    using TDone = std::function<void(const QString &newFileName)>;

    TChangePictureThread(const TMaking &making, TPictureKind kind, qint32 userId,
                         const TPictureTransferSettings &settings, TDone onDone);

    // Stores the path and loads the whole file; false when the file is
    // missing, unreadable or above the kind's limit (nothing is uploaded).
    bool SetNewFileName(const QString &path);

protected:
    void Execute() override;

private:
    const TPictureKind FKind;
    const qint32 FUserId;
    const TPictureTransferSettings FSettings;
    const TDone FOnDone;
    QString FPath;
    QByteArray FData;
};
