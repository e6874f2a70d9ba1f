#include "FileTransReads.h"

#include "VTCore_FileTrans.h"

namespace
{

// Lock and UnLock as a guard.
class TTransLock
{
public:
    explicit TTransLock(const TFileTransManager &manager) : FManager(manager) { FManager.Lock(); }
    ~TTransLock() { FManager.UnLock(); }
    TTransLock(const TTransLock &) = delete;
    TTransLock &operator=(const TTransLock &) = delete;

private:
    const TFileTransManager &FManager;
};

} // namespace

TFileTransCopy CopyFileTransSession(const TFileTransSession &session)
{
    TFileTransCopy copy;
    copy.Sid = session.SID;
    copy.State = session.State;
    copy.SenderIsMe = session.SenderIsMe;
    copy.SenderId = session.Sender_UserId;
    copy.ReceiverId = session.Receiver_UserId;
    copy.FileNameOrDir = session.FileNameOrDir;
    copy.IsDir = session.IsDir;
    copy.Icon = session.Icon;
    copy.FileTime = session.FileTime;
    copy.AllFileSize = session.AllFileSize;
    copy.AllFileCount = session.AllFileCount;
    copy.CurrentFileIndex = session.CurrentFileIndex;
    copy.Percent = session.Percent.load();
    copy.Rate = session.Rate.load();
    copy.IsOfflineFiles = session.IsOfflineFiles;
    copy.PrepareAccept = session.PrepareAccept;
    copy.TargetPath = session.TargetPath;
    return copy;
}

std::vector<TFileTransCopy> FileTransSessionsWith(const TFileTransManager &manager, qint32 peer)
{
    std::vector<TFileTransCopy> copies;
    const TTransLock lock(manager);
    for (const TFileTransSessionPtr &session : manager.Sessions())
        if (session && (session->Sender_UserId == peer || session->Receiver_UserId == peer))
            copies.push_back(CopyFileTransSession(*session));
    return copies;
}

std::optional<TFileTransCopy> FindFileTransCopy(const TFileTransManager &manager,
                                                const QString &sid)
{
    const TTransLock lock(manager);
    for (const TFileTransSessionPtr &session : manager.Sessions())
        if (session && session->SID == sid)
            return CopyFileTransSession(*session);
    return std::nullopt;
}
