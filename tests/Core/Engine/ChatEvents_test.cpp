// The pushes about messages over a set of real managers on a recording host:
// incoming one-to-one, group, room and SMS messages with their topics, box
// items, history rows, receipts, automatic replies and sounds, and what the
// open windows (a fake of the conversation sinks) are handed; the mobile
// read reports; the server-history batches; shake, writing status and
// object notices.
#include "../Managers/ChatTestHost.h"
#include "../Managers/ConversationSinksFake.h"
#include "DateTime.h"
#include "DebugOutput.h"
#include "PeerChat.h"
#include "VTCore_ChatEvents.h"
#include "VTCore_CommonTime.h"

#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>

using namespace ChatTest;
using TestPeer::TPeerChatRouter;
using TestPeer::TPeerChatUser;

namespace
{

// The message events on a test host, with the open windows of sinks (none
// when null).
TChatEventHost EventHost(TChatTestHost &host, IConversationSinks *sinks = nullptr)
{
    return {host, host.Neighbours, host.Options, host.State, sinks};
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

const QStringList ChatTopics{"Client:OnStartBlinkUserFace", "Client:OnMsgBoxBeforeChange",
                             "Client:OnMsgBoxAfterChange", "Client:OnMobileReceivedMsgReport",
                             "Client:OnStopBlinkUserFace"};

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
    TFakeConversationSinks Sinks;
    TChatEvents Events{EventHost(Host, &Sinks)};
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
        bool Shown;   // taken by the window or put in the message box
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
        TTopicRecorder topics({"Client:OnStartBlinkUserFace"});
        TFakeConversationSinks sinks;
        if (c.Window)
            sinks.Open.insert({TConversationKind::Chat, c.Sender});
        TChatEvents(EventHost(host, &sinks))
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
        // Offered to the windows exactly when it is shown.
        ASSERT_EQ(sinks.Deliveries.size(), c.Shown ? 1u : 0u);
        const bool taken = c.Shown && sinks.Deliveries[0].Taken;
        const bool boxed = !host.MsgBox->UnReadList().empty();
        EXPECT_EQ(taken || boxed, c.Shown);
        EXPECT_EQ(taken, c.Shown && c.Window);
        EXPECT_TRUE(host.MsgBox->HandOverList().empty());
        if (c.Shown) {
            const auto &offered = sinks.Deliveries[0];
            EXPECT_EQ(offered.Kind, TConversationKind::Chat);
            EXPECT_EQ(offered.Id, c.Sender);
            EXPECT_EQ(offered.Item->Kind, mbkChatMsg);
            EXPECT_EQ(offered.Item->MsgId, "m1");
            EXPECT_EQ(offered.Item->SenderId, c.Sender);
        }
        if (boxed) {
            EXPECT_EQ(host.MsgBox->UnReadList()[0], sinks.Deliveries[0].Item);
            const auto &item = static_cast<TMsgBoxItem_ChatMsg &>(*host.MsgBox->UnReadList()[0]);
            EXPECT_EQ(item.ReadFlag, c.Read);
            EXPECT_EQ(item.MsgType, c.Type);
            EXPECT_EQ(item.ObjectsText, "[Msg_Image]p-1.png[/Msg_Image]|" + host.UserRootPath +
                                            "ChatFiles/p-1.png\n");
            EXPECT_EQ(host.MsgBox->DisplayItems().empty(), c.Read);
        }
        const bool blinked = topics.Topics().contains("Client:OnStartBlinkUserFace");
        EXPECT_EQ(blinked, boxed && !c.Read);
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

// A receipt tells the sender the message is kept: it leaves once the
// history has committed the message's row, not before; a message that is
// not kept (a notice, a group the user does not hold) is answered at once.
TEST_F(ChatEventsTest, AReceiptWaitsForTheHistorysCommit)
{
    Host.AddGroup(7, "Team", 1, 0);
    Host.AddRoom(8, "Room", 1);
    struct {
        const char *Name;
        std::function<void()> Receive;
        const char *Receipt;
        bool Stored;
    } const cases[] = {
        {"message", [&] { Events.OnServer_ReceivedMessageExecute(*Message(Ann, 0)); },
         "Chat.ReportMessage", true},
        {"notice", [&] { Events.OnServer_ReceivedMessageExecute(*Message(Ann, 3)); },
         "Chat.ReportMessage", false},
        {"group",
         [&] {
             Events.OnServer_ReceivedGroupMessageExecute(
                 *GroupMessage("Server:ReceivedGroupMessage", "groupid", 7, 0));
         },
         "GroupChat.ReportGroupMessage", true},
        {"room",
         [&] {
             Events.OnServer_ReceivedRoomMessageExecute(
                 *GroupMessage("Server:ReceivedRoomMessage", "roomid", 8, 0));
         },
         "RoomChat.ReportRoomMessage", true},
        {"group not held",
         [&] {
             Events.OnServer_ReceivedGroupMessageExecute(
                 *GroupMessage("Server:ReceivedGroupMessage", "groupid", 99, 0));
         },
         "GroupChat.ReportGroupMessage", false},
    };
    Host.HistoryRows.HoldCommits = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const size_t before = Host.SentNamed(c.Receipt).size();
        const size_t rows = Host.HistoryRows.Rows.size();
        c.Receive();
        EXPECT_EQ(Host.HistoryRows.Rows.size(), rows + (c.Stored ? 1 : 0));
        EXPECT_EQ(Host.SentNamed(c.Receipt).size(), before + (c.Stored ? 0 : 1));
        Host.HistoryRows.Commit();
        EXPECT_EQ(Host.SentNamed(c.Receipt).size(), before + 1);
    }
    // A read report made meanwhile (an open window's) follows the receipt.
    struct {
        const char *Name;
        std::function<void()> ReceiveAndRead;
        const char *Report;
    } const reads[] = {
        {"message",
         [&] {
             Events.OnServer_ReceivedMessageExecute(*Message(Ann, 0, 0, "read"));
             Host.Chat->ReportMessage(Ann, "read", 2, SendTimeUtc);
         },
         "Chat.ReportMessage"},
        {"group",
         [&] {
             Events.OnServer_ReceivedGroupMessageExecute(
                 *GroupMessage("Server:ReceivedGroupMessage", "groupid", 7, 0));
             Host.Chat->ReportGroupMessage(Ann, 7, "g1", 2);
         },
         "GroupChat.ReportGroupMessage"},
        {"room",
         [&] {
             Events.OnServer_ReceivedRoomMessageExecute(
                 *GroupMessage("Server:ReceivedRoomMessage", "roomid", 8, 0));
             Host.Chat->ReportRoomMessage(Ann, 8, "g1", 2);
         },
         "RoomChat.ReportRoomMessage"},
    };
    for (const auto &c : reads) {
        SCOPED_TRACE(c.Name);
        const size_t waiting = Host.SentNamed(c.Report).size();
        c.ReceiveAndRead();
        EXPECT_EQ(Host.SentNamed(c.Report).size(), waiting);
        Host.HistoryRows.Commit();
        const auto reports = Host.SentNamed(c.Report);
        ASSERT_EQ(reports.size(), waiting + 2);
        EXPECT_EQ(reports[waiting]->ReadInt32("msgack"), 1);
        EXPECT_EQ(reports[waiting + 1]->ReadInt32("msgack"), 2);
    }
    // A step the chat manager outlives no longer sends anything.
    Events.OnServer_ReceivedMessageExecute(*Message(Ann, 0, 0, "late"));
    Host.Neighbours.Chat = nullptr;
    const size_t sent = Host.SentNamed("Chat.ReportMessage").size();
    Host.Chat.reset();
    Host.HistoryRows.Commit();
    EXPECT_EQ(Host.SentNamed("Chat.ReportMessage").size(), sent);
}

TEST_F(ChatEventsTest, EveryIncomingMessageGetsItsOwnReply)
{
    Host.LoginStatus = 3;
    Host.Options.BusyRelay = true;
    for (const char *id : {"a", "b", "c"})
        Events.OnServer_ReceivedMessageExecute(*Message(Ann, 0, 0, id));
    EXPECT_EQ(Replies().size(), 3u);
}

// The receipt gives the send time back as the server sent it, also in the
// hour that the clocks of the local zone go through twice.
TEST_F(ChatEventsTest, TheReceiptEchoesTheSendTimeInTheRepeatedHour)
{
    const QByteArray saved = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    std::vector<TDateTime> sent;
    for (const QTime utc : {QTime(0, 30), QTime(1, 30)}) {
        sent.push_back(DateTime::FromQDateTime(QDateTime(QDate(2024, 10, 27), utc, Qt::UTC)));
        Events.OnServer_ReceivedMessageExecute(*Doc(TPeerChatRouter::MakeReceivedMessage(
            {Ann, "Nick", "Actual"}, utc.toString(), 0, "hi", sent.back(), 0)));
    }
    if (hadTz)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
    const auto receipts = Host.SentNamed("Chat.ReportMessage");
    ASSERT_EQ(receipts.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(receipts[i]->ReadDateTime("sendtime"), sent[i], 1e-9) << i;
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
    Sinks.Open.insert({TConversationKind::Chat, Ann});
    Events.OnServer_MobileReceivedMessageReportExecute(*report);
    EXPECT_EQ(topics.Hits,
              (std::vector<TTopicRecorder::THit>{{"Client:OnMobileReceivedMsgReport", Ann, 0}}));
}

TEST_F(ChatEventsTest, GroupMessageByHintSidAndWindow)
{
    struct {
        quint8 Hint;
        bool New;
        bool Window;
        QStringList Topics;
        bool Taken;      // by the open window
        bool HandedOver; // waits for the window it opens
        bool Boxed;
        bool Read;
        int UnRead;
        bool Sounded;
    } const cases[] = {
        {0, true, true, {}, true, false, false, false, 0, true},
        {0, true, false, {"Client:OnOpenGroupChatForm"}, false, true, false, false, 0, true},
        {0, false, false, {}, false, true, false, true, 0, false},
        {1, true, true, {}, true, false, false, false, 0, true},
        {1, true, false, {"Client:OnStartBlinkGroup"}, false, false, true, false, 1, true},
        {1, false, false, {}, false, false, true, true, 0, false},
        {2, true, true, {}, true, false, false, false, 0, false},
        {2, true, false, {"Client:OnUpdateGroupUnReadMsgNum"}, false, false, true, false, 1, false},
        {2, false, false, {}, false, false, true, true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hint " << int(c.Hint) << " new " << c.New << " window " << c.Window);
        TChatTestHost host;
        host.MakeManagers();
        const auto group = host.AddGroup(7, "Team", c.Hint, 0x100000000LL);
        TTopicRecorder topics({"Client:OnOpenGroupChatForm", "Client:OnStartBlinkGroup",
                               "Client:OnUpdateGroupUnReadMsgNum"});
        TFakeConversationSinks sinks;
        if (c.Window)
            sinks.Open.insert({TConversationKind::Group, 7});
        // Above and below the last read sid, compared as 64-bit numbers.
        TChatEvents(EventHost(host, &sinks))
            .OnServer_ReceivedGroupMessageExecute(
                *GroupMessage("Server:ReceivedGroupMessage", "groupid", 7,
                              c.New ? 0x100000001LL : 0x0FFFFFFFFLL));

        ASSERT_EQ(host.SentNamed("GroupChat.ReportGroupMessage").size(), 1u);
        ASSERT_EQ(host.HistoryRows.Rows.size(), 1u);
        EXPECT_EQ(host.HistoryRows.Rows[0].Table, "group");
        EXPECT_EQ(host.HistoryRows.Rows[0].Chat.CHATID, 7);
        EXPECT_EQ(host.HistoryRows.Rows[0].Chat.SENDER_NICKNAME, "Nick");
        EXPECT_EQ(host.Recent, QStringList{"2:7"});
        EXPECT_EQ(topics.Topics(), c.Topics);
        if (!c.Topics.isEmpty()) {
            EXPECT_EQ(topics.Hits.back().Data, 7);
        }
        ASSERT_EQ(sinks.Deliveries.size(), 1u);
        const auto &offered = sinks.Deliveries[0];
        EXPECT_EQ(offered.Kind, TConversationKind::Group);
        EXPECT_EQ(offered.Id, 7);
        EXPECT_EQ(offered.Taken, c.Taken);
        EXPECT_EQ(!host.MsgBox->HandOverList().empty(), c.HandedOver);
        EXPECT_EQ(!host.MsgBox->UnReadList().empty(), c.Boxed);
        if (c.HandedOver) {
            EXPECT_EQ(host.MsgBox->HandOverList().at(0), offered.Item);
        }
        if (c.Boxed) {
            EXPECT_EQ(host.MsgBox->UnReadList().at(0), offered.Item);
        }
        EXPECT_EQ(offered.Item->ReadFlag, c.Read);
        EXPECT_EQ(offered.Item->NotifyFlag, c.Hint != 2);
        EXPECT_EQ(static_cast<TMsgBoxItem_GroupChatMsg &>(*offered.Item).GroupName, "Team");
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

    // A hint setting the client does not know: stored, neither offered nor
    // boxed.
    Host.AddRoom(9, "Odd", 3);
    Events.OnServer_ReceivedRoomMessageExecute(
        *GroupMessage("Server:ReceivedRoomMessage", "roomid", 9, 0));
    EXPECT_EQ(Host.HistoryRows.Rows.size(), 2u);
    EXPECT_EQ(Host.MsgBox->UnReadList().size(), 1u);
    EXPECT_EQ(topics.Topics(), QStringList{"Client:OnStartBlinkRoom"});
    ASSERT_EQ(Sinks.Deliveries.size(), 1u);
    EXPECT_EQ(Sinks.Deliveries[0].Id, 8);

    // A group the user does not hold: only the receipt.
    Events.OnServer_ReceivedGroupMessageExecute(
        *GroupMessage("Server:ReceivedGroupMessage", "groupid", 99, 0));
    EXPECT_EQ(Host.SentNamed("GroupChat.ReportGroupMessage").size(), 1u);
    EXPECT_EQ(Host.HistoryRows.Rows.size(), 2u);
    EXPECT_EQ(Sinks.Deliveries.size(), 1u);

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
    Events.OnServer_ReceivedSMSExecute(*Doc(
        TPeerChatRouter::MakeReceivedSMS({0, "", ""}, "s1", "13800000000", "hi", SendTimeUtc)));
    ASSERT_EQ(Host.HistoryRows.Rows.size(), 1u);
    const THistoryRow &row = Host.HistoryRows.Rows[0];
    EXPECT_EQ(row.Table, "sms");
    EXPECT_EQ(row.SMS.USERID, 0);
    EXPECT_EQ(row.SMS.FLAG, 1);
    EXPECT_EQ(row.SMS.MOBILE, "13800000000");
    EXPECT_EQ(Host.ExMobiles, QStringList{"13800000000"});
    // Offered to the SMS window of bare numbers (user id 0), which is closed.
    ASSERT_EQ(Sinks.Deliveries.size(), 1u);
    EXPECT_EQ(Sinks.Deliveries[0].Kind, TConversationKind::SMS);
    EXPECT_EQ(Sinks.Deliveries[0].Id, 0);
    EXPECT_EQ(Sinks.Deliveries[0].Item, Host.MsgBox->UnReadList().at(0));
    const auto &item = static_cast<TMsgBoxItem_SMSChatMsg &>(*Host.MsgBox->UnReadList().at(0));
    EXPECT_EQ(item.FontString, "\"Tahoma\", 9, [], [000000]");
    EXPECT_EQ(item.MsgType, 2);
    EXPECT_EQ(Host.MsgBox->DisplayItems().at(0)->Caption, u"手机短信"_qs);
    EXPECT_EQ(Host.Sound->SoundRequests().size(), 1);

    // From a user with an open SMS window: taken by it.
    Sinks.Open.insert({TConversationKind::SMS, Ann});
    Events.OnServer_ReceivedSMSExecute(*Doc(TPeerChatRouter::MakeReceivedSMS(
        {Ann, "Ann", ""}, "s2", "13900000000", "yo", SendTimeUtc)));
    ASSERT_EQ(Sinks.Deliveries.size(), 2u);
    EXPECT_TRUE(Sinks.Deliveries[1].Taken);
    EXPECT_EQ(Sinks.Deliveries[1].Id, Ann);
    EXPECT_EQ(static_cast<TMsgBoxItem_SMSChatMsg &>(*Sinks.Deliveries[1].Item).Mobile,
              "13900000000");
    EXPECT_EQ(Host.MsgBox->UnReadList().size(), 1u);
    EXPECT_TRUE(Host.MsgBox->HandOverList().empty());
    EXPECT_EQ(Host.ExMobiles.size(), 1);

    // A contact with "nomessage": stored only.
    Events.OnServer_ReceivedSMSExecute(*Doc(TPeerChatRouter::MakeReceivedSMS(
        {Quiet, "Q", ""}, "s3", "13700000000", "shh", SendTimeUtc)));
    EXPECT_EQ(Host.HistoryRows.Rows.size(), 3u);
    EXPECT_EQ(Host.MsgBox->UnReadList().size(), 1u);
    EXPECT_EQ(Sinks.Deliveries.size(), 2u);
}

// Every kind of conversation alike: without windows, with the
// conversation's window closed, and with it open. The history row is written
// in every case; the message box and the blink only when no window took the
// message.
TEST(ChatEventsSinks, EveryKindGoesToItsOpenWindowOrToTheMessageBox)
{
    enum class TSinks { None, Refuses, Takes };
    struct {
        TConversationKind Kind;
        qint32 Id;
        const char *Table; // of the history
        const char *Blink; // null: none
        void (*Receive)(TChatEvents &events);
    } const kinds[] = {
        {TConversationKind::Chat, Ann, "message", "Client:OnStartBlinkUserFace",
         [](TChatEvents &e) { e.OnServer_ReceivedMessageExecute(*Message(Ann, 0)); }},
        {TConversationKind::SMS, Ann, "sms", nullptr,
         [](TChatEvents &e) {
             e.OnServer_ReceivedSMSExecute(*Doc(TPeerChatRouter::MakeReceivedSMS(
                 {Ann, "Ann", ""}, "s1", "13900000000", "yo", SendTimeUtc)));
         }},
        {TConversationKind::Group, 7, "group", "Client:OnStartBlinkGroup",
         [](TChatEvents &e) {
             e.OnServer_ReceivedGroupMessageExecute(
                 *GroupMessage("Server:ReceivedGroupMessage", "groupid", 7, 0));
         }},
        {TConversationKind::Room, 8, "room", "Client:OnStartBlinkRoom",
         [](TChatEvents &e) {
             e.OnServer_ReceivedRoomMessageExecute(
                 *GroupMessage("Server:ReceivedRoomMessage", "roomid", 8, 0));
         }},
    };
    for (const auto &k : kinds) {
        for (const TSinks mode : {TSinks::None, TSinks::Refuses, TSinks::Takes}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind) << " sinks " << int(mode));
            TChatTestHost host;
            host.MakeManagers();
            host.AddContactGroups();
            host.AddContact(Ann, "Ann");
            host.AddGroup(7, "Team", 1);
            host.AddRoom(8, "Room", 1);
            TTopicRecorder blinks({"Client:OnStartBlinkUserFace", "Client:OnStartBlinkGroup",
                                   "Client:OnStartBlinkRoom"});
            TFakeConversationSinks sinks;
            if (mode == TSinks::Takes)
                sinks.Open.insert({k.Kind, k.Id});
            TChatEvents events(EventHost(host, mode == TSinks::None ? nullptr : &sinks));
            k.Receive(events);

            const bool taken = mode == TSinks::Takes;
            ASSERT_EQ(host.HistoryRows.Rows.size(), 1u);
            EXPECT_EQ(host.HistoryRows.Rows[0].Table, k.Table);
            EXPECT_EQ(host.MsgBox->UnReadList().size(), taken ? 0u : 1u);
            EXPECT_TRUE(host.MsgBox->HandOverList().empty());
            EXPECT_EQ(blinks.Topics(), !taken && k.Blink ? QStringList{k.Blink} : QStringList());
            EXPECT_EQ(host.Sound->SoundRequests().size(), 1);
            ASSERT_EQ(sinks.Deliveries.size(), mode == TSinks::None ? 0u : 1u);
            if (mode == TSinks::None)
                continue;
            const auto &offered = sinks.Deliveries[0];
            EXPECT_EQ(offered.Kind, k.Kind);
            EXPECT_EQ(offered.Id, k.Id);
            EXPECT_EQ(offered.Taken, taken);
            EXPECT_EQ(offered.Item->SenderId, Ann);
            EXPECT_FALSE(offered.Item->ReadFlag);
            if (!taken) {
                EXPECT_EQ(host.MsgBox->UnReadList()[0], offered.Item);
            }
        }
    }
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
