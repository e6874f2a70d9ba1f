#include "VTCore_ChatEvents.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Chat.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Contacts.h"
#include "VTCore_DocReader.h"
#include "VTCore_Groups.h"
#include "VTCore_MessageBound.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgId.h"
#include "VTCore_Rooms.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SessionState.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TopicsGroups.h"
#include "VTException.h"

#include <optional>

namespace
{

// The handlers are the dispatcher's, and report under its unit.
TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_VelotalkClient", method};
}

// The font text of received SMS.
const QString SMSFontString = QStringLiteral("\"Tahoma\", 9, [], [000000]");

void Fire(const char *topic, qint64 data, qint64 value = 0)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic),
                               reinterpret_cast<void *>(static_cast<intptr_t>(data)), value);
}

// Whether an open window of the conversation took the item.
bool Delivered(const TChatEventHost &host, TConversationKind kind, qint32 id,
               const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    return host.Sinks && host.Sinks->Deliver(kind, id, item);
}

bool IsOpen(const TChatEventHost &host, TConversationKind kind, qint32 id)
{
    return host.Sinks && host.Sinks->IsOpen(kind, id);
}

// The nodes of a push. A missing required node ends the handler with a
// report; what it did before stays done.
class TPush : public TDocReader
{
public:
    explicit TPush(const TBTDOC20 &doc) : TDocReader(doc) {}
    // Sent as UTC, used as local time.
    TDateTime Time(const QString &name) const { return UTCToLocal(DateTime(name)); }
    // A message's text, cut at the bound every message keeps: the history,
    // the message box and the windows take it as it is.
    QString Content() const { return ReadMessageText(*this, QStringLiteral("content")); }
};

// The fields every conversation message carries.
struct TMessageFields {
    explicit TMessageFields(const TPush &push)
        : MsgId(push.Text("msgid")), MsgLevel(push.LowByte("msglevel")), Content(push.Content()),
          FontString(push.Text("fontstring")), SenderId(push.Int32("sender_userid")),
          SenderNickName(push.Text("sender_nickname")),
          SenderActualName(push.Text("sender_actualname")), SendTimeUtc(push.DateTime("sendtime")),
          SendTime(UTCToLocal(SendTimeUtc))
    {
    }
    QString MsgId;
    quint8 MsgLevel;
    QString Content;
    QString FontString;
    qint32 SenderId;
    QString SenderNickName;
    QString SenderActualName;
    TDateTime SendTimeUtc; // as sent, for the receipt
    TDateTime SendTime;
};

void Fill(TMsgBoxConversationItem &item, const TMessageFields &m, const QString &objectsText)
{
    item.MsgId = m.MsgId;
    item.MsgLevel = m.MsgLevel;
    item.Content = m.Content;
    item.FontString = m.FontString;
    item.ObjectsText = objectsText;
    item.SenderId = m.SenderId;
    item.SenderNickName = m.SenderNickName;
    item.SenderActualName = m.SenderActualName;
    item.SendTime = m.SendTime;
}

// The history row of a group or room message.
TDB_ChatMessage ChatRow(const TMessageFields &m, qint32 chatId)
{
    return {.MSGID = m.MsgId,
            .CHATID = chatId,
            .MSGLEVEL = m.MsgLevel,
            .CONTENT = m.Content,
            .FONT = m.FontString,
            .SENDER_USERID = m.SenderId,
            .SENDER_NICKNAME = m.SenderNickName,
            .SENDER_ACTUALNAME = m.SenderActualName,
            .SENDTIME = m.SendTime};
}

// What a group or room message needs of its record, copied under the lock.
struct TRecordInfo {
    QString Name;
    qint64 LastReadSid = 0;
    quint8 MsgHintSetting = 0;
};

// Runs visit on the record under its manager's lock; false when there is no
// such record (or manager).
template <class Manager, class Visit> bool WithRecord(Manager *manager, qint32 id, Visit &&visit)
{
    if (!manager)
        return false;
    manager->Lock();
    struct TUnlock {
        Manager *M;
        ~TUnlock() { M->UnLock(); }
    } unlock{manager};
    const auto record = manager->FindRecord(id, false);
    if (!record)
        return false;
    visit(*record);
    return true;
}

template <class Visit>
bool WithRecord(const TChatEventHost &host, quint8 kind, qint32 id, Visit &&visit)
{
    return kind == 1 ? WithRecord(host.Neighbours.Groups, id, visit)
                     : WithRecord(host.Neighbours.Rooms, id, visit);
}

} // namespace

