#include "VTCore_Chat.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgId.h"
#include "VTCore_Rooms.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SoundQueue.h"
#include "VTCore_TopicsChat.h"
#include "VTException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <limits>
#include <vector>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_ChatUnit, method};
}

// Commands on the main connection.
constexpr QStringView CmdSendMessage = u"Chat.SendMessage";
constexpr QStringView CmdSendGroupMessage = u"GroupChat.SendGroupMessage";
constexpr QStringView CmdSendRoomMessage = u"RoomChat.SendRoomMessage";
constexpr QStringView CmdSendSMS = u"Chat.SendSMS";
constexpr QStringView CmdReportMessage = u"Chat.ReportMessage";
constexpr QStringView CmdReportGroupMessage = u"GroupChat.ReportGroupMessage";
constexpr QStringView CmdReportRoomMessage = u"RoomChat.ReportRoomMessage";
constexpr QStringView CmdGetOfflineMessages = u"Chat.GetOfflineMessages";
constexpr QStringView CmdGetGroupOfflineMessages = u"GroupChat.GetGroupOfflineMessages";
constexpr QStringView CmdGetRoomOfflineMessages = u"RoomChat.GetRoomOfflineMessages";
constexpr QStringView CmdGetBackupMessages = u"Chat.GetBackupMessages";
constexpr QStringView CmdGetGroupBackupMessages = u"GroupChat.GetGroupBackupMessages";
constexpr QStringView CmdGetRoomBackupMessages = u"RoomChat.GetRoomBackupMessages";
constexpr QStringView CmdGetBackupSMS = u"Chat.GetBackupSMS";
constexpr QStringView CmdSendWritingStatus = u"Chat.SendWritingStatus";
constexpr QStringView CmdShakeWindow = u"Chat.ShakeWindow";

const QString NodeUserId = QStringLiteral("userid");
const QString NodeGroupId = QStringLiteral("groupid");
const QString NodeRoomId = QStringLiteral("roomid");
const QString NodeMsgId = QStringLiteral("msgid");
const QString NodeMsgType = QStringLiteral("msgtype");
const QString NodeMsgLevel = QStringLiteral("msglevel");
const QString NodeMsgAck = QStringLiteral("msgack");
const QString NodeContent = QStringLiteral("content");
const QString NodeFontString = QStringLiteral("fontstring");
const QString NodeSendTime = QStringLiteral("sendtime");
const QString NodeMobile = QStringLiteral("mobile");
const QString NodeLastReadSid = QStringLiteral("lastread_sid");
const QString NodeWriting = QStringLiteral("writing");

const QString ChatFilesDir = QStringLiteral("ChatFiles/");

// Message types that are not kept for loss detection / not written to the
// history.
bool IsKeptForLoss(quint8 msgType)
{
    return msgType != 3 && msgType != 4;
}
bool IsWrittenToHistory(quint8 msgType)
{
    return msgType != 1 && msgType != 3;
}

// The nodes of a request for one chat's stored messages: those sent since
// sendTime, or those after the last one read.
std::function<void(TBTNode20 &)> SinceFill(const QString &idNode, qint32 id, TDateTime sendTime)
{
    return [&idNode, id, sendTime](TBTNode20 &top) {
        top.AddInt32(idNode, id);
        top.AddDateTime(NodeSendTime, LocalToUTC(sendTime));
    };
}
std::function<void(TBTNode20 &)> AfterSidFill(const QString &idNode, qint32 id, qint64 lastSid)
{
    return [&idNode, id, lastSid](TBTNode20 &top) {
        top.AddInt32(idNode, id);
        top.AddInt64(NodeLastReadSid, lastSid);
    };
}

bool SameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

TChatManager::TChatManager(ISession &session, const TChatNeighbours &neighbours,
                           const TChatSettings &settings)
    : FSession(session), FNeighbours(neighbours), FSettings(settings),
      FLossTimer(std::make_unique<QTimer>()),
      FUploadThread(MakeThread<TSuperObjectUploadThread>(settings.Transfers)),
      FDownloadThread(MakeThread<TSuperObjectDownloadThread>(settings.Transfers))
{
    FLossTimer->setInterval(FSettings.LossTimerInterval);
    FLossTimer->callOnTimeout([this] { OnLossTimer(); });
    FUploadThread->Start();
    FDownloadThread->Start();
}

