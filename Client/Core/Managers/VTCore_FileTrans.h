#pragma once
// Unit VTCore_FileTrans: transfers of a file or a folder between the
// logged-in user and another user. The two clients negotiate through the
// server (offer, answer, peer-to-peer addresses, one request and response
// per file, completion); the bytes go over the peer-to-peer file channel,
// straight between the clients or relayed by the server. A transfer can
// instead go through the server's storage (offline files, in
// VTCore_FileTransOffline.cpp, with the history of completed transfers).
//
// The pushes reach the Handle... methods on the main thread (through the
// manager's own subscriptions, or straight from a test). Worker threads (the
// set-up threads, the offline threads and the channels' threads) never take
// the manager's lock, fire no topic and never wait for the main thread:
// progress and results are posted to it, so stopping them from the main
// thread cannot deadlock.

#include "VTCore_BlockJobs.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_P2PFileReceiver.h"
#include "VTCore_P2PFileSender.h"
#include "VTCore_ReceivedFolder.h"
#include "VTCore_ServerRoutes.h"
#include "VTThread.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TBindingEvent;
class TBTDOC20;
class TBTNode20;
class TFileTransManager;
class TFileTransStep;
class TP2PClient;

inline constexpr const char *VTCore_FileTransUnit = "VTCore_FileTrans";

// What the manager needs of the engine beyond the session. Main thread,
// except the two server values, which the set-up threads read.
class IFileTransHost
{
public:
    virtual ~IFileTransHost() = default;
    // The file-transfer options: 0 accept all, 1 refuse executables, 2 refuse all.
    virtual quint8 SafeLevel() const = 0;
    virtual bool RenameExecuteFile() const = 0;
    // The peer-to-peer server: the current network's address and its port.
    virtual QString P2PServerHost() const = 0;
    virtual int P2PServerPort() const = 0;
    // The names of a known user; false when the user is unknown.
    virtual bool FindOtherUser(qint32 userId, QString &nickName, QString &actualName) const = 0;
    // A user who sent something and is not a contact yet.
    virtual void StrangerNeeded(qint32 userId, const QString &nickName,
                                const QString &actualName) = 0;
    // Tells the sender of offline files that they arrived: a chat message
    // of type 3 with that content.
    virtual void SendOfflineFilesReceipt(qint32 userId, const QString &content) = 0;
};

// Time-outs and test hooks; set before the first session.
struct TFileTransTuning {
    int RegisterTimeoutMs = 2000;
    int LanTimeoutMs = 2000;
    int InternetTimeoutMs = 3000;
    // Called for each new peer-to-peer client before it registers (tests
    // bind it to a loopback address and give it an address table).
    std::function<void(TP2PClient &)> PrepareClient;
    TP2PFileSenderOptions Sender;
    TP2PFileReceiverOptions Receiver;
    // Offline transfers through the server's storage.
    TBlockJobSettings Blocks;
};

class TFileTransSession
{
public:
    enum : quint8 { Offered = 0, Accepted = 1, Transmitting = 2, Complete = 3 };

    TFileTransSession() = default;
    ~TFileTransSession();
    TFileTransSession(const TFileTransSession &) = delete;
    TFileTransSession &operator=(const TFileTransSession &) = delete;

    quint8 State = Offered;
    qint32 Sender_UserId = 0;
    QString Sender_ActualName;
    QString Sender_NickName;
    bool SenderIsMe = false;
    qint32 Receiver_UserId = 0;
    QString Receiver_ActualName;
    QString Receiver_NickName;
    QString SID;
    // Sending side: the file's path, or the folder's with a trailing '/';
    // receiving side: the offered name.
    QString FileNameOrDir;
    bool IsDir = false;
    // The desktop's icon of FileNameOrDir's type, which the transfer windows
    // draw; made by CreateExtIcon as the session is made.
    QImage Icon;
    QString FileTime;
    TFileItems Files;
    qint64 AllFileSize = 0;
    qint32 AllFileCount = 0;
    qint32 CurrentFileIndex = 0;
    // Written by the channels' threads.
    std::atomic<int> Percent{0};
    std::atomic<double> Rate{0};
    bool IsOfflineFiles = false;
    bool PrepareAccept = false;
    // Receiving side: the file's path, or the folder (ending with '/') that
    // receives the offered folder. A received folder gets a new folder
    // there (TReceivedFolder): once complete, FileNameOrDir is the name it
    // got ("docs(1)" when "docs" was taken), so TargetPath + FileNameOrDir
    // is always what was written.
    QString TargetPath;
    bool Error = false;

