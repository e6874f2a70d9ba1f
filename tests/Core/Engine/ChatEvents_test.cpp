// The pushes about messages over a set of real managers on a recording host:
// incoming one-to-one, group, room and SMS messages with their topics, box
// items, history rows, receipts, automatic replies and sounds; the mobile
// read reports; the server-history batches; shake, writing status and
// object notices.
#include "../Managers/ChatTestHost.h"
#include "DebugOutput.h"
#include "PeerChat.h"
#include "VTCore_ChatEvents.h"
#include "VTCore_CommonTime.h"

#include <gtest/gtest.h>

using namespace ChatTest;
using TestPeer::TPeerChatRouter;
using TestPeer::TPeerChatUser;

namespace
{

// The message events on a test host.
TChatEventHost EventHost(TChatTestHost &host)
{
    return {host, host.Neighbours, host.Options, host.State};
}

constexpr qint32 Ann = 5;      // a contact
constexpr qint32 Quiet = 6;    // a contact with "nomessage" 1
constexpr qint32 Stranger = 7; // no contact yet
constexpr TDateTime SendTimeUtc = 45000.5;

std::unique_ptr<TBTDOC20> Doc(const TestPeer::TPeerMessage &message)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->LoadFromBytes(message.Document);
    return doc;
}

std::unique_ptr<TBTDOC20> Message(qint32 sender, qint16 type, qint16 mobileAck = 0,
                                  const QString &id = "m1")
{
    return Doc(TPeerChatRouter::MakeReceivedMessage({sender, "Nick", "Actual"}, id, type,
                                                    "hello [Msg_Image]p-1.png[/Msg_Image]",
                                                    SendTimeUtc, mobileAck));
}

// A group or room message push.
std::unique_ptr<TBTDOC20> GroupMessage(const QString &name, const QString &idNode, qint32 id,
                                       qint64 sid)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(name);
    TBTNode20 &top = *doc->TopNode();
    if (sid != 0)
        top.AddInt64("sid", sid);
    top.AddInt32(idNode, id);
    top.AddAnsiString("msgid", "g1");
    top.AddInt16("msglevel", 0);
    top.AddWideString("content", "hi all");
    top.AddWideString("fontstring", "font");
    top.AddInt32("sender_userid", Ann);
    top.AddWideString("sender_nickname", "Nick");
    top.AddWideString("sender_actualname", "Actual");
    top.AddDateTime("sendtime", SendTimeUtc);
    return doc;
}

const QStringList ChatTopics{"Client:OnDeliverChatMsg_5",        "Client:OnStartBlinkUserFace",
                             "Client:OnMsgBoxBeforeChange",      "Client:OnMsgBoxAfterChange",
                             "Client:OnMobileReceivedMsgReport", "Client:OnStopBlinkUserFace",
                             "Client:OnDeliverChatMsg_7"};

class ChatEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Host.MakeManagers();
        Host.AddContactGroups();
        Host.AddContact(Ann, "Ann");
        Host.AddContact(Quiet, "Quiet", 1);
        Host.Options.LeaveRelay = Host.Options.BusyRelay = Host.Options.QuietRelay = false;
    }
    std::vector<std::shared_ptr<TBTDOC20>> Replies() const
    {
        std::vector<std::shared_ptr<TBTDOC20>> replies;
        for (const auto &doc : Host.SentNamed("Chat.SendMessage"))
            replies.push_back(doc);
        return replies;
    }

    TChatTestHost Host;
    TChatEvents Events{EventHost(Host)};
};

} // namespace

