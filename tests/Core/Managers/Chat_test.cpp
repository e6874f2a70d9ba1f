// The chat manager without a network: the documents it sends, its stored
// copies and loss detection, the history rows and recent items it asks for,
// and the objects it queues.
#include "ChatTestHost.h"
#include "DebugOutput.h"
#include "VTCore_CommonTime.h"
#include "VTCore_MsgId.h"
#include "VTCore_StoredMessages.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ChatTest;

namespace
{

constexpr TDateTime SendTime = 45000.25; // local, distinct from the server time
constexpr qint32 Peer = 20002;

class ChatManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Host.Folder.isValid());
        Host.MakeManagers();
    }
    TChatManager &Chat() { return *Host.Chat; }

    TChatTestHost Host;
};

// Name and type of every top-level node, in order.
QStringList NodeSignature(const TBTDOC20 &doc)
{
    QStringList nodes;
    for (const TBTNode20 *node : doc.Nodes())
        nodes.append(QStringLiteral("%1:%2").arg(node->NodeName()).arg(int(node->NodeType())));
    return nodes;
}

} // namespace

TEST(MsgIndexCounter, StartsAt10001AndWrapsTo10000)
{
    TMsgIndexCounter counter;
    EXPECT_EQ(counter.Next(), 10001);
    EXPECT_EQ(counter.Next(), 10002);
    counter.Value = 2147483646;
    EXPECT_EQ(counter.Next(), 2147483647);
    EXPECT_EQ(counter.Next(), 10000);
    EXPECT_EQ(counter.Next(), 10001);
}

// Receipts remove every copy of their receiver and id, in any order, and
// nothing else; a copy aged out is no longer there to remove.
TEST(StoredMessageList, ReceiptsRemoveTheirCopiesOnly)
{
    TStoredMessageList list;
    const auto add = [&](qint32 userId, const char *msgId) {
        auto m = std::make_unique<TStoredMessage>();
        m->UserId = userId;
        m->MsgId = QString::fromLatin1(msgId);
        list.Add(std::move(m));
    };
    add(1, "a");
    add(1, "b");
    add(2, "a");
    add(1, "a"); // resent: a second copy
    add(1, "c");
    EXPECT_EQ(list.Delete(1, QStringLiteral("A")), 0); // ids compare exactly
    EXPECT_EQ(list.Delete(3, QStringLiteral("a")), 0);
    EXPECT_EQ(list.Delete(1, QStringLiteral("c")), 1);
    EXPECT_EQ(list.Delete(1, QStringLiteral("a")), 2);
    EXPECT_EQ(list.Delete(1, QStringLiteral("a")), 0);
    EXPECT_EQ(list.Count(), 2);

    EXPECT_EQ(list.Age(10, 5).size(), 2u);
    EXPECT_EQ(list.Delete(1, QStringLiteral("b")), 0);
    add(1, "b");
    EXPECT_EQ(list.Delete(1, QStringLiteral("b")), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ChatManagerTest, MessageIdsAreNewLowerCaseHex)
{
    const QString a = Chat().GetNewMsgId(), b = Chat().GetNewMsgId();
    EXPECT_TRUE(IsMsgIdText(a)) << a.toStdString();
    EXPECT_TRUE(IsMsgIdText(b));
    EXPECT_NE(a, b);
    EXPECT_EQ(Chat().GetNewMsgIndex(), 10001);
}

TEST_F(ChatManagerTest, SendMessageByTypeSendsKeepsAndWrites)
{
    struct {
        quint8 Type;
        bool Kept;
        bool Written;
    } const cases[] = {{0, true, true}, {1, true, false}, {3, false, false}, {4, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Type));
        Host.Sent.clear();
        Host.HistoryRows.Rows.clear();
        const int keptBefore = Chat().StoredMessageCount();
        const QString id = Chat().GetNewMsgId();
        Chat().SendMessage(Peer, id, c.Type, 1, "hello", "\"Tahoma\", 9, [], [000000]", "",
                           SendTime);

        ASSERT_EQ(Host.SentNames(), QStringList{"Chat.SendMessage"});
        const TBTDOC20 &doc = *Host.Sent[0];
        EXPECT_EQ(NodeSignature(doc), (QStringList{"userid:7", "msgid:3", "msgtype:6", "msglevel:6",
                                                   "content:4", "fontstring:4", "sendtime:17"}));
        EXPECT_EQ(doc.ReadInt32("userid"), Peer);
        EXPECT_EQ(doc.ReadString("msgid"), id);
        EXPECT_EQ(doc.ReadInt32("msgtype"), c.Type);
        EXPECT_EQ(doc.ReadInt32("msglevel"), 1);
        EXPECT_EQ(doc.ReadString("content"), "hello");
        EXPECT_DOUBLE_EQ(doc.ReadDateTime("sendtime"), LocalToUTC(SendTime));

        EXPECT_EQ(Chat().StoredMessageCount(), keptBefore + (c.Kept ? 1 : 0));
        ASSERT_EQ(Host.HistoryRows.Rows.size(), c.Written ? 1u : 0u);
        if (c.Written) {
            const THistoryRow &row = Host.HistoryRows.Rows[0];
            EXPECT_EQ(row.Table, "message");
            EXPECT_EQ(row.Message.MSGID, id);
            EXPECT_EQ(row.Message.MSGTYPE, c.Type);
            EXPECT_EQ(row.Message.SENDER_USERID, Host.UserId);
            EXPECT_EQ(row.Message.RECEIVER_USERID, Peer);
            EXPECT_EQ(row.Message.SENDER_NICKNAME, "");
            // The server's time, not the window's.
            EXPECT_DOUBLE_EQ(row.Message.SENDTIME, Host.ServerTime);
        }
    }
    EXPECT_EQ(Host.Recent, QStringList(4, QStringLiteral("1:20002")));
}