TChatManager::~TChatManager()
{
    Guarded(Site("TChatManager.Destroy"), [this] {
        FLossTimer.reset();
        FUploadThread.reset();
        FDownloadThread.reset();
    });
}

void TChatManager::GuardedSend(const char *method, QStringView command,
                               const std::function<void(TBTNode20 &)> &fill)
{
    Guarded(Site(method), [&] { FSession.Request(command, fill); });
}

QString TChatManager::ChatFilesFolder() const
{
    const QString root = FSession.UserRoot();
    return root.isEmpty() ? QString() : root + ChatFilesDir;
}

// ---- Messages -----------------------------------------------------------------

void TChatManager::SendMessage(qint32 userId, const QString &msgId, quint8 msgType, quint8 msgLevel,
                               const QString &content, const QString &fontString,
                               const QString &objectLines, TDateTime sendTime)
{
    Guarded(Site("TChatManager.SendMessage"), [&] {
        if (!FSession.Logined() || FNeighbours.BlackListedBy(userId))
            return;
        FNeighbours.AddRecentContact(userId);
        if (IsKeptForLoss(msgType)) {
            auto copy = std::make_unique<TStoredMessage>();
            copy->UserId = userId;
            copy->MsgId = msgId;
            copy->MsgType = msgType;
            copy->MsgLevel = msgLevel;
            copy->Content = content;
            copy->FontString = fontString;
            copy->ObjectLines = objectLines;
            copy->SendTime = sendTime;
            FStoredMessages.Add(std::move(copy));
        }
        QueueUploads(SuperObjectChat, userId, msgId, content, objectLines);
        FSession.Request(CmdSendMessage, [&](TBTNode20 &top) {
            top.AddInt32(NodeUserId, userId);
            top.AddAnsiString(NodeMsgId, msgId);
            top.AddInt16(NodeMsgType, msgType);
            top.AddInt16(NodeMsgLevel, msgLevel);
            top.AddWideString(NodeContent, content);
            top.AddWideString(NodeFontString, fontString);
            top.AddDateTime(NodeSendTime, LocalToUTC(sendTime));
        });
        if (!objectLines.trimmed().isEmpty())
            FUploadThread->SetUploadEvent();
        if (IsWrittenToHistory(msgType))
            if (IChatHistory *history = FNeighbours.History)
                history->AddMessage(THistoryCopy::Live, {.MSGID = msgId,
                                                         .MSGTYPE = msgType,
                                                         .MSGLEVEL = msgLevel,
                                                         .CONTENT = content,
                                                         .FONT = fontString,
                                                         .SENDER_USERID = FSession.CurrentUserId(),
                                                         .RECEIVER_USERID = userId,
                                                         .SENDTIME = FSession.CurrentServerTime()});
    });
}

void TChatManager::SendGroupRoomMessage(quint8 kind, qint32 id, const QString &msgId,
                                        quint8 msgLevel, const QString &content,
                                        const QString &fontString, const QString &objectLines,
                                        TDateTime sendTime)
{
    if (!FSession.Logined())
        return;
    const bool group = kind == SuperObjectGroup;
    if (group)
        FNeighbours.AddRecentGroup(id);
    else
        FNeighbours.AddRecentRoom(id);
    QueueUploads(kind, id, msgId, content, objectLines);
    FSession.Request(group ? CmdSendGroupMessage : CmdSendRoomMessage, [&](TBTNode20 &top) {
        top.AddInt32(group ? NodeGroupId : NodeRoomId, id);
        top.AddAnsiString(NodeMsgId, msgId);
        top.AddInt16(NodeMsgLevel, msgLevel);
        top.AddWideString(NodeContent, content);
        top.AddWideString(NodeFontString, fontString);
        top.AddDateTime(NodeSendTime, LocalToUTC(sendTime));
    });
    if (!objectLines.trimmed().isEmpty())
        FUploadThread->SetUploadEvent();
    if (IChatHistory *history = FNeighbours.History)
        history->AddGroupRoomMessage(kind, THistoryCopy::Live,
                                     {.MSGID = msgId,
                                      .CHATID = id,
                                      .MSGLEVEL = msgLevel,
                                      .CONTENT = content,
                                      .FONT = fontString,
                                      .SENDER_USERID = FSession.CurrentUserId(),
                                      .SENDTIME = FSession.CurrentServerTime()});
}