TEST_F(ChatEventsTest, ReceivedMessageTable)
{
    struct {
        const char *Name;
        qint32 Sender;
        qint16 Type;
        quint8 Status;
        bool Relay;
        qint16 MobileAck;
        bool Window;
        // Expected:
        bool Stored;
        bool Shown;   // hand-over list or message box
        bool Read;    // the box item is already read
        bool Sounded; // message sound asked for
        int Replies;
    } const cases[] = {
        {"auto reply while Leave", Ann, 1, 2, true, 0, false, false, true, false, true, 0},
        {"Busy without relay", Ann, 0, 3, false, 0, false, true, true, false, true, 0},
        {"Busy with relay", Ann, 0, 3, true, 0, false, true, true, false, true, 1},
        {"Quiet with relay", Ann, 0, 4, true, 0, true, true, true, false, true, 1},
        {"read on the mobile", Ann, 0, 1, false, 2, false, true, true, true, false, 0},
        {"nomessage", Quiet, 0, 3, true, 0, false, true, false, false, false, 0},
        {"open window", Ann, 0, 1, false, 0, true, true, true, false, true, 0},
        {"offline-file notice", Ann, 3, 1, false, 0, false, false, true, false, true, 0},
        {"stranger", Stranger, 0, 1, false, 0, false, true, true, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TChatTestHost host;
        host.MakeManagers();
        host.AddContactGroups();
        host.AddContact(Ann, "Ann");
        host.AddContact(Quiet, "Quiet", 1);
        host.LoginStatus = c.Status;
        host.Options.LeaveRelay = host.Options.BusyRelay = host.Options.QuietRelay = c.Relay;
        const QString id = QString::number(c.Sender);
        TTopicRecorder topics({"Client:OnDeliverChatMsg_" + id, "Client:OnStartBlinkUserFace"});
        topics.Listen("Client:OnQueryChatForm_" + id, c.Window ? 1 : 0);
        TChatEvents(EventHost(host))
            .OnServer_ReceivedMessageExecute(*Message(c.Sender, c.Type, c.MobileAck));

        // The receipt always.
        const auto receipts = host.SentNamed("Chat.ReportMessage");
        ASSERT_EQ(receipts.size(), 1u);
        EXPECT_EQ(receipts[0]->ReadInt32("userid"), c.Sender);
        EXPECT_EQ(receipts[0]->ReadInt32("msgack"), 1);
        EXPECT_NEAR(receipts[0]->ReadDateTime("sendtime"), SendTimeUtc, 1e-9);

        ASSERT_EQ(host.HistoryRows.Rows.size(), c.Stored ? 1u : 0u);
        if (c.Stored) {
            const THistoryRow &row = host.HistoryRows.Rows[0];
            EXPECT_EQ(row.Message.SENDER_USERID, c.Sender);
            EXPECT_EQ(row.Message.RECEIVER_USERID, host.UserId);
            EXPECT_EQ(row.Message.SENDER_ACTUALNAME, "Actual");
            EXPECT_NEAR(row.Message.SENDTIME, UTCToLocal(SendTimeUtc), 1e-9);
        }
        const bool handedOver = !host.MsgBox->HandOverList().empty();
        const bool boxed = !host.MsgBox->UnReadList().empty();
        EXPECT_EQ(handedOver || boxed, c.Shown);
        EXPECT_EQ(handedOver, c.Shown && c.Window);
        if (boxed) {
            const auto &item = static_cast<TMsgBoxItem_ChatMsg &>(*host.MsgBox->UnReadList()[0]);
            EXPECT_EQ(item.ReadFlag, c.Read);
            EXPECT_EQ(item.MsgType, c.Type);
            EXPECT_EQ(item.ObjectsText, "[Msg_Image]p-1.png[/Msg_Image]|" + host.UserRootPath +
                                            "ChatFiles/p-1.png\n");
            EXPECT_EQ(host.MsgBox->DisplayItems().empty(), c.Read);
        }
        const bool blinked = topics.Topics().contains("Client:OnStartBlinkUserFace");
        EXPECT_EQ(blinked, boxed && !c.Read);
        EXPECT_EQ(topics.Topics().contains("Client:OnDeliverChatMsg_" + id), handedOver);
        EXPECT_EQ(host.Sound->SoundRequests().size(), c.Sounded ? 1 : 0);
        EXPECT_EQ(host.Recent.size(), (c.Shown ? 1 : 0) + c.Replies); // a reply adds it again

        const auto replies = host.SentNamed("Chat.SendMessage");
        ASSERT_EQ(int(replies.size()), c.Replies);
        if (c.Replies) {
            EXPECT_EQ(replies[0]->ReadInt32("msgtype"), 1);
            EXPECT_EQ(replies[0]->ReadInt32("userid"), c.Sender);
            EXPECT_EQ(replies[0]->ReadString("content"),
                      c.Status == 3 ? host.Options.BusyText : host.Options.QuietText);
            EXPECT_NE(replies[0]->ReadString("msgid"), "m1");
        }
    }
}

TEST_F(ChatEventsTest, EveryIncomingMessageGetsItsOwnReply)
{
    Host.LoginStatus = 3;
    Host.Options.BusyRelay = true;
    for (const char *id : {"a", "b", "c"})
        Events.OnServer_ReceivedMessageExecute(*Message(Ann, 0, 0, id));
    EXPECT_EQ(Replies().size(), 3u);
}

TEST_F(ChatEventsTest, AMessageWhoseSenderCannotBeAContactIsStillKept)
{
    // No strangers group: the sender cannot be added, but the receipt told
    // him the message arrived.
    TChatTestHost host;
    host.MakeManagers();
    host.Contacts->PutContactGroup(0, [](TContactGroup &) {});
    DebugOutput::Capture capture;
    TChatEvents(EventHost(host)).OnServer_ReceivedMessageExecute(*Message(Stranger, 0));
    EXPECT_EQ(host.SentNamed("Chat.ReportMessage").size(), 1u);
    ASSERT_EQ(host.HistoryRows.Rows.size(), 1u);
    EXPECT_EQ(host.HistoryRows.Rows[0].Message.SENDER_NICKNAME, "Nick");
    EXPECT_TRUE(host.MsgBox->UnReadList().empty());
}

TEST_F(ChatEventsTest, AMissingNodeEndsTheHandlerWithAReport)
{
    auto doc = Message(Ann, 0);
    doc->Nodes().Remove(doc->FindNodeByPath("content"));
    DebugOutput::Capture capture;
    Events.OnServer_ReceivedMessageExecute(*doc);
    EXPECT_TRUE(capture.Contains("TNotifyFromServer.OnServer_ReceivedMessageExecute"));
    EXPECT_TRUE(Host.Sent.empty());
}

TEST_F(ChatEventsTest, ReceiptsAndMobileReadReports)
{
    Host.Chat->SendMessage(Ann, "sent", 0, 0, "x", "", "", 45000);
    ASSERT_EQ(Host.Chat->StoredMessageCount(), 1);
    auto report = std::make_unique<TBTDOC20>();
    report->SetName("Server:ReceivedMessageReport");
    report->TopNode()->AddInt32("userid", Ann);
    report->TopNode()->AddAnsiString("msgid", "sent");
    Events.OnServer_ReceivedMessageReportExecute(*report);
    EXPECT_EQ(Host.Chat->StoredMessageCount(), 0);

    // Read on the mobile: the open window is told; else the box items are
    // marked read.
    Events.OnServer_ReceivedMessageExecute(*Message(Ann, 0));
    ASSERT_EQ(Host.MsgBox->GetFirstUnReadMsgBoxItem(false), Host.MsgBox->UnReadList()[0]);
    report->SetName("Server:MobileReceivedMessageReport");
    TTopicRecorder topics(ChatTopics);
    Events.OnServer_MobileReceivedMessageReportExecute(*report);
    EXPECT_EQ(Host.MsgBox->GetFirstUnReadMsgBoxItem(false), nullptr);
    EXPECT_TRUE(topics.Topics().contains("Client:OnStopBlinkUserFace"));
    topics.Hits.clear();
    topics.Listen("Client:OnQueryChatForm_5", 1);
    Events.OnServer_MobileReceivedMessageReportExecute(*report);
    EXPECT_EQ(topics.Hits.back(), (TTopicRecorder::THit{"Client:OnMobileReceivedMsgReport", 5, 0}));
}

TEST_F(ChatEventsTest, GroupMessageByHintSidAndWindow)
{
    struct {
        quint8 Hint;
        bool New;
        bool Window;
        QStringList Topics; // besides the query
        bool HandedOver;
        bool Boxed;
        bool Read;
        int UnRead;
        bool Sounded;
    } const cases[] = {
        {0, true, true, {"Client:OnDeliverGroupChatMsg_7"}, true, false, false, 0, true},
        {0, true, false, {"Client:OnOpenGroupChatForm"}, true, false, false, 0, true},
        {0, false, false, {}, true, false, true, 0, false},
        {1, true, true, {"Client:OnDeliverGroupChatMsg_7"}, true, false, false, 0, true},
        {1, true, false, {"Client:OnStartBlinkGroup"}, false, true, false, 1, true},
        {1, false, false, {}, false, true, true, 0, false},
        {2, true, true, {"Client:OnDeliverGroupChatMsg_7"}, true, false, false, 0, false},
        {2, true, false, {"Client:OnUpdateGroupUnReadMsgNum"}, false, true, false, 1, false},
        {2, false, false, {}, false, true, true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hint " << int(c.Hint) << " new " << c.New << " window " << c.Window);
        TChatTestHost host;
        host.MakeManagers();
        const auto group = host.AddGroup(7, "Team", c.Hint, 0x100000000LL);
        TTopicRecorder topics({"Client:OnDeliverGroupChatMsg_7", "Client:OnOpenGroupChatForm",
                               "Client:OnStartBlinkGroup", "Client:OnUpdateGroupUnReadMsgNum"});
        topics.Listen("Client:OnQueryGroupChatForm_7", c.Window ? 1 : 0);
        // Above and below the last read sid, compared as 64-bit numbers.
        TChatEvents(EventHost(host))
            .OnServer_ReceivedGroupMessageExecute(
                *GroupMessage("Server:ReceivedGroupMessage", "groupid", 7,
                              c.New ? 0x100000001LL : 0x0FFFFFFFFLL));

        ASSERT_EQ(host.SentNamed("GroupChat.ReportGroupMessage").size(), 1u);
        ASSERT_EQ(host.HistoryRows.Rows.size(), 1u);
        EXPECT_EQ(host.HistoryRows.Rows[0].Table, "group");
        EXPECT_EQ(host.HistoryRows.Rows[0].Chat.CHATID, 7);
        EXPECT_EQ(host.HistoryRows.Rows[0].Chat.SENDER_NICKNAME, "Nick");
        EXPECT_EQ(host.Recent, QStringList{"2:7"});
        QStringList expected{"Client:OnQueryGroupChatForm_7"};
        expected += c.Topics;
        EXPECT_EQ(topics.Topics(), expected);
        if (!c.Topics.isEmpty() && c.Topics[0] != "Client:OnDeliverGroupChatMsg_7") {
            EXPECT_EQ(topics.Hits.back().Data, 7);
        }
        EXPECT_EQ(!host.MsgBox->HandOverList().empty(), c.HandedOver);
        EXPECT_EQ(!host.MsgBox->UnReadList().empty(), c.Boxed);
        const auto &items = c.Boxed ? host.MsgBox->UnReadList() : host.MsgBox->HandOverList();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->ReadFlag, c.Read);
        EXPECT_EQ(items[0]->NotifyFlag, c.Hint != 2);
        EXPECT_EQ(static_cast<TMsgBoxItem_GroupChatMsg &>(*items[0]).GroupName, "Team");
        EXPECT_EQ(group->UnReadMsgNum, c.UnRead);
        EXPECT_EQ(host.Sound->SoundRequests().size(), c.Sounded ? 1 : 0);
    }
}

TEST_F(ChatEventsTest, RoomTwinAndUnknownGroups)
{
    Host.AddRoom(8, "Room", 1);
    TTopicRecorder topics({"Client:OnStartBlinkRoom"});
    Events.OnServer_ReceivedRoomMessageExecute(
        *GroupMessage("Server:ReceivedRoomMessage", "roomid", 8, 0));
    EXPECT_EQ(Host.SentNamed("RoomChat.ReportRoomMessage").size(), 1u);
    EXPECT_EQ(Host.HistoryRows.Rows.at(0).Table, "room");
    EXPECT_EQ(topics.Topics(), QStringList{"Client:OnStartBlinkRoom"});
    EXPECT_EQ(Host.MsgBox->UnReadList().at(0)->Kind, mbkRoomChatMsg);
    EXPECT_EQ(Host.Sound->SoundRequests().size(), 1);

    // A group the user does not hold: only the receipt.
    Events.OnServer_ReceivedGroupMessageExecute(
        *GroupMessage("Server:ReceivedGroupMessage", "groupid", 99, 0));
    EXPECT_EQ(Host.SentNamed("GroupChat.ReportGroupMessage").size(), 1u);
    EXPECT_EQ(Host.HistoryRows.Rows.size(), 1u);

    // Read on the mobile without a window: items read, counter reset.
    const auto room = Host.Rooms->FindRoom(8, true);
    ASSERT_EQ(room->UnReadMsgNum, 1);
    auto report = std::make_unique<TBTDOC20>();
    report->SetName("Server:MobileReceivedRoomMessageReport");
    report->TopNode()->AddInt32("roomid", 8);
    TTopicRecorder resets({"Client:OnUpdateRoomUnReadMsgNum", "Client:OnStopBlinkRoom"});
    Events.OnServer_MobileReceivedRoomMessageReportExecute(*report);
    EXPECT_EQ(room->UnReadMsgNum, 0);
    EXPECT_TRUE(Host.MsgBox->UnReadList().at(0)->ReadFlag);
    EXPECT_EQ(resets.Topics(),
              (QStringList{"Client:OnStopBlinkRoom", "Client:OnUpdateRoomUnReadMsgNum"}));
}

TEST_F(ChatEventsTest, SMSFromABareNumberAndFromAUser)
{
    TTopicRecorder topics({"Client:OnQuerySMSChatForm_0"});
    Events.OnServer_ReceivedSMSExecute(*Doc(
        TPeerChatRouter::MakeReceivedSMS({0, "", ""}, "s1", "13800000000", "hi", SendTimeUtc)));
    ASSERT_EQ(Host.HistoryRows.Rows.size(), 1u);
    const THistoryRow &row = Host.HistoryRows.Rows[0];
    EXPECT_EQ(row.Table, "sms");
    EXPECT_EQ(row.SMS.USERID, 0);
    EXPECT_EQ(row.SMS.FLAG, 1);
    EXPECT_EQ(row.SMS.MOBILE, "13800000000");
    EXPECT_EQ(Host.ExMobiles, QStringList{"13800000000"});
    EXPECT_EQ(topics.Topics(), QStringList{"Client:OnQuerySMSChatForm_0"});
    const auto &item = static_cast<TMsgBoxItem_SMSChatMsg &>(*Host.MsgBox->UnReadList().at(0));
    EXPECT_EQ(item.FontString, "\"Tahoma\", 9, [], [000000]");
    EXPECT_EQ(item.MsgType, 2);
    EXPECT_EQ(Host.MsgBox->DisplayItems().at(0)->Caption, u"手机短信"_qs);
    EXPECT_EQ(Host.Sound->SoundRequests().size(), 1);

    // From a user with an open SMS window: handed over.
    topics.Listen("Client:OnQuerySMSChatForm_5", 1);
    topics.Listen("Client:OnDeliverSMSChatMsg_5");
    Events.OnServer_ReceivedSMSExecute(*Doc(TPeerChatRouter::MakeReceivedSMS(
        {Ann, "Ann", ""}, "s2", "13900000000", "yo", SendTimeUtc)));
    EXPECT_EQ(Host.MsgBox->HandOverList().size(), 1u);
    EXPECT_EQ(topics.Topics().back(), "Client:OnDeliverSMSChatMsg_5");
    EXPECT_EQ(Host.ExMobiles.size(), 1);

    // A contact with "nomessage": stored only.
    Events.OnServer_ReceivedSMSExecute(*Doc(TPeerChatRouter::MakeReceivedSMS(
        {Quiet, "Q", ""}, "s3", "13700000000", "shh", SendTimeUtc)));
    EXPECT_EQ(Host.HistoryRows.Rows.size(), 3u);
    EXPECT_EQ(Host.MsgBox->UnReadList().size(), 1u);
}

TEST_F(ChatEventsTest, BackupBatchesCountToTheirRecordCount)
{
    auto backup = [&](qint32 sender, qint32 receiver, qint16 type, qint16 level) {
        auto doc = std::make_unique<TBTDOC20>();
        doc->SetName("Server:ReceivedBackupMsg");
        TBTNode20 &top = *doc->TopNode();
        top.AddInt32("recordcount", 3);
        top.AddAnsiString("msgid", "b");
        top.AddInt16("msgtype", type);
        top.AddInt16("msglevel", level);
        top.AddWideString("content", "old");
        top.AddWideString("fontstring", "f");
        top.AddInt32("sender_userid", sender);
        top.AddWideString("sender_nickname", "n");
        top.AddWideString("sender_actualname", "a");
        top.AddInt32("receiver_userid", receiver);
        top.AddDateTime("sendtime", SendTimeUtc);
        return doc;
    };
    const auto count = [&] { return Host.State.BackupCount(TBackupCounter::Message); };
    Events.OnServer_ReceivedBackupMsgExecute(*backup(Host.UserId, Ann, 4, 7));
    EXPECT_EQ(count(), 1);
    Events.OnServer_ReceivedBackupMsgExecute(*backup(Ann, Quiet, 0, 0)); // not ours
    EXPECT_EQ(count(), 2);
    auto broken = backup(Ann, Host.UserId, 2, 0);
    broken->Nodes().Remove(broken->FindNodeByPath("content"));
    Events.OnServer_ReceivedBackupMsgExecute(*broken); // reported, not counted
    EXPECT_EQ(count(), 2);
    Events.OnServer_ReceivedBackupMsgExecute(*backup(Ann, Host.UserId, 2, 0));
    EXPECT_EQ(count(), 0);
    const auto &rows = Host.HistoryRows.Rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Table, "backup.message");
    EXPECT_EQ(rows[0].Message.MSGTYPE, 4);
    EXPECT_EQ(rows[0].Message.MSGLEVEL, 1);
    EXPECT_EQ(rows[1].Message.MSGTYPE, 0);

    // The group twin and the SMS batch count on their own counters.
    auto group = GroupMessage("Server:ReceivedGroupBackupMsg", "groupid", 7, 0);
    group->TopNode()->AddInt32("recordcount", 1);
    Events.OnServer_ReceivedGroupBackupMsgExecute(*group);
    EXPECT_EQ(Host.HistoryRows.Rows.back().Table, "backup.group");
    EXPECT_EQ(Host.State.BackupCount(TBackupCounter::GroupMessage), 0);
    auto sms = std::make_unique<TBTDOC20>();
    sms->SetName("Server:ReceivedBackupSMS");
    for (const char *n : {"recordcount", "flag", "userid", "status"})
        sms->TopNode()->AddInt32(n, 2);
    for (const char *n : {"msgid", "mobile", "content"})
        sms->TopNode()->AddWideString(n, "x");
    sms->TopNode()->AddDateTime("sendtime", SendTimeUtc);
    Events.OnServer_ReceivedBackupSMSExecute(*sms);
    EXPECT_EQ(Host.State.BackupCount(TBackupCounter::SMS), 1);
    EXPECT_EQ(Host.HistoryRows.Rows.back().Table, "backup.sms");
}