TEST_F(ChatManagerTest, NothingHappensForABlackListingPeerOrWhileLoggedOut)
{
    Host.BlackListedByIds.insert(Peer);
    Chat().SendMessage(Peer, Chat().GetNewMsgId(), 0, 0, "hi", "", "", SendTime);
    Chat().ShakeWindow(Peer);
    Host.BlackListedByIds.clear();
    Host.IsLogined = false;
    Chat().SendMessage(Peer, Chat().GetNewMsgId(), 0, 0, "hi", "", "", SendTime);
    Chat().SendGroupMessage(1, Chat().GetNewMsgId(), 0, "hi", "", "", SendTime);
    EXPECT_FALSE(Chat().SendSMS(0, Chat().GetNewMsgId(), "13800000000", "hi", SendTime));
    Chat().ReportMessage(Peer, "id", 1, SendTime);
    Chat().GetOfflineMessages();
    Chat().ShakeWindow(Peer);
    EXPECT_TRUE(Host.Sent.empty());
    EXPECT_EQ(Chat().StoredMessageCount(), 0);
    EXPECT_TRUE(Host.Recent.isEmpty());
    EXPECT_TRUE(Host.HistoryRows.Rows.empty());
    EXPECT_TRUE(Host.ExMobiles.isEmpty());
    EXPECT_TRUE(Host.Sound->SoundRequests().isEmpty());
}

TEST_F(ChatManagerTest, GroupRoomAndSMSMessages)
{
    Chat().SendGroupMessage(7, "g1", 1, "to group", "font", "", SendTime);
    Chat().SendRoomMessage(8, "r1", 0, "to room", "font", "", SendTime);
    EXPECT_TRUE(Chat().SendSMS(0, "s1", "13800000000", "to number", SendTime));
    EXPECT_TRUE(Chat().SendSMS(Peer, "s2", "13900000000", "to user", SendTime));

    ASSERT_EQ(Host.SentNames(),
              (QStringList{"GroupChat.SendGroupMessage", "RoomChat.SendRoomMessage", "Chat.SendSMS",
                           "Chat.SendSMS"}));
    EXPECT_EQ(NodeSignature(*Host.Sent[0]),
              (QStringList{"groupid:7", "msgid:3", "msglevel:6", "content:4", "fontstring:4",
                           "sendtime:17"}));
    EXPECT_EQ(NodeSignature(*Host.Sent[1]),
              (QStringList{"roomid:7", "msgid:3", "msglevel:6", "content:4", "fontstring:4",
                           "sendtime:17"}));
    EXPECT_EQ(NodeSignature(*Host.Sent[2]),
              (QStringList{"userid:7", "msgid:3", "mobile:4", "content:4", "sendtime:17"}));
    EXPECT_EQ(Host.Sent[1]->ReadInt32("roomid"), 8);
    EXPECT_EQ(Host.Recent, (QStringList{"2:7", "3:8"}));
    EXPECT_EQ(Host.ExMobiles, QStringList{"13800000000"}); // the bare number only
    EXPECT_EQ(Chat().StoredMessageCount(), 0);

    const auto &rows = Host.HistoryRows.Rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Table, "group");
    EXPECT_EQ(rows[0].Chat.CHATID, 7);
    EXPECT_EQ(rows[0].Chat.SENDER_USERID, Host.UserId);
    EXPECT_DOUBLE_EQ(rows[0].Chat.SENDTIME, Host.ServerTime);
    EXPECT_EQ(rows[1].Table, "room");
    EXPECT_EQ(rows[2].Table, "sms");
    EXPECT_EQ(rows[2].SMS.FLAG, 0);
    EXPECT_EQ(rows[2].SMS.STATUS, 0);
    EXPECT_EQ(rows[2].SMS.MOBILE, "13800000000");
    EXPECT_DOUBLE_EQ(rows[2].SMS.SENDTIME, SendTime); // SMS keep the window's time
    EXPECT_EQ(rows[3].SMS.USERID, Peer);
}