void TChatManager::SendGroupMessage(qint32 groupId, const QString &msgId, quint8 msgLevel,
                                    const QString &content, const QString &fontString,
                                    const QString &objectLines, TDateTime sendTime)
{
    Guarded(Site("TChatManager.SendGroupMessage"), [&] {
        SendGroupRoomMessage(SuperObjectGroup, groupId, msgId, msgLevel, content, fontString,
                             objectLines, sendTime);
    });
}

void TChatManager::SendRoomMessage(qint32 roomId, const QString &msgId, quint8 msgLevel,
                                   const QString &content, const QString &fontString,
                                   const QString &objectLines, TDateTime sendTime)
{
    Guarded(Site("TChatManager.SendRoomMessage"), [&] {
        SendGroupRoomMessage(SuperObjectRoom, roomId, msgId, msgLevel, content, fontString,
                             objectLines, sendTime);
    });
}

bool TChatManager::SendSMS(qint32 userId, const QString &msgId, const QString &mobile,
                           const QString &content, TDateTime sendTime)
{
    return Guarded(Site("TChatManager.SendSMS"), [&] {
        if (!FSession.Logined())
            return false;
        if (userId == 0)
            FNeighbours.AddEXMobile(mobile);
        const bool queued = FSession.Request(CmdSendSMS, [&](TBTNode20 &top) {
            top.AddInt32(NodeUserId, userId);
            top.AddAnsiString(NodeMsgId, msgId);
            top.AddWideString(NodeMobile, mobile);
            top.AddWideString(NodeContent, content);
            top.AddDateTime(NodeSendTime, LocalToUTC(sendTime));
        });
        if (!queued) // logged out meanwhile: no history row for an SMS never sent
            return false;
        if (IChatHistory *history = FNeighbours.History)
            history->AddSMSMsg(THistoryCopy::Live, {.MSGID = msgId,
                                                    .FLAG = 0,
                                                    .USERID = userId,
                                                    .MOBILE = mobile,
                                                    .CONTENT = content,
                                                    .STATUS = 0,
                                                    .SENDTIME = sendTime});
        return true;
    });
}

int TChatManager::QueueUploads(quint8 kind, qint32 targetId, const QString &msgId,
                               const QString &content, const QString &objectLines)
{
    const QString trimmed = objectLines.trimmed();
    if (trimmed.isEmpty())
        return 0;
    static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
    const QString folder = ChatFilesFolder();
    int queued = 0;
    const QStringList lines = trimmed.split(LineBreak);
    for (const QString &line : lines) {
        const qsizetype bar = line.indexOf(u'|');
        const QString code = bar < 0 ? line : line.left(bar);
        const QString path = bar < 0 ? QString() : line.mid(bar + 1);
        if (code.isEmpty() || !content.contains(code) || path.isEmpty() ||
            !QFileInfo(path).isFile())
            continue;
        const QString copy = ChatMarkup::ObjectFilePath(
            folder, ChatMarkup::GetFileNameFromSuperObjectCode(code), "TChatManager.SendMessage");
        if (copy.isEmpty())
            continue;
        if (!SameFile(path, copy)) {
            QDir().mkpath(folder);
            QFile::remove(copy);
            if (!QFile::copy(path, copy)) {
                TVTBugReport::ReportError(QStringLiteral("cannot copy %1 to %2").arg(path, copy),
                                          QString::fromLatin1(CorePackage),
                                          QString::fromLatin1(VTCore_ChatUnit),
                                          QStringLiteral("TChatManager.SendMessage"));
                continue;
            }
        }
        auto item = std::make_shared<TSuperObjectUploadItem>();
        item->Kind = kind;
        item->TargetId = targetId;
        item->MsgId = msgId;
        item->Code = code;
        item->LocalFile = copy;
        item->SenderId = FSession.CurrentUserId();
        FUploadThread->Add(std::move(item));
        ++queued;
    }
    return queued;
}