// The differences between the group and the room side.
struct TChatEvents::TSide {
    quint8 Kind; // message-box kind, history kind and object kind alike
    TConversationKind Conversation;
    const char *ReceivedMethod;
    const char *MobileReportMethod;
    const char *BackupMethod;
    QString IdNode;
    const Topics::TGroupRoomTopics &SideTopics;
    TBackupCounter Counter;
};

namespace
{

const auto &Sides()
{
    using TSide = TChatEvents::TSide;
    static const TSide group{1,
                             TConversationKind::Group,
                             "TNotifyFromServer.OnServer_ReceivedGroupMessageExecute",
                             "TNotifyFromServer.OnServer_MobileReceivedGroupMessageReportExecute",
                             "TNotifyFromServer.OnServer_ReceivedGroupBackupMsgExecute",
                             QStringLiteral("groupid"),
                             Topics::GroupTopics,
                             TBackupCounter::GroupMessage};
    static const TSide room{2,
                            TConversationKind::Room,
                            "TNotifyFromServer.OnServer_ReceivedRoomMessageExecute",
                            "TNotifyFromServer.OnServer_MobileReceivedRoomMessageReportExecute",
                            "TNotifyFromServer.OnServer_ReceivedRoomBackupMsgExecute",
                            QStringLiteral("roomid"),
                            Topics::RoomTopics,
                            TBackupCounter::RoomMessage};
    static const std::pair<const TSide &, const TSide &> sides{group, room};
    return sides;
}

} // namespace

QString TChatEvents::ChatFilesFolder() const
{
    const QString root = FHost.Session.UserRoot();
    return root.isEmpty() ? QString() : root + QStringLiteral("ChatFiles/");
}

// ---- One-to-one -------------------------------------------------------------------

void TChatEvents::OnServer_ReceivedMessageExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedMessageExecute"), [&] {
        const TPush push(doc);
        const TMessageFields m(push);
        const quint8 msgType = push.LowByte("msgtype");
        const qint64 mobileMsgAck = push.Int64("mobile_msgack", 0);
        TChatManager *chat = FHost.Neighbours.Chat;

        TContactPtr contact;
        if (TContactManager *contacts = FHost.Neighbours.Contacts) {
            contacts->StrangerNeeded(m.SenderId, QString(), m.SenderNickName, m.SenderActualName,
                                     true);
            contact = contacts->FindContact(QString::number(m.SenderId), true);
        }
        const bool stored = msgType != 1 && msgType != 3;
        IChatHistory *history = FHost.Neighbours.History;
        // A sender who could not be made a contact still gets his message
        // kept: the receipt tells him it arrived. One the history refuses
        // gets none, so the server keeps it and delivers it again.
        const bool refused =
            stored && history &&
            !history->AddMessage(
                THistoryCopy::Live,
                {.MSGID = m.MsgId,
                 .MSGTYPE = msgType,
                 .MSGLEVEL = m.MsgLevel,
                 .CONTENT = m.Content,
                 .FONT = m.FontString,
                 .SENDER_USERID = m.SenderId,
                 .SENDER_NICKNAME = contact ? contact->GetShowName(false) : m.SenderNickName,
                 .SENDER_ACTUALNAME = m.SenderActualName,
                 .RECEIVER_USERID = FHost.Session.CurrentUserId(),
                 .SENDTIME = m.SendTime});
        if (chat && !refused)
            chat->ReportWhenStored(stored ? history : nullptr, m.MsgId,
                                   [sender = m.SenderId, msgId = m.MsgId,
                                    sendTime = m.SendTimeUtc](TChatManager &manager) {
                                       manager.ReportMessageUtc(sender, msgId, 1, sendTime);
                                   });
        if (!contact || contact->NoMessage == 1)
            return;
        FHost.Neighbours.AddRecentContact(m.SenderId);

        auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
        Fill(*item, m, ChatMarkup::GetSuperObjectsFromContent(m.Content, ChatFilesFolder()));
        item->MsgType = msgType;
        TMsgBoxManager *box = FHost.Neighbours.MsgBox;
        // An open window takes it; else it waits in the message box.
        if (!Delivered(FHost, TConversationKind::Chat, m.SenderId, item) && box) {
            box->DoBeforeChange();
            item->ReadFlag = mobileMsgAck == 2;
            box->AddMsgBoxItem(item, !item->ReadFlag);
            box->DoAfterChange();
            if (!item->ReadFlag)
                Fire(Topics::StartBlinkUserFace, m.SenderId);
        }

        if (msgType != 1 && chat) {
            const TChatOptions &options = FHost.Options;
            const quint8 status = FHost.Session.CurrentUserLoginStatus();
            const QString *reply = status == 2 && options.LeaveRelay   ? &options.LeaveText
                                   : status == 3 && options.BusyRelay  ? &options.BusyText
                                   : status == 4 && options.QuietRelay ? &options.QuietText
                                                                       : nullptr;
            if (reply)
                chat->SendMessage(m.SenderId, NewMsgId(), 1, 0, *reply, options.FontString,
                                  QString(), FHost.Session.CurrentServerTime());
        }
        if (!item->ReadFlag)
            if (TSoundOptions *sound = FHost.Neighbours.Sound)
                sound->PlaySound_Message();
    });
}