    // The channels, for the windows' figures; null outside a transfer. Read
    // under the work lock: the set-up threads make them.
    const TP2PFileSender *P2PSender() const;
    const TP2PFileReceiver *P2PReceiver() const;
    bool P2PDirect() const;
    // Icon := the system icon of FileNameOrDir (made on the main thread).
    void CreateExtIcon();

private:
    friend class TFileTransManager;

    // Stops the threads and the channels and frees them.
    void ClearSession();

    TThreadPtr<TFileTransStep> FSenderConnectThread;
    TThreadPtr<TFileTransStep> FReceiverConnectThread;
    // The offline threads; the stop ends a wait for the server at once.
    TBlockJobStop FOfflineStop;
    TThreadPtr<TFileTransStep> FUploadThread;
    TThreadPtr<TFileTransStep> FDownloadThread;
    // The entry an offline thread is at, taken into CurrentFileIndex on the
    // main thread with the next refresh; -1 when none.
    std::atomic<qint32> FOfflineIndex{-1};
    // Receiving side of a peer-to-peer folder: where its entries go, made
    // with the first entry (main thread).
    std::unique_ptr<TReceivedFolder> FReceivedFolder;
    // The set-up threads never take the manager's lock (the main thread may
    // hold it while it waits for them): what they make is guarded by this
    // one, and the sender's listing waits in FListed until the main thread
    // takes it over.
    mutable std::mutex FWorkLock;
    TFileItems FListed;
    qint64 FListedSize = 0;
    // The channels are declared after the client they attach to, so they
    // leave it before it goes.
    std::unique_ptr<TP2PFileClient> FP2PClient;
    std::unique_ptr<TP2PFileSender> FP2PSender;
    std::unique_ptr<TP2PFileReceiver> FP2PReceiver;
    std::atomic<bool> FRefreshPosted{false};
};

using TFileTransSessionPtr = std::shared_ptr<TFileTransSession>;

class TFileTransManager
{
public:
    static constexpr int MaxEntriesPerRequest = 100;
    static constexpr qint64 OfflineBlockSize = 524288;
    static constexpr int MaxHistorySessions = 200;
    static inline const QString HistoryFileName = QStringLiteral("FileTransMng.xml");

    TFileTransManager(ISession &session, IFileTransHost &host);
    ~TFileTransManager();
    TFileTransManager(const TFileTransManager &) = delete;
    TFileTransManager &operator=(const TFileTransManager &) = delete;

    TFileTransTuning Tuning;

    // ---- Called by the windows (main thread).
    bool SendFile(qint32 userId, const QString &fileName, QString &sid, bool offline = false);
    void PrepareAcceptFile(const QString &sid);
    void AcceptFile(const QString &sid, bool accept, const QString &targetPath);
    void CancelFile(const QString &sid);
    // Turns an own session into an offline transfer and withdraws the
    // online offer.
    void SendFileByOffline(const QString &sid);
    void RemoveCompletedSession(const QString &sid, bool lock);
    void ClearCompletedSessions(bool lock);
    TFileTransSessionPtr FindSessionBySID(const QString &sid, bool lock) const;
    static QString FormatFileSize(qint64 bytes);
    // The local date and time now, as a session shows when it was made: the
    // program's own "YYYY-MM-DD HH:MM:SS", whatever the desktop's locale.
    static QString NowFileTime();
    // Windows enumerate Sessions() (newest first) between Lock and UnLock.
    void Lock() const { FLock.lock(); }
    void UnLock() const { FLock.unlock(); }
    const std::vector<TFileTransSessionPtr> &Sessions() const { return FSessions; }

    // ---- Called by the engine.
    // Subscribes the pushes on the event bus (once, on the main thread).
    void InstallBindingEvents();
    // Loads the history of the user's earlier transfers.
    void InitWhenLoginSuccess();
    // Asks for the transfers waiting on the server.
    void GetOfflineFiles();
    void UpdateDataWhenLogout();
    // The history file of the logged-in user ("FileTransMng.xml").
    void SaveHistorySessions(bool lock);
    void LoadHistorySessions();