// ---- Receipts -----------------------------------------------------------------

void TChatManager::ReportMessage(qint32 userId, const QString &msgId, qint16 msgAck,
                                 TDateTime sendTime)
{
    ReportMessageUtc(userId, msgId, msgAck, LocalToUTC(sendTime));
}

void TChatManager::ReportMessageUtc(qint32 userId, const QString &msgId, qint16 msgAck,
                                    TDateTime sendTimeUtc)
{
    // A read report does not overtake the message's own receipt.
    if (msgAck != 1 && FWaitingReceipts.contains(msgId)) {
        AfterWaitingReceipts([=](TChatManager &manager) {
            manager.ReportMessageUtc(userId, msgId, msgAck, sendTimeUtc);
        });
        return;
    }
    GuardedSend("TChatManager.ReportMessage", CmdReportMessage, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        top.AddAnsiString(NodeMsgId, msgId);
        top.AddInt16(NodeMsgAck, msgAck);
        top.AddDateTime(NodeSendTime, sendTimeUtc);
    });
}

void TChatManager::ReportGroupMessage(qint32 userId, qint32 groupId, const QString &msgId,
                                      qint16 msgAck)
{
    if (msgAck != 1 && FWaitingReceipts.contains(msgId)) {
        AfterWaitingReceipts([=](TChatManager &manager) {
            manager.ReportGroupMessage(userId, groupId, msgId, msgAck);
        });
        return;
    }
    GuardedSend("TChatManager.ReportGroupMessage", CmdReportGroupMessage, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        top.AddInt32(NodeGroupId, groupId);
        top.AddAnsiString(NodeMsgId, msgId);
        top.AddInt16(NodeMsgAck, msgAck);
    });
}

void TChatManager::ReportRoomMessage(qint32 userId, qint32 roomId, const QString &msgId,
                                     qint16 msgAck)
{
    if (msgAck != 1 && FWaitingReceipts.contains(msgId)) {
        AfterWaitingReceipts([=](TChatManager &manager) {
            manager.ReportRoomMessage(userId, roomId, msgId, msgAck);
        });
        return;
    }
    GuardedSend("TChatManager.ReportRoomMessage", CmdReportRoomMessage, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        top.AddInt32(NodeRoomId, roomId);
        top.AddAnsiString(NodeMsgId, msgId);
        top.AddInt16(NodeMsgAck, msgAck);
    });
}

void TChatManager::ReportWhenStored(IChatHistory *history, const QString &msgId,
                                    std::function<void(TChatManager &)> report)
{
    if (!history) {
        report(*this);
        return;
    }
    FReceiptHistory = history;
    ++FWaitingReceipts[msgId];
    AfterWaitingReceipts([msgId, report = std::move(report)](TChatManager &manager) {
        if (auto it = manager.FWaitingReceipts.find(msgId);
            it != manager.FWaitingReceipts.end() && --*it == 0)
            manager.FWaitingReceipts.erase(it);
        report(manager);
    });
}

void TChatManager::AfterWaitingReceipts(std::function<void(TChatManager &)> step)
{
    FReceiptHistory->AfterCommit([this, alive = std::weak_ptr(FAlive), step = std::move(step)] {
        if (alive.lock())
            step(*this);
    });
}

// ---- Offline messages and history ---------------------------------------------

void TChatManager::GetOfflineMessages()
{
    GuardedSend("TChatManager.GetOfflineMessages", CmdGetOfflineMessages, [](TBTNode20 &) {});
}