void TChatEvents::OnServer_ReceivedMessageReportExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedMessageReportExecute"), [&] {
        const TPush push(doc);
        const qint32 userId = push.Int32("userid");
        const QString msgId = push.Text("msgid");
        if (TChatManager *chat = FHost.Neighbours.Chat)
            chat->DeleteStoredMessage(userId, msgId);
    });
}

void TChatEvents::OnServer_MobileReceivedMessageReportExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_MobileReceivedMessageReportExecute"), [&] {
        const qint32 peer = TPush(doc).Int32("userid");
        if (IsOpen(FHost, TConversationKind::Chat, peer))
            Fire(Topics::MobileReceivedMsgReport, peer);
        else if (TMsgBoxManager *box = FHost.Neighbours.MsgBox)
            box->IgnoreChatMsgs(peer);
    });
}

// ---- Groups and rooms --------------------------------------------------------

void TChatEvents::ReceivedGroupRoomMessage(const TSide &side, const TBTDOC20 &doc)
{
    Guarded(Site(side.ReceivedMethod), [&] {
        const TPush push(doc);
        const qint64 sid = push.Int64("sid", 0);
        const qint32 id = push.Int32(side.IdNode);
        const TMessageFields m(push);
        TRecordInfo info;
        const bool held = WithRecord(FHost, side.Kind, id, [&](auto &record) {
            info = {record.RecordName(), record.MyLastReadMsgSid, record.MyMsgHintSetting};
        });
        IChatHistory *history = held ? FHost.Neighbours.History : nullptr;
        // No receipt for a message the history refuses: the server keeps it.
        const bool refused =
            history && !history->AddGroupRoomMessage(side.Kind, THistoryCopy::Live, ChatRow(m, id));
        if (TChatManager *chat = FHost.Neighbours.Chat; chat && !refused)
            chat->ReportWhenStored(history, m.MsgId,
                                   [kind = side.Kind, sender = m.SenderId, id,
                                    msgId = m.MsgId](TChatManager &manager) {
                                       if (kind == 1)
                                           manager.ReportGroupMessage(sender, id, msgId, 1);
                                       else
                                           manager.ReportRoomMessage(sender, id, msgId, 1);
                                   });
        if (!held)
            return;
        if (side.Kind == 1)
            FHost.Neighbours.AddRecentGroup(id);
        else
            FHost.Neighbours.AddRecentRoom(id);

        const bool isNew = sid == 0 || sid > info.LastReadSid;
        std::shared_ptr<TMsgBoxConversationItem> item;
        if (side.Kind == 1) {
            auto group = std::make_shared<TMsgBoxItem_GroupChatMsg>();
            group->GroupId = id;
            group->GroupName = info.Name;
            item = group;
        } else {
            auto room = std::make_shared<TMsgBoxItem_RoomChatMsg>();
            room->RoomId = id;
            room->RoomName = info.Name;
            item = room;
        }
        Fill(*item, m, ChatMarkup::GetSuperObjectsFromContent(m.Content, ChatFilesFolder()));
        const quint8 hint = info.MsgHintSetting;
        item->NotifyFlag = hint != 2;

        if (hint > 2)
            return;
        TMsgBoxManager *box = FHost.Neighbours.MsgBox;
        if (Delivered(FHost, side.Conversation, id, item)) {
            // Taken by the open window.
        } else if (hint == 0) {
            // AutoOpen: the window this opens takes its items from the
            // hand-over list as it starts.
            if (box)
                box->AddHandOverItem(item);
            if (isNew)
                Fire(side.SideTopics.OpenChatForm, id);
            else
                item->ReadFlag = true;
        } else if (box) {
            box->DoBeforeChange();
            item->ReadFlag = !isNew;
            box->AddMsgBoxItem(item, isNew);
            box->DoAfterChange();
            if (isNew) {
                WithRecord(FHost, side.Kind, id, [](auto &record) { record.UnReadMsgNum += 1; });
                Fire(hint == 1 ? side.SideTopics.StartBlink : side.SideTopics.UpdateUnReadMsgNum,
                     id);
            }
        }
        if (hint != 2 && !item->ReadFlag)
            if (TSoundOptions *sound = FHost.Neighbours.Sound) {
                if (side.Kind == 1)
                    sound->PlaySound_GroupMessage();
                else
                    sound->PlaySound_RoomMessage();
            }
    });
}