TEST_F(ChatManagerTest, ReportsRequestsAndPresenceDocuments)
{
    Chat().ReportMessage(Peer, "m", 2, SendTime);
    Chat().ReportGroupMessage(Peer, 7, "m", 1);
    Chat().ReportRoomMessage(Peer, 8, "m", 1);
    Chat().GetOfflineMessages();
    Chat().GetGroupOfflineMessages(7, 0x100000001LL);
    Chat().GetRoomOfflineMessages(8, 5);
    Chat().GetBackupMessages(Peer, SendTime);
    Chat().GetGroupBackupMessages(7, SendTime);
    Chat().GetRoomBackupMessages(8, SendTime);
    Chat().GetBackupSMS(Peer, "138", SendTime);
    Chat().SendWritingStatus(Peer, true);
    Chat().ShakeWindow(Peer);

    const std::vector<std::pair<QString, QStringList>> expected{
        {"Chat.ReportMessage", {"userid:7", "msgid:3", "msgack:6", "sendtime:17"}},
        {"GroupChat.ReportGroupMessage", {"userid:7", "groupid:7", "msgid:3", "msgack:6"}},
        {"RoomChat.ReportRoomMessage", {"userid:7", "roomid:7", "msgid:3", "msgack:6"}},
        {"Chat.GetOfflineMessages", {}},
        {"GroupChat.GetGroupOfflineMessages", {"groupid:7", "lastread_sid:8"}},
        {"RoomChat.GetRoomOfflineMessages", {"roomid:7", "lastread_sid:8"}},
        {"Chat.GetBackupMessages", {"userid:7", "sendtime:17"}},
        {"GroupChat.GetGroupBackupMessages", {"groupid:7", "sendtime:17"}},
        {"RoomChat.GetRoomBackupMessages", {"roomid:7", "sendtime:17"}},
        {"Chat.GetBackupSMS", {"userid:7", "mobile:4", "sendtime:17"}},
        {"Chat.SendWritingStatus", {"userid:7", "writing:21"}},
        {"Chat.ShakeWindow", {"userid:7"}},
    };
    ASSERT_EQ(Host.Sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(Host.Sent[i]->Name(), expected[i].first);
        EXPECT_EQ(NodeSignature(*Host.Sent[i]), expected[i].second);
    }
    EXPECT_EQ(Host.Sent[0]->ReadInt32("msgack"), 2);
    EXPECT_EQ(Host.Sent[4]->ReadInt64("lastread_sid"), 0x100000001LL);
    EXPECT_TRUE(Host.Sent[10]->ReadBool("writing"));
    EXPECT_EQ(Host.Recent, QStringList{"1:20002"}); // the shake
    EXPECT_EQ(Host.Sound->SoundRequests().size(), 1);
}

TEST_F(ChatManagerTest, OfflineRequestsForEveryGroupAndRoomWithTheirLastReceivedSid)
{
    Host.AddGroup(7, "g7", 1, 0, 70);
    Host.AddGroup(9, "g9", 1, 0, 0x200000000LL);
    Host.AddRoom(8, "r8", 1, 0, 80);
    Chat().GetAllGroupOfflineMessages();
    Chat().GetAllRoomOfflineMessages();
    ASSERT_EQ(Host.Sent.size(), 3u);
    EXPECT_EQ(Host.Sent[0]->ReadInt32("groupid"), 7);
    EXPECT_EQ(Host.Sent[0]->ReadInt64("lastread_sid"), 70);
    EXPECT_EQ(Host.Sent[1]->ReadInt64("lastread_sid"), 0x200000000LL);
    EXPECT_EQ(Host.Sent[2]->ReadInt32("roomid"), 8);
}

TEST_F(ChatManagerTest, ObjectsOfTheContentAreCopiedIntoChatFilesAndQueued)
{
    // The upload thread has no endpoint here: the queue is what is checked.
    Chat().UploadThread().Terminate();
    const QString picture = Host.Folder.filePath("shot.png");
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PNGDATA");
    }
    const QString code = Chat().GetSuperObjectCode(picture);
    ASSERT_FALSE(code.isEmpty());
    const QString absent = "[Msg_Image]other-0.png[/Msg_Image]";
    const QString lines = code + "|" + picture + "\r\n" + absent + "|" + picture + "\n" + code +
                          "|" + Host.Folder.filePath("missing.png") + "\n";
    Chat().SendMessage(Peer, "m1", 0, 0, "see " + code, "", lines, SendTime);

    EXPECT_EQ(Chat().UploadThread().Pending(), 1);
    const QString copy =
        Host.UserRootPath + "ChatFiles/" + Chat().GetFileNameFromSuperObjectCode(code);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "PNGDATA");
    EXPECT_FALSE(QFile::exists(Host.UserRootPath + "ChatFiles/other-0.png"));
}