void TChatManager::GetGroupOfflineMessages(qint32 groupId, qint64 lastSid)
{
    GuardedSend("TChatManager.GetGroupOfflineMessages", CmdGetGroupOfflineMessages,
                AfterSidFill(NodeGroupId, groupId, lastSid));
}

void TChatManager::GetRoomOfflineMessages(qint32 roomId, qint64 lastSid)
{
    GuardedSend("TChatManager.GetRoomOfflineMessages", CmdGetRoomOfflineMessages,
                AfterSidFill(NodeRoomId, roomId, lastSid));
}

namespace
{

// (id, last received sid) of every record, read under the manager's lock;
// the requests go out after it is released.
template <class Manager> std::vector<std::pair<qint32, qint64>> OfflineMarks(Manager *manager)
{
    std::vector<std::pair<qint32, qint64>> marks;
    if (!manager)
        return marks;
    manager->Lock();
    struct TUnlock {
        Manager *M;
        ~TUnlock() { M->UnLock(); }
    } unlock{manager};
    for (const auto &record : manager->Records())
        marks.emplace_back(record->RecordId(), record->MyLastRecvMsgSid);
    return marks;
}

} // namespace

void TChatManager::GetAllGroupOfflineMessages()
{
    Guarded(Site("TChatManager.GetAllGroupOfflineMessages"), [&] {
        for (const auto &[id, sid] : OfflineMarks(FNeighbours.Groups))
            GetGroupOfflineMessages(id, sid);
    });
}

void TChatManager::GetAllRoomOfflineMessages()
{
    Guarded(Site("TChatManager.GetAllRoomOfflineMessages"), [&] {
        for (const auto &[id, sid] : OfflineMarks(FNeighbours.Rooms))
            GetRoomOfflineMessages(id, sid);
    });
}

void TChatManager::GetBackupMessages(qint32 userId, TDateTime sendTime)
{
    GuardedSend("TChatManager.GetBackupMessages", CmdGetBackupMessages,
                SinceFill(NodeUserId, userId, sendTime));
}

void TChatManager::GetGroupBackupMessages(qint32 groupId, TDateTime sendTime)
{
    GuardedSend("TChatManager.GetGroupBackupMessages", CmdGetGroupBackupMessages,
                SinceFill(NodeGroupId, groupId, sendTime));
}

void TChatManager::GetRoomBackupMessages(qint32 roomId, TDateTime sendTime)
{
    GuardedSend("TChatManager.GetRoomBackupMessages", CmdGetRoomBackupMessages,
                SinceFill(NodeRoomId, roomId, sendTime));
}

void TChatManager::GetBackupSMS(qint32 userId, const QString &mobile, TDateTime sendTime)
{
    GuardedSend("TChatManager.GetBackupSMS", CmdGetBackupSMS, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        top.AddWideString(NodeMobile, mobile);
        top.AddDateTime(NodeSendTime, LocalToUTC(sendTime));
    });
}

// ---- Presence -----------------------------------------------------------------

void TChatManager::SendWritingStatus(qint32 userId, bool writing)
{
    GuardedSend("TChatManager.SendWritingStatus", CmdSendWritingStatus, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        top.AddBool32(NodeWriting, writing);
    });
}

void TChatManager::ShakeWindow(qint32 userId)
{
    Guarded(Site("TChatManager.ShakeWindow"), [&] {
        if (!FSession.Logined() || FNeighbours.BlackListedBy(userId))
            return;
        FNeighbours.AddRecentContact(userId);
        FSession.Request(CmdShakeWindow, [&](TBTNode20 &top) { top.AddInt32(NodeUserId, userId); });
        if (TSoundOptions *sound = FNeighbours.Sound)
            sound->PlaySound_ShakeWindow();
    });
}

// ---- Ids and markup -----------------------------------------------------------

QString TChatManager::GetNewMsgId()
{
    return Guarded(Site("TChatManager.GetNewMsgId"), [] { return NewMsgId(); });
}