void TChatEvents::MobileReceivedGroupRoomMessageReport(const TSide &side, const TBTDOC20 &doc)
{
    Guarded(Site(side.MobileReportMethod), [&] {
        const qint32 id = TPush(doc).Int32(side.IdNode);
        if (IsOpen(FHost, side.Conversation, id)) {
            Fire(side.SideTopics.MobileReceivedMsgReport, id);
            return;
        }
        if (TMsgBoxManager *box = FHost.Neighbours.MsgBox) {
            if (side.Kind == 1)
                box->IgnoreGroupChatMsgs(id);
            else
                box->IgnoreRoomChatMsgs(id);
        }
        WithRecord(FHost, side.Kind, id, [](auto &record) { record.ResetUnReadMsgNum(0); });
    });
}

void TChatEvents::OnServer_ReceivedGroupMessageExecute(const TBTDOC20 &doc)
{
    ReceivedGroupRoomMessage(Sides().first, doc);
}

void TChatEvents::OnServer_MobileReceivedGroupMessageReportExecute(const TBTDOC20 &doc)
{
    MobileReceivedGroupRoomMessageReport(Sides().first, doc);
}

void TChatEvents::OnServer_ReceivedRoomMessageExecute(const TBTDOC20 &doc)
{
    ReceivedGroupRoomMessage(Sides().second, doc);
}

void TChatEvents::OnServer_MobileReceivedRoomMessageReportExecute(const TBTDOC20 &doc)
{
    MobileReceivedGroupRoomMessageReport(Sides().second, doc);
}

// ---- SMS ----------------------------------------------------------------------------

void TChatEvents::OnServer_ReceivedSMSExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedSMSExecute"), [&] {
        const TPush push(doc);
        const QString msgId = push.Text("msgid");
        const QString mobile = push.Text("mobile");
        const QString content = push.Content();
        const qint32 senderId = push.Int32("sender_userid");
        const QString nickName = push.Text("sender_nickname");
        const QString actualName = push.Text("sender_actualname");
        const TDateTime sendTime = push.Time("sendtime");

        TContactPtr contact;
        if (TContactManager *contacts = FHost.Neighbours.Contacts; contacts && senderId >= 1)
            contact = contacts->FindContact(QString::number(senderId), true);
        if (IChatHistory *history = FHost.Neighbours.History)
            history->AddSMSMsg(THistoryCopy::Live, {.MSGID = msgId,
                                                    .FLAG = 1,
                                                    .USERID = senderId,
                                                    .MOBILE = mobile,
                                                    .CONTENT = content,
                                                    .STATUS = 0,
                                                    .SENDTIME = sendTime});
        if (contact && contact->NoMessage == 1)
            return;
        if (senderId == 0)
            FHost.Neighbours.AddEXMobile(mobile);

        auto item = std::make_shared<TMsgBoxItem_SMSChatMsg>();
        item->MsgId = msgId;
        item->Mobile = mobile;
        item->Content = content;
        item->FontString = SMSFontString;
        item->ObjectsText = ChatMarkup::GetSuperObjectsFromContent(content, ChatFilesFolder());
        item->SenderId = senderId;
        item->SenderNickName = nickName;
        item->SenderActualName = actualName;
        item->SendTime = sendTime;
        TMsgBoxManager *box = FHost.Neighbours.MsgBox;
        if (!Delivered(FHost, TConversationKind::SMS, senderId, item) && box) {
            box->DoBeforeChange();
            box->AddMsgBoxItem(item, true);
            box->DoAfterChange();
        }
        if (TSoundOptions *sound = FHost.Neighbours.Sound)
            sound->PlaySound_Message();
    });
}

