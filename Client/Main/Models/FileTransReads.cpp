#include "FileTransReads.h"

#include "ShareShelf.h"
#include "VTCore_BlockJobs.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_FileTrans.h"

#include <QFileInfo>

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
    copy.SenderNickName = session.Sender_NickName;
    copy.SenderActualName = session.Sender_ActualName;
    copy.ReceiverNickName = session.Receiver_NickName;
    copy.ReceiverActualName = session.Receiver_ActualName;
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

QString TFileTransCopy::PeerName() const
{
    if (SenderIsMe)
        return ReceiverName();
    return SenderActualName.isEmpty() ? SenderNickName : SenderActualName;
}

QString TFileTransCopy::ReceiverName() const
{
    return ReceiverActualName.isEmpty() ? ReceiverNickName : ReceiverActualName;
}

std::vector<TFileTransCopy> AllFileTransSessions(const TFileTransManager &manager)
{
    std::vector<TFileTransCopy> copies;
    const TTransLock lock(manager);
    copies.reserve(manager.Sessions().size());
    for (const TFileTransSessionPtr &session : manager.Sessions())
        if (session)
            copies.push_back(CopyFileTransSession(*session));
    return copies;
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

QString AcceptTarget(const QString &savePath, const TFileTransCopy &copy)
{
    if (savePath.trimmed().isEmpty())
        return QString();
    const QString folder = savePath.endsWith(u'/') ? savePath : savePath + u'/';
    if (copy.IsDir)
        return folder;
    // The sender's name is only a name: "../x" or "a/b" cannot leave the
    // folder (SafeJoinPath refuses what LocalShareName would not fix).
    return SafeJoinPath(folder, LocalShareName(copy.FileNameOrDir));
}

QString ReceivedItemPath(const TFileTransCopy &copy, bool renameExecutable)
{
    if (copy.IsDir)
        return copy.TargetPath + copy.FileNameOrDir;
    if (renameExecutable && IsExecutableFile(copy.TargetPath))
        return copy.TargetPath + RenamedSuffix;
    return copy.TargetPath;
}

QString ForceOfferedExtension(const QString &chosen, const QString &offeredName)
{
    const QString offered = QFileInfo(offeredName).fileName();
    const qsizetype dot = offered.lastIndexOf(u'.');
    if (dot < 0 || chosen.isEmpty())
        return chosen;
    const QString extension = offered.mid(dot + 1);
    const QString name = QFileInfo(chosen).fileName();
    const qsizetype chosenDot = name.lastIndexOf(u'.');
    const QString chosenExtension = chosenDot < 0 ? QString() : name.mid(chosenDot + 1);
    if (!chosenExtension.isEmpty() && chosenExtension == extension)
        return chosen;
    return chosen + u'.' + extension;
}
