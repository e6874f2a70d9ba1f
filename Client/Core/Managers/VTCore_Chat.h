#pragma once
// Unit VTCore_Chat: the sending side of every conversation. The chat manager
// sends one-to-one, group, room and SMS messages, receipts, the requests for
// offline messages and server history, the writing status and the shake; it
// gives out message ids and picture ids; it builds and reads the object
// markup (VTCore_ChatMarkup); its two worker threads carry the objects over
// block transfers (VTCore_ChatObjects); and it keeps a copy of each sent
// one-to-one message until the server confirms it, announcing it as lost
// after the loss limit (VTCore_StoredMessages).
//
// Methods run on the main thread. Every sending method does nothing while
// the engine is not logged in.

#include "DateTime.h"
#include "VTCore_ChatObjects.h"
#include "VTCore_StoredMessages.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class IChatHistory;
class ISession;
struct TChatNeighbours;
class QTimer;
class TBTNode20;

inline constexpr const char *VTCore_ChatUnit = "VTCore_Chat";

struct TChatSettings {
    int LossTimerInterval = 500; // ms per tick of the loss timer
    int LossLimit = 15000;       // ms without receipt before a copy is lost
    TSuperObjectTransferSettings Transfers;
};
// The environment variable with which tests shorten LossLimit (ms).
inline constexpr const char *LossLimitVariable = "VT_LOSS_LIMIT_MS";

// The picture-id counter: the windows number the pictures of the input box
// with it; ids up to 9999 belong to the built-in emotions.
struct TMsgIndexCounter {
    static constexpr qint32 First = 10000;
    // Raises Value and returns it; after 2147483647 it starts again at 10000.
    qint32 Next();
    qint32 Value = First;
};

class TChatManager
{
public:
    // Starts both worker threads; the loss timer waits for the login hook.
    TChatManager(ISession &session, const TChatNeighbours &neighbours,
                 const TChatSettings &settings = {});
    // Stops the timer, then the upload and the download thread.
    ~TChatManager();
    TChatManager(const TChatManager &) = delete;
    TChatManager &operator=(const TChatManager &) = delete;

    // ---- Messages. Times are local; the documents carry UTC.
    void SendMessage(qint32 userId, const QString &msgId, quint8 msgType, quint8 msgLevel,
                     const QString &content, const QString &fontString, const QString &objectLines,
                     TDateTime sendTime);
    void SendGroupMessage(qint32 groupId, const QString &msgId, quint8 msgLevel,
                          const QString &content, const QString &fontString,
                          const QString &objectLines, TDateTime sendTime);
    void SendRoomMessage(qint32 roomId, const QString &msgId, quint8 msgLevel,
                         const QString &content, const QString &fontString,
                         const QString &objectLines, TDateTime sendTime);
    // userId 0: a bare number. True when the request was queued for the
    // server (logged in); nothing is sent or stored otherwise.
    bool SendSMS(qint32 userId, const QString &msgId, const QString &mobile, const QString &content,
                 TDateTime sendTime);

    // ---- Receipts (msgack 1 received, 2 read); userId is the sender.
    void ReportMessage(qint32 userId, const QString &msgId, qint16 msgAck, TDateTime sendTime);
    // The same with the send time as the server gave it (UTC), sent back unchanged.
    void ReportMessageUtc(qint32 userId, const QString &msgId, qint16 msgAck,
                          TDateTime sendTimeUtc);
    void ReportGroupMessage(qint32 userId, qint32 groupId, const QString &msgId, qint16 msgAck);
    void ReportRoomMessage(qint32 userId, qint32 roomId, const QString &msgId, qint16 msgAck);
    // Sends the receipt of message msgId once the rows history took before
    // it are on disk (at once without a history): a receipt never promises a
    // message that a crash could still lose, nor one the disk could not take
    // (it waits until the row is stored). A read report of that message
    // meanwhile (ReportMessage, ReportGroupMessage, ReportRoomMessage)
    // follows it. Dropped when this manager goes
    // first.
    void ReportWhenStored(IChatHistory *history, const QString &msgId,
                          std::function<void(TChatManager &)> report);