// ---- Server history ------------------------------------------------------------

void TChatEvents::OnServer_ReceivedBackupMsgExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedBackupMsgExecute"), [&] {
        const TPush push(doc);
        const qint32 recordCount = push.Int32("recordcount");
        const TMessageFields m(push);
        const quint8 msgType = push.LowByte("msgtype");
        const qint32 receiverId = push.Int32("receiver_userid");
        const qint32 self = FHost.Session.CurrentUserId();
        if (m.SenderId == self || receiverId == self)
            if (IChatHistory *history = FHost.Neighbours.History)
                history->AddMessage(THistoryCopy::Backup,
                                    {.MSGID = m.MsgId,
                                     .MSGTYPE = quint8(msgType == 4 ? 4 : 0),
                                     .MSGLEVEL = quint8(m.MsgLevel != 0 ? 1 : 0),
                                     .CONTENT = m.Content,
                                     .FONT = m.FontString,
                                     .SENDER_USERID = m.SenderId,
                                     .SENDER_NICKNAME = m.SenderNickName,
                                     .SENDER_ACTUALNAME = m.SenderActualName,
                                     .RECEIVER_USERID = receiverId,
                                     .SENDTIME = m.SendTime});
        FHost.State.CountBackup(TBackupCounter::Message, recordCount);
    });
}

void TChatEvents::ReceivedGroupRoomBackupMsg(const TSide &side, const TBTDOC20 &doc)
{
    Guarded(Site(side.BackupMethod), [&] {
        const TPush push(doc);
        const qint32 recordCount = push.Int32("recordcount");
        const qint32 id = push.Int32(side.IdNode);
        const TMessageFields m(push);
        if (IChatHistory *history = FHost.Neighbours.History) {
            TDB_ChatMessage row = ChatRow(m, id);
            row.MSGLEVEL = m.MsgLevel != 0 ? 1 : 0;
            history->AddGroupRoomMessage(side.Kind, THistoryCopy::Backup, row);
        }
        FHost.State.CountBackup(side.Counter, recordCount);
    });
}

void TChatEvents::OnServer_ReceivedGroupBackupMsgExecute(const TBTDOC20 &doc)
{
    ReceivedGroupRoomBackupMsg(Sides().first, doc);
}

void TChatEvents::OnServer_ReceivedRoomBackupMsgExecute(const TBTDOC20 &doc)
{
    ReceivedGroupRoomBackupMsg(Sides().second, doc);
}

void TChatEvents::OnServer_ReceivedBackupSMSExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedBackupSMSExecute"), [&] {
        const TPush push(doc);
        const qint32 recordCount = push.Int32("recordcount");
        const QString msgId = push.Text("msgid");
        const qint32 flag = push.Int32("flag");
        const QString mobile = push.Text("mobile");
        const QString content = push.Content();
        const qint32 userId = push.Int32("userid");
        const qint32 status = push.Int32("status");
        const TDateTime sendTime = push.Time("sendtime");
        if (IChatHistory *history = FHost.Neighbours.History)
            history->AddSMSMsg(THistoryCopy::Backup, {.MSGID = msgId,
                                                      .FLAG = flag,
                                                      .USERID = userId,
                                                      .MOBILE = mobile,
                                                      .CONTENT = content,
                                                      .STATUS = status,
                                                      .SENDTIME = sendTime});
        FHost.State.CountBackup(TBackupCounter::SMS, recordCount);
    });
}

// ---- Presence and objects ----------------------------------------------------

void TChatEvents::OnServer_ReceivedShakeWindowExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedShakeWindowExecute"), [&] {
        if (!FHost.Options.EnableShakeWindow)
            return;
        const TPush push(doc);
        const qint32 senderId = push.Int32("sender_userid");
        const QString nickName = push.Text("sender_nickname");
        const QString actualName = push.Text("sender_actualname");
        TContactManager *contacts = FHost.Neighbours.Contacts;
        if (!contacts)
            return;
        contacts->StrangerNeeded(senderId, QString(), nickName, actualName, true);
        const TContactPtr contact = contacts->FindContact(QString::number(senderId), true);
        if (!contact || contact->NoMessage == 1)
            return;
        FHost.Neighbours.AddRecentContact(senderId);
        if (TSoundOptions *sound = FHost.Neighbours.Sound)
            sound->PlaySound_ShakeWindow();
        Fire(Topics::ReceivedShakeWindow, senderId);
    });
}