TEST_F(ChatManagerTest, ADownloadOfAHostileCodeIsRefusedAndReported)
{
    Chat().DownloadThread().Terminate();
    DebugOutput::Capture capture;
    for (const QString &code :
         {QStringLiteral("[Msg_Image]../../x.png[/Msg_Image]"),
          QStringLiteral("[Msg_Image]/etc/x.png[/Msg_Image]"), QStringLiteral("no code")})
        Chat().AddSuperObjectDownloadItem(0, Peer, "m", code);
    Chat().AddSuperObjectDownloadItem(7, Peer, "m", "[Msg_Image]a.png[/Msg_Image]");
    EXPECT_EQ(Chat().DownloadThread().Pending(), 0);
    EXPECT_TRUE(capture.Contains("TChatManager.AddSuperObjectDownloadItem"));
    Chat().AddSuperObjectDownloadItem(0, Peer, "m", "[Msg_Image]a.png[/Msg_Image]");
    EXPECT_EQ(Chat().DownloadThread().Pending(), 1);
}

// ---- Loss detection ---------------------------------------------------------------

TEST_F(ChatManagerTest, AnUnconfirmedMessageIsLostOnceOnThe31stTick)
{
    TTopicRecorder topics({});
    QStringList lost;
    topics.Listen("Client:OnLossMessage", 0, [&](TBindingEvent *e) {
        lost.append(static_cast<TStoredMessage *>(e->Data)->MsgId);
    });
    Chat().SendMessage(Peer, "lost", 0, 0, "a", "", "", SendTime);
    Chat().SendMessage(Peer, "confirmed", 0, 0, "b", "", "", SendTime);
    for (int tick = 1; tick <= 30; ++tick)
        Chat().OnLossTimer();
    Chat().DeleteStoredMessage(Peer, "confirmed");
    EXPECT_TRUE(lost.isEmpty());
    Chat().OnLossTimer(); // 31 x 500 ms > 15000 ms
    EXPECT_EQ(lost, QStringList{"lost"});
    for (int tick = 0; tick < 40; ++tick)
        Chat().OnLossTimer();
    EXPECT_EQ(lost, QStringList{"lost"});
    EXPECT_EQ(Chat().StoredMessageCount(), 0);
}

TEST_F(ChatManagerTest, ALossHandlerMayResendAndDeleteCopies)
{
    // Fired after the list's lock is released: the handler's own changes
    // land in the list, and nothing deadlocks.
    TTopicRecorder topics({});
    topics.Listen("Client:OnLossMessage", 0, [&](TBindingEvent *e) {
        const auto *copy = static_cast<TStoredMessage *>(e->Data);
        Chat().DeleteStoredMessage(Peer, "other");
        Chat().SendMessage(copy->UserId, "resent-" + copy->MsgId, copy->MsgType, copy->MsgLevel,
                           copy->Content, copy->FontString, copy->ObjectLines, copy->SendTime);
    });
    Chat().SendMessage(Peer, "a", 0, 0, "a", "", "", SendTime);
    for (int tick = 0; tick < 10; ++tick)
        Chat().OnLossTimer();
    Chat().SendMessage(Peer, "other", 0, 0, "b", "", "", SendTime);
    for (int tick = 0; tick < 21; ++tick)
        Chat().OnLossTimer();
    EXPECT_EQ(topics.Hits.size(), 1u);
    EXPECT_EQ(Chat().StoredMessageCount(), 1); // "resent-a"; "other" deleted by the handler
    EXPECT_EQ(Host.SentNamed("Chat.SendMessage").back()->ReadString("msgid"), "resent-a");
}

TEST(ChatManagerTimer, RunsFromLoginToLogoutWithItsInterval)
{
    TChatTestHost host;
    host.MakeManagers({10, 50, {}});
    TTopicRecorder topics({"Client:OnLossMessage"});
    host.Chat->SendMessage(Peer, "x", 0, 0, "x", "", "", SendTime);
    EXPECT_FALSE(host.Chat->LossTimerActive());
    host.Chat->InitWhenLoginSuccess();
    EXPECT_TRUE(host.Chat->LossTimerActive());
    EXPECT_TRUE(WaitUntil([&] { return !topics.Hits.empty(); }));
    host.Chat->UpdateDataWhenLogout();
    EXPECT_FALSE(host.Chat->LossTimerActive());
    // A copy kept over a logout ages again after the next login only.
    host.Chat->SendMessage(Peer, "y", 0, 0, "y", "", "", SendTime);
    EXPECT_EQ(host.Chat->StoredMessageCount(), 1);
}