    // ---- Pushes (main thread); the document lives only during the call.
    static TServerRoutes<TFileTransManager> Routes();
    void HandleSendFile(const TBTDOC20 &doc);
    void HandlePrepareAcceptFile(const TBTDOC20 &doc);
    void HandleAcceptFile(const TBTDOC20 &doc);
    void HandleCancelFile(const TBTDOC20 &doc);
    void HandleFileTransP2PRequest(const TBTDOC20 &doc);
    void HandleFileTransP2PResponse(const TBTDOC20 &doc);
    void HandleTransmitFilesRequest(const TBTDOC20 &doc);
    void HandleTransmitFilesResponse(const TBTDOC20 &doc);
    void HandleFileTransSessionComplete(const TBTDOC20 &doc);
    void HandleGetOfflineFilesAck(const TBTDOC20 &doc);
    void HandleUploadOfflineFilesComplete(const TBTDOC20 &doc);

    // Picks the name a received file is stored under (report(2).txt,
    // tool.exe.重命名, ...); a folder gets its trailing '/' and is created.
    static QString CheckExistsTargetPath(const QString &targetPath, bool isDir,
                                         bool renameExecutable);
    // An entry's name on the wire: for a folder session the folder's name,
    // '\\' and the path below it; for a file session the file's name.
    static QString EntryWireName(const QString &path, bool isDir, const TFileItem &item);

private:
    void Fire(const char *topic, TFileTransSession *session);
    void RemoveSession(const TFileTransSessionPtr &session);
    // Ends a session that cannot go on: tells the other side, reports why.
    void CancelWithReport(const TFileTransSessionPtr &session, const QString &why);
    TFileTransSessionPtr SessionOf(const TBTDOC20 &doc) const;
    void PostRefresh(TFileTransSession &session);
    // From a channel's thread: the session ends on the main thread.
    void PostCancel(const QString &sid, const QString &why);

    static void ListFiles(const TFileTransSession &session, TFileItems &files, qint64 &total);
    void Sender_P2PRequest(const TFileTransSessionPtr &session);
    void WorkByThread_Sender_P2PRequest(TFileTransSession &session, TFileTransStep &thread);
    void Receiver_OnP2PRequest(const TFileTransSessionPtr &session, const TBTDOC20 &doc);
    void WorkByThread_Receiver_OnP2PRequest(TFileTransSession &session, const TBTDOC20 &doc,
                                            TFileTransStep &thread);
    bool RegisterClient(TP2PFileClient &client, TFileTransStep &thread);
    void Sender_OnP2PResponse(const TFileTransSessionPtr &session, const TBTDOC20 &doc);
    void Sender_TransmitFilesRequest(const TFileTransSessionPtr &session);
    void Receiver_OnTransmitFilesRequest(const TFileTransSessionPtr &session, const TBTDOC20 &doc);
    void Receiver_TransmitFilesResponse(const TFileTransSession &session, bool needTransmit,
                                        qint64 hasRecvBytes);
    void Sender_OnTransmitFilesResponse(const TFileTransSessionPtr &session, const TBTDOC20 &doc);
    void Sender_TransmitComplete(const TFileTransSessionPtr &session);
    void Receiver_TransmitComplete(const TFileTransSessionPtr &session);

    // Offline transfers.
    void AddOfflineSession(qint32 senderId, const QString &sid, const QString &name, bool isDir,
                           qint64 allFileSize);
    void UploadOfflineFiles(const TFileTransSessionPtr &session);
    void DownloadOfflineFiles(const TFileTransSessionPtr &session);
    void UploadOfflineFilesByThread(TFileTransSession &session, TFileTransStep &thread);
    void DownloadOfflineFilesByThread(TFileTransSession &session, TFileTransStep &thread);
    // From an offline thread: runs step on the main thread with the session,
    // under the lock, when it is still listed.
    void PostStep(const QString &sid, std::function<void(const TFileTransSessionPtr &)> step);
    void PostOfflineError(TFileTransSession &session, const QString &why);
    ISession &FSession;
    IFileTransHost &FHost;
    mutable std::recursive_mutex FLock;
    std::vector<TFileTransSessionPtr> FSessions; // newest first
    // Lives on the main thread: progress from the channels is posted to it.
    std::unique_ptr<QObject> FContext;
    std::vector<std::unique_ptr<TBindingEvent>> FBindingEvents;
};