void TChatEvents::OnServer_ReceivedWritingStatusExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_ReceivedWritingStatusExecute"), [&] {
        const TPush push(doc);
        const qint32 senderId = push.Int32("sender_userid");
        const bool writing = push.Bool("writing");
        Fire(Topics::ReceivedWritingStatus, senderId, writing ? 1 : 0);
    });
}

void TChatEvents::OnServer_CanDownloadSuperObjectExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TNotifyFromServer.OnServer_CanDownloadSuperObjectExecute"), [&] {
        const TPush push(doc);
        const qint32 from = push.Int32("from");
        const QString msgId = push.Text("msgid");
        const QString code = push.Text("superobjectcode");
        if (TChatManager *chat = FHost.Neighbours.Chat)
            chat->AddSuperObjectDownloadItem(0, from, msgId, code);
    });
}

// ---- The route table -------------------------------------------------------

namespace
{

// clang-format off
const TServerRoute<TChatEvents> RouteRows[]{
    {u"Server:ReceivedMessage", "TNotifyFromServer.OnServer_ReceivedMessageExecute", &TChatEvents::OnServer_ReceivedMessageExecute},
    {u"Server:ReceivedMessageReport", "TNotifyFromServer.OnServer_ReceivedMessageReportExecute", &TChatEvents::OnServer_ReceivedMessageReportExecute},
    {u"Server:MobileReceivedMessageReport", "TNotifyFromServer.OnServer_MobileReceivedMessageReportExecute", &TChatEvents::OnServer_MobileReceivedMessageReportExecute},
    {u"Server:CanDownloadSuperObject", "TNotifyFromServer.OnServer_CanDownloadSuperObjectExecute", &TChatEvents::OnServer_CanDownloadSuperObjectExecute},
    {u"Server:ReceivedShakeWindow", "TNotifyFromServer.OnServer_ReceivedShakeWindowExecute", &TChatEvents::OnServer_ReceivedShakeWindowExecute},
    {u"Server:ReceivedWritingStatus", "TNotifyFromServer.OnServer_ReceivedWritingStatusExecute", &TChatEvents::OnServer_ReceivedWritingStatusExecute},
    {u"Server:ReceivedGroupMessage", "TNotifyFromServer.OnServer_ReceivedGroupMessageExecute", &TChatEvents::OnServer_ReceivedGroupMessageExecute},
    {u"Server:MobileReceivedGroupMessageReport", "TNotifyFromServer.OnServer_MobileReceivedGroupMessageReportExecute", &TChatEvents::OnServer_MobileReceivedGroupMessageReportExecute},
    {u"Server:ReceivedRoomMessage", "TNotifyFromServer.OnServer_ReceivedRoomMessageExecute", &TChatEvents::OnServer_ReceivedRoomMessageExecute},
    {u"Server:MobileReceivedRoomMessageReport", "TNotifyFromServer.OnServer_MobileReceivedRoomMessageReportExecute", &TChatEvents::OnServer_MobileReceivedRoomMessageReportExecute},
    {u"Server:ReceivedSMS", "TNotifyFromServer.OnServer_ReceivedSMSExecute", &TChatEvents::OnServer_ReceivedSMSExecute},
    {u"Server:ReceivedBackupMsg", "TNotifyFromServer.OnServer_ReceivedBackupMsgExecute", &TChatEvents::OnServer_ReceivedBackupMsgExecute},
    {u"Server:ReceivedGroupBackupMsg", "TNotifyFromServer.OnServer_ReceivedGroupBackupMsgExecute", &TChatEvents::OnServer_ReceivedGroupBackupMsgExecute},
    {u"Server:ReceivedRoomBackupMsg", "TNotifyFromServer.OnServer_ReceivedRoomBackupMsgExecute", &TChatEvents::OnServer_ReceivedRoomBackupMsgExecute},
    {u"Server:ReceivedBackupSMS", "TNotifyFromServer.OnServer_ReceivedBackupSMSExecute", &TChatEvents::OnServer_ReceivedBackupSMSExecute},
};
// clang-format on

} // namespace

TServerRoutes<TChatEvents> TChatEvents::Routes()
{
    return RouteRows;
}