    // ---- Offline messages and server history.
    void GetOfflineMessages();
    void GetGroupOfflineMessages(qint32 groupId, qint64 lastSid);
    void GetRoomOfflineMessages(qint32 roomId, qint64 lastSid);
    // For every group (room) held, with its last received message sid.
    void GetAllGroupOfflineMessages();
    void GetAllRoomOfflineMessages();
    void GetBackupMessages(qint32 userId, TDateTime sendTime);
    void GetGroupBackupMessages(qint32 groupId, TDateTime sendTime);
    void GetRoomBackupMessages(qint32 roomId, TDateTime sendTime);
    void GetBackupSMS(qint32 userId, const QString &mobile, TDateTime sendTime);

    // ---- Presence in a conversation.
    void SendWritingStatus(qint32 userId, bool writing);
    void ShakeWindow(qint32 userId);

    // ---- Ids and markup.
    QString GetNewMsgId();
    // 10001, 10002, ... 2147483647, then 10000 again.
    qint32 GetNewMsgIndex();
    QString GetSuperObjectCode(const QString &fileName, const QString &md5Text);
    QString GetSuperObjectCode(const QString &fileName);
    QString GetSuperObjectsFromContent(const QString &content, const QString &folder);
    QString GetFileNameFromSuperObjectCode(const QString &code);

    // ---- Objects and stored copies.
    // kind 0 one-to-one (ownerId the sender), 1 group, 2 room. A code whose
    // name is not a plain file name is refused with a report.
    void AddSuperObjectDownloadItem(quint8 kind, qint32 ownerId, const QString &msgId,
                                    const QString &code);
    void DeleteStoredMessage(qint32 userId, const QString &msgId);
    int StoredMessageCount() const;

    // ---- Session hooks: the loss timer runs from login to logout; stored
    // copies stay across a logout and age again after the next login.
    void InitWhenLoginSuccess();
    void UpdateDataWhenLogout();
    bool LossTimerActive() const;
    // One tick of the loss timer.
    void OnLossTimer();

    // The user's "ChatFiles/" folder.
    QString ChatFilesFolder() const;
    TSuperObjectUploadThread &UploadThread() { return *FUploadThread; }
    TSuperObjectDownloadThread &DownloadThread() { return *FDownloadThread; }

private:
    // Sends a command whose nodes fill adds (ISession::Request) as method,
    // whose failure is reported rather than raised.
    void GuardedSend(const char *method, QStringView command,
                     const std::function<void(TBTNode20 &)> &fill);
    // Queues the objects of objectLines that occur in content; the number
    // queued.
    int QueueUploads(quint8 kind, qint32 targetId, const QString &msgId, const QString &content,
                     const QString &objectLines);
    void SendGroupRoomMessage(quint8 kind, qint32 id, const QString &msgId, quint8 msgLevel,
                              const QString &content, const QString &fontString,
                              const QString &objectLines, TDateTime sendTime);

    ISession &FSession;
    const TChatNeighbours &FNeighbours;
    const TChatSettings FSettings;
    TMsgIndexCounter FMsgIndex;
    TStoredMessageList FStoredMessages;
    std::unique_ptr<QTimer> FLossTimer;
    TThreadPtr<TSuperObjectUploadThread> FUploadThread;
    TThreadPtr<TSuperObjectDownloadThread> FDownloadThread;
    // Runs step after the receipts waiting for the history's commit.
    void AfterWaitingReceipts(std::function<void(TChatManager &)> step);
    // Messages whose receipt waits for the history's commit, and how many.
    QHash<QString, int> FWaitingReceipts;
    IChatHistory *FReceiptHistory = nullptr; // the history they wait for
    // Held while the manager lives: a late receipt step checks it.
    std::shared_ptr<const bool> FAlive = std::make_shared<const bool>(true);
};
