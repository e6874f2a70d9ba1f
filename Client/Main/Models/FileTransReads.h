#pragma once
// What the conversation windows read of the file-transfer manager: copies of
// the sessions taken under the manager's lock, so that drawing and clicking
// never hold a session the engine may free (a cancel frees it inside the
// call). Windows keep only sids and read again whenever they act.

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

class TFileTransManager;
class TFileTransSession;

struct TFileTransCopy {
    QString Sid;
    quint8 State = 0; // 0 offered, 1 accepted, 2 transmitting, 3 complete
    bool SenderIsMe = false;
    qint32 SenderId = 0;
    qint32 ReceiverId = 0;
    QString SenderNickName, SenderActualName;
    QString ReceiverNickName, ReceiverActualName;
    // Sending side: the local path (a folder's ends with '/'); receiving
    // side: the offered name as it came.
    QString FileNameOrDir;
    bool IsDir = false;
    QImage Icon;
    QString FileTime;
    qint64 AllFileSize = 0;
    qint32 AllFileCount = 0;
    qint32 CurrentFileIndex = 0;
    int Percent = 0;
    double Rate = 0; // KB/s
    bool IsOfflineFiles = false;
    bool PrepareAccept = false;
    // Receiving side: the target file, or the folder (ending with '/') that
    // holds the received folder.
    QString TargetPath;

    bool Complete() const { return State == 3; }
    // The session is between the user and peer.
    bool With(qint32 peer) const { return SenderId == peer || ReceiverId == peer; }
    // The other user of the session.
    qint32 Peer() const { return SenderIsMe ? ReceiverId : SenderId; }
    // The other user's real name, else the nick name.
    QString PeerName() const;
    // The receiver's real name, else the nick name.
    QString ReceiverName() const;
};

TFileTransCopy CopyFileTransSession(const TFileTransSession &session);
// Every session of the manager, newest first.
std::vector<TFileTransCopy> AllFileTransSessions(const TFileTransManager &manager);
// The manager's sessions with peer, newest first.
std::vector<TFileTransCopy> FileTransSessionsWith(const TFileTransManager &manager, qint32 peer);
// The session of sid; nothing once it is gone.
std::optional<TFileTransCopy> FindFileTransCopy(const TFileTransManager &manager,
                                                const QString &sid);

// Where an offer accepted into the received-files folder goes: the folder
// itself for a folder, for a file the offered name made one plain local
// name below it. Whatever the sender named, the result stays in savePath;
// empty without a save path.
QString AcceptTarget(const QString &savePath, const TFileTransCopy &copy);
// The received item in the file manager: a folder under the name it got, a
// file under its stored name (".重命名" added when the engine renamed an
// executable).
QString ReceivedItemPath(const TFileTransCopy &copy, bool renameExecutable);
// The name a "save as" answer is stored under: the offered name's
// extension is appended when the chosen name has none or another one
// (letter case counts): "draft" -> "draft.doc", "draft.txt" ->
// "draft.txt.doc".
QString ForceOfferedExtension(const QString &chosen, const QString &offeredName);