qint32 TChatManager::GetNewMsgIndex()
{
    return Guarded(Site("TChatManager.GetNewMsgIndex"), [this] { return FMsgIndex.Next(); });
}

qint32 TMsgIndexCounter::Next()
{
    Value = Value == std::numeric_limits<qint32>::max() ? First : Value + 1;
    return Value;
}

QString TChatManager::GetSuperObjectCode(const QString &fileName, const QString &md5Text)
{
    return Guarded(Site("TChatManager.GetSuperObjectCode"),
                   [&] { return ChatMarkup::GetSuperObjectCode(fileName, md5Text); });
}

QString TChatManager::GetSuperObjectCode(const QString &fileName)
{
    return Guarded({CorePackage, VTCore_ChatUnit, "TChatManager.GetSuperObjectCode", "FileName"},
                   [&] { return ChatMarkup::GetSuperObjectCode(fileName); });
}

QString TChatManager::GetSuperObjectsFromContent(const QString &content, const QString &folder)
{
    return Guarded(Site("TChatManager.GetSuperObjectsFromContent"),
                   [&] { return ChatMarkup::GetSuperObjectsFromContent(content, folder); });
}

QString TChatManager::GetFileNameFromSuperObjectCode(const QString &code)
{
    return Guarded(Site("TChatManager.GetFileNameFromSuperObjectCode"),
                   [&] { return ChatMarkup::GetFileNameFromSuperObjectCode(code); });
}

// ---- Objects and stored copies ----------------------------------------------

void TChatManager::AddSuperObjectDownloadItem(quint8 kind, qint32 ownerId, const QString &msgId,
                                              const QString &code)
{
    Guarded(Site("TChatManager.AddSuperObjectDownloadItem"), [&] {
        if (kind > SuperObjectRoom)
            throw Exception(QStringLiteral("unknown object kind %1").arg(kind));
        const QString localFile =
            ChatMarkup::ObjectFilePath(ChatFilesFolder(), GetFileNameFromSuperObjectCode(code),
                                       "TChatManager.AddSuperObjectDownloadItem");
        if (localFile.isEmpty())
            return;
        QDir().mkpath(ChatFilesFolder());
        auto item = std::make_shared<TSuperObjectDownloadItem>();
        item->Kind = kind;
        item->OwnerId = ownerId;
        item->MsgId = msgId;
        item->Code = code;
        item->LocalFile = localFile;
        item->ReceiverId = FSession.CurrentUserId();
        FDownloadThread->Add(std::move(item));
        FDownloadThread->SetDownloadEvent();
    });
}

void TChatManager::DeleteStoredMessage(qint32 userId, const QString &msgId)
{
    Guarded(Site("TChatManager.DeleteStoredMessage"),
            [&] { FStoredMessages.Delete(userId, msgId); });
}

int TChatManager::StoredMessageCount() const
{
    return Guarded(Site("TChatManager.StoredMessageCount"),
                   [&] { return FStoredMessages.Count(); });
}

// ---- Session --------------------------------------------------------------------

void TChatManager::InitWhenLoginSuccess()
{
    Guarded(Site("TChatManager.InitWhenLoginSuccess"), [&] { FLossTimer->start(); });
}

void TChatManager::UpdateDataWhenLogout()
{
    Guarded(Site("TChatManager.UpdateDataWhenLogout"), [&] { FLossTimer->stop(); });
}

bool TChatManager::LossTimerActive() const
{
    return Guarded(Site("TChatManager.LossTimerActive"), [&] { return FLossTimer->isActive(); });
}

void TChatManager::OnLossTimer()
{
    Guarded(Site("TChatManager.OnLossTimer"), [&] {
        // Taken out under the list's lock, announced after it is released:
        // a handler may resend (adding a copy) or delete copies.
        const std::vector<TStoredMessagePtr> lost =
            FStoredMessages.Age(FSettings.LossTimerInterval, FSettings.LossLimit);
        for (const TStoredMessagePtr &message : lost)
            BindingEventManager().Fire(0, Topics::LossMessage, message.get(), 0);
    });
}