TEST_F(ChatEventsTest, ShakeWritingStatusAndObjectNotices)
{
    auto shake = std::make_unique<TBTDOC20>();
    shake->SetName("Server:ReceivedShakeWindow");
    shake->TopNode()->AddInt32("sender_userid", Ann);
    shake->TopNode()->AddWideString("sender_nickname", "Ann");
    shake->TopNode()->AddWideString("sender_actualname", "");
    TTopicRecorder topics({"Client:OnReceivedShakeWindow", "Client:OnReceivedWritingStatus"});
    Host.Options.EnableShakeWindow = false;
    Events.OnServer_ReceivedShakeWindowExecute(*shake);
    EXPECT_TRUE(topics.Hits.empty());
    Host.Options.EnableShakeWindow = true;
    Events.OnServer_ReceivedShakeWindowExecute(*shake);
    EXPECT_EQ(topics.Hits,
              (std::vector<TTopicRecorder::THit>{{"Client:OnReceivedShakeWindow", Ann, 0}}));
    EXPECT_EQ(Host.Recent, QStringList{"1:5"});

    auto writing = std::make_unique<TBTDOC20>();
    writing->SetName("Server:ReceivedWritingStatus");
    writing->TopNode()->AddInt32("sender_userid", Ann);
    writing->TopNode()->AddBool32("writing", true);
    Events.OnServer_ReceivedWritingStatusExecute(*writing);
    EXPECT_EQ(topics.Hits.back(), (TTopicRecorder::THit{"Client:OnReceivedWritingStatus", Ann, 1}));

    Host.Chat->DownloadThread().Terminate();
    auto notice = std::make_unique<TBTDOC20>();
    notice->SetName("Server:CanDownloadSuperObject");
    notice->TopNode()->AddInt32("from", Ann);
    notice->TopNode()->AddAnsiString("msgid", "m");
    notice->TopNode()->AddWideString("superobjectcode", "[Msg_Image]a-1.png[/Msg_Image]");
    Events.OnServer_CanDownloadSuperObjectExecute(*notice);
    notice->TopNode()->ChildNodes().Remove(notice->FindNodeByPath("superobjectcode"));
    notice->TopNode()->AddWideString("superobjectcode", "[Msg_Image]../evil.png[/Msg_Image]");
    Events.OnServer_CanDownloadSuperObjectExecute(*notice);
    EXPECT_EQ(Host.Chat->DownloadThread().Pending(), 1);
}
