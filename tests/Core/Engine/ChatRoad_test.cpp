// The chat road through the loopback test peer: pushes of a user the peer
// plays reach a logged-in client (receipt, stranger, history, window or
// message box, automatic reply, SMS); and a message with a picture goes from
// one client to another that runs in a process of its own, is confirmed,
// stored on both sides, read, and its picture arrives byte for byte; a
// message is receipted only once the history has stored it.
#include "../Managers/ConversationSinksFake.h"
#include "../Managers/USERDBFullDisk.h"
#include "ChatRoadClient.h"
#include "DebugOutput.h"
#include "LoginFixture.h"
#include "VTCore_CommonTime.h"
#include "VTCore_FirebirdEmbedded.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace ChatRoad;
using namespace std::chrono_literals;

namespace
{

using TestWait::Patience;
// A first login also starts the database engine and creates the history
// database, which a loaded machine can stretch to most of a minute. The
// login goes on while the history opens, so the first message's receipt,
// which waits for its row to be stored, waits for that open as well.
constexpr std::chrono::milliseconds LoginPatience = 4 * Patience;

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

const TRoadUser Alice{10001, "alice", "Alice", QStringLiteral(u"爱丽丝")};
const TRoadUser Bob{20002, "bob", "Bob", QStringLiteral(u"鲍勃")};

TDateTime NowUtc()
{
    return LocalToUTC(DateTime::Now());
}

// One-to-one rows of the client's history with the peer.
std::vector<TDB_Message> HistoryWith(TChatRoadClient &client, qint32 peer)
{
    std::vector<TDB_Message> rows;
    int pages = 0;
    client.UserDB->GetMessages(client.UserId(), peer, 100, 0, rows, pages);
    return rows;
}

// Requests the router saw from a user, by name.
QList<std::shared_ptr<TBTDOC20>> From(const TestPeer::TPeerChatRouter &router, qint32 userId,
                                      const QString &name)
{
    QList<std::shared_ptr<TBTDOC20>> found;
    for (const TestPeer::TPeerChatRequest &request : router.Requests(name))
        if (request.From == userId)
            found.append(request.Document);
    return found;
}

// The test peer with one main server per user, the block server and the
// router between them.
struct TPeer {
    TPeer()
    {
        EXPECT_TRUE(Block.Start());
        Objects.Install(Block);
        Router.AttachObjects(Objects);
    }
    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerChatObjects Objects;
    TestPeer::TPeerChatRouter Router;
};

// ---- The other client (a process of its own) -----------------------------------

// Plays Bob: logs in, keeps a chat window with the sender open, reports
// every message it takes read, and waits for the expected objects. Writes
// what happened to standard output, one line each.
void RunReceiver()
{
    const int port = qEnvironmentVariableIntValue("VT_CHAT_ROAD_PORT");
    const int expected = qEnvironmentVariableIntValue("VT_CHAT_ROAD_MESSAGES");
    const int objects = qEnvironmentVariableIntValue("VT_CHAT_ROAD_OBJECTS");
    auto say = [](const QString &line) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    // Outlives the engine that points at it.
    TFakeConversationSinks window;
    TChatRoadClient client;
    ASSERT_TRUE(client.Login(port, Bob.UserName, LoginPatience));
    say(QStringLiteral("logged-in"));

    int delivered = 0, downloaded = 0;
    window.Open.insert({TConversationKind::Chat, Alice.UserId});
    window.OnTake = [&](const TMsgBoxConversationItem &message) {
        client.Chat().ReportMessage(Alice.UserId, message.MsgId, 2, message.SendTime);
        say("delivered " + message.MsgId);
        ++delivered;
    };
    client.Engine->SetConversationSinks(&window);
    TBindingEvent download(
        QStringLiteral("Client:OnSuperObjectDownload"),
        [&](TBindingEvent *e) {
            say("downloaded " + static_cast<TSuperObjectDownloadItem *>(e->Data)->LocalFile);
            ++downloaded;
        },
        true);
    ASSERT_TRUE(
        WaitUntil([&] { return delivered >= expected && downloaded >= objects; }, Patience));
    say(QStringLiteral("history %1").arg(HistoryWith(client, Alice.UserId).size()));
    // The receipts must leave before the connection closes: the test says
    // when the peer has routed them, by creating this file.
    const QString done = qEnvironmentVariable("VT_CHAT_ROAD_DONE");
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(done); }));
}

} // namespace

TEST(ChatRoadPeer, Receiver)
{
    if (qgetenv("VT_CHAT_ROAD_ROLE") != "receiver")
        GTEST_SKIP() << "the other client of the ChatRoad tests";
    RunReceiver();
}

// ---- The peer plays the other user ---------------------------------------------

TEST(ChatRoad, PushesOfAnotherUserAreReceiptedStoredAndShown)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    qputenv("VT_APP_ROOT", root.path().toUtf8());
    LoginFixture::ShareDatabaseTemplate();
    TPeer peer;
    TestPeer::TTestPeerServer server;
    ASSERT_TRUE(server.Start());
    TestPeer::TPeerRosterService roster(RosterWith({}), Alice.UserId); // Bob is nobody's contact
    ServeUser(server, roster, peer.Router, Alice, peer.Block.Port());
    {
        // Outlives the engine that points at it.
        TFakeConversationSinks window;
        TChatRoadClient client;
        ASSERT_TRUE(client.Login(server.Port(), Alice.UserName, LoginPatience));
        const QString bob = QString::number(Bob.UserId);
        window.Open.insert({TConversationKind::Chat, Bob.UserId});
        client.Engine->SetConversationSinks(&window);
        QStringList topics;
        TBindingEvent blinkTopic(
            QStringLiteral("Client:OnStartBlinkUserFace"),
            [&](TBindingEvent *e) {
                topics.append(QStringLiteral("blink %1").arg(qintptr(e->Data)));
            },
            true);
        auto receive = [&](const QString &id, std::chrono::milliseconds limit = Patience) {
            EXPECT_TRUE(server.Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
                Bob.ChatUser(), id, 0, "hello " + id, NowUtc())));
            return WaitUntil(
                [&] {
                    for (const auto &r : From(peer.Router, Alice.UserId, "Chat.ReportMessage"))
                        if (r->ReadString("msgid") == id)
                            return true;
                    return false;
                },
                limit);
        };

        // An open window: receipt 1, the stranger added, stored, taken by the
        // window.
        ASSERT_TRUE(receive("m1", LoginPatience));
        const auto receipt = From(peer.Router, Alice.UserId, "Chat.ReportMessage").last();
        EXPECT_EQ(receipt->ReadInt32("userid"), Bob.UserId);
        EXPECT_EQ(receipt->ReadInt32("msgack"), 1);
        // Requests that leave after the receipt are waited for in turn.
        const auto requested = [&](const char *name) {
            return WaitUntil([&] { return TestPeer::ReceivedNames(server).contains(name); });
        };
        EXPECT_TRUE(requested("Contacts.AddContact"));
        EXPECT_TRUE(client.Contacts->FindContact(bob, true));
        ASSERT_TRUE(WaitUntil([&] { return !window.Deliveries.empty(); }, Patience));
        ASSERT_EQ(window.Deliveries.size(), 1u);
        EXPECT_TRUE(window.Deliveries[0].Taken);
        EXPECT_EQ(window.Deliveries[0].Item->MsgId, "m1");
        EXPECT_TRUE(client.MsgBox().UnReadList().empty());
        EXPECT_TRUE(client.MsgBox().HandOverList().empty());
        const auto rows = HistoryWith(client, Bob.UserId);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].MSGID, "m1");
        EXPECT_EQ(rows[0].CONTENT, "hello m1");
        EXPECT_EQ(rows[0].SENDER_USERID, Bob.UserId);
        // Until its answer is handled, every message asks for the recent item.
        EXPECT_TRUE(requested("RecentItems.AddRecentItem"));

        // No window: an unread message-box item and the blink.
        window.Open.clear();
        ASSERT_TRUE(receive("m2"));
        ASSERT_TRUE(WaitUntil([&] { return topics.contains("blink 20002"); }, Patience));
        ASSERT_EQ(client.MsgBox().UnReadList().size(), 1u);
        EXPECT_FALSE(client.MsgBox().UnReadList()[0]->ReadFlag);

        // Busy with the busy reply on: one automatic reply of type 1.
        client.Engine->CurrentUser().LoginStatus = 3;
        client.Engine->SystemConfig().ChatOptions.BusyRelay = true;
        ASSERT_TRUE(receive("m3"));
        ASSERT_TRUE(WaitUntil(
            [&] { return !From(peer.Router, Alice.UserId, "Chat.SendMessage").isEmpty(); },
            Patience));
        const auto reply = From(peer.Router, Alice.UserId, "Chat.SendMessage")[0];
        EXPECT_EQ(reply->ReadInt32("userid"), Bob.UserId);
        EXPECT_EQ(reply->ReadInt32("msgtype"), 1);
        EXPECT_EQ(reply->ReadString("content"), client.Engine->SystemConfig().ChatOptions.BusyText);
        EXPECT_EQ(HistoryWith(client, Bob.UserId).size(), 3u); // the reply is not stored

        // SMS both ways.
        client.Chat().SendSMS(0, client.Chat().GetNewMsgId(), "13800000000", "to a number",
                              DateTime::Now());
        ASSERT_TRUE(WaitUntil(
            [&] { return !From(peer.Router, Alice.UserId, "Chat.SendSMS").isEmpty(); }, Patience));
        EXPECT_TRUE(server.Send(TestPeer::TPeerChatRouter::MakeReceivedSMS(
            {0, "", ""}, "s2", "13900000000", "from a number", NowUtc())));
        ASSERT_TRUE(WaitUntil([&] { return client.MsgBox().UnReadList().size() == 3; }, Patience));
        EXPECT_EQ(client.MsgBox().UnReadList()[0]->Kind, mbkSMSChatMsg);
        std::vector<TDB_SMSMsg> sms;
        int pages = 0;
        client.UserDB->GetSMSMsgs(0, "13800000000", 10, 0, sms, pages);
        client.UserDB->GetSMSMsgs(0, "13900000000", 10, 0, sms, pages);
        ASSERT_EQ(sms.size(), 2u);
        EXPECT_EQ(sms[0].CONTENT, "to a number");
        EXPECT_EQ(sms[1].CONTENT, "from a number");
    }
    qunsetenv("VT_APP_ROOT");
}

// While the history's disk takes no rows (the engine standing in for it),
// each message is shown but not receipted, and the failure is reported once
// for the whole run; once the disk takes rows again, every message is stored
// and receipted.
TEST(ChatRoad, AMessageIsReceiptedOnlyOnceTheHistoryHasStoredIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    qputenv("VT_APP_ROOT", root.path().toUtf8());
    LoginFixture::ShareDatabaseTemplate();
    TPeer peer;
    TestPeer::TTestPeerServer server;
    ASSERT_TRUE(server.Start());
    TestPeer::TPeerRosterService roster(RosterWith({Bob}), Alice.UserId);
    ServeUser(server, roster, peer.Router, Alice, peer.Block.Port());
    {
        // Outlives the engine that points at it.
        TFakeConversationSinks window;
        TChatRoadClient client;
        ASSERT_TRUE(client.Login(server.Port(), Alice.UserName, LoginPatience));
        window.Open.insert({TConversationKind::Chat, Bob.UserId});
        client.Engine->SetConversationSinks(&window);
        const QString file = client.UserDB->DBFileName();
        client.UserDB->CloseDatabase();
        USERDBFullDisk::Install(file);
        client.UserDB->OpenDatabase();
        ASSERT_TRUE(client.UserDB->Connected());

        const auto receipted = [&](const QStringList &ids) {
            int count = 0;
            for (const auto &r : From(peer.Router, Alice.UserId, "Chat.ReportMessage"))
                count += ids.contains(r->ReadString("msgid")) && r->ReadInt32("msgack") == 1;
            return count;
        };
        const auto reports = [](const DebugOutput::Capture &capture) {
            return capture.Lines().filter(QString::fromLatin1(USERDBFullDisk::ReportText)).size();
        };
        constexpr int Messages = TUSERDBManager::CommitRows + 10;
        int n = 0, marks = 0;
        for (const QString &what : {QStringLiteral("insert"), QStringLiteral("commit")}) {
            SCOPED_TRACE(what.toStdString());
            USERDBFullDisk::Failing(file, what);
            DebugOutput::Capture capture;
            const std::size_t delivered = window.Deliveries.size();
            QStringList ids;
            for (int i = 0; i < Messages; ++i) {
                ids << QStringLiteral("full%1").arg(n++);
                ASSERT_TRUE(server.Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
                    Bob.ChatUser(), ids.last(), 0, "hello " + ids.last(), NowUtc())));
            }
            ASSERT_TRUE(WaitUntil([&] { return window.Deliveries.size() == delivered + Messages; },
                                  Patience));
            // What the history and the chat made of them has gone out before
            // a request sent after it reaches the peer.
            ASSERT_TRUE(client.UserDB->Connected());
            QCoreApplication::processEvents();
            client.Chat().SendWritingStatus(Bob.UserId, true);
            ++marks;
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return From(peer.Router, Alice.UserId, "Chat.SendWritingStatus").size() ==
                           marks;
                },
                Patience));
            EXPECT_EQ(receipted(ids), 0);
            // A failing commit may come a moment later than the inserts.
            EXPECT_TRUE(WaitUntil([&] { return reports(capture) > 0; }, Patience));
            EXPECT_EQ(reports(capture), 1);

            USERDBFullDisk::Failing(file, QString());
            EXPECT_TRUE(WaitUntil([&] { return receipted(ids) == Messages; }, Patience));
            EXPECT_EQ(reports(capture), 1);
        }
        std::vector<TDB_Message> rows;
        int pages = 0;
        client.UserDB->GetMessages(client.UserId(), Bob.UserId, 4 * Messages, 0, rows, pages);
        EXPECT_EQ(rows.size(), 2u * Messages);
    }
    qunsetenv("VT_APP_ROOT");
}

// ---- Two clients ---------------------------------------------------------------

TEST(ChatRoad, AMessageWithAPictureGoesToAnotherClientAndIsConfirmedStoredAndRead)
{
    QTemporaryDir rootA, rootB;
    ASSERT_TRUE(rootA.isValid() && rootB.isValid());
    TPeer peer;
    TestPeer::TTestPeerServer serverA, serverB;
    ASSERT_TRUE(serverA.Start() && serverB.Start());
    TestPeer::TPeerRosterService rosterA(RosterWith({Bob}), Alice.UserId);
    TestPeer::TPeerRosterService rosterB(RosterWith({}), Bob.UserId);
    ServeUser(serverA, rosterA, peer.Router, Alice, peer.Block.Port());
    ServeUser(serverB, rosterB, peer.Router, Bob, peer.Block.Port());

    // Bob in a process of his own.
    QProcess bob;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VT_APP_ROOT", rootB.path());
    env.insert("VT_CHAT_ROAD_ROLE", "receiver");
    env.insert("VT_CHAT_ROAD_PORT", QString::number(serverB.Port()));
    env.insert("VT_CHAT_ROAD_MESSAGES", "1");
    env.insert("VT_CHAT_ROAD_OBJECTS", "1");
    const QString bobMayGo = rootB.filePath("done");
    env.insert("VT_CHAT_ROAD_DONE", bobMayGo);
    bob.setProcessEnvironment(env);
    bob.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bob.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ChatRoadPeer.Receiver")});
    ASSERT_TRUE(bob.waitForStarted());
    QByteArray bobSaid;
    auto bobSays = [&](const QByteArray &line) {
        bobSaid += bob.readAllStandardOutput();
        return bobSaid.contains(line);
    };
    ASSERT_TRUE(WaitUntil([&] { return bobSays("logged-in\n"); }, LoginPatience));

    qputenv("VT_APP_ROOT", rootA.path().toUtf8());
    LoginFixture::ShareDatabaseTemplate();
    {
        TChatRoadClient alice;
        ASSERT_TRUE(alice.Login(serverA.Port(), Alice.UserName, LoginPatience));

        // A picture of random bytes, inserted in the input box.
        const QString picture = rootA.filePath("holiday.png");
        QByteArray bytes(200000, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        {
            QFile f(picture);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QString code = alice.Chat().GetSuperObjectCode(picture);
        ASSERT_FALSE(code.isEmpty());
        const QString msgId = alice.Chat().GetNewMsgId();
        alice.Chat().SendMessage(Bob.UserId, msgId, 0, 0, "look " + code,
                                 alice.Engine->SystemConfig().ChatOptions.FontString,
                                 code + "|" + picture, DateTime::Now());

        // Confirmed: the receipt removes the stored copy. Bob's receipt
        // waits for his history, which may still be opening.
        ASSERT_TRUE(
            WaitUntil([&] { return alice.Chat().StoredMessageCount() == 0; }, LoginPatience));
        // Read: Bob's window reported msgack 2 and the peer routed it.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto reports = From(peer.Router, Bob.UserId, "Chat.ReportMessage");
                return reports.size() == 2 && reports[1]->ReadInt32("msgack") == 2;
            },
            Patience));
        EXPECT_EQ(From(peer.Router, Bob.UserId, "Chat.ReportMessage")[0]->ReadInt32("msgack"), 1);
        ASSERT_TRUE(QFile(bobMayGo).open(QIODevice::WriteOnly));
        // His logout waits for his history, which opens after the login.
        ASSERT_TRUE(WaitUntil([&] { return bob.state() == QProcess::NotRunning; }, LoginPatience));
        bobSays({});
        EXPECT_EQ(bob.exitCode(), 0) << bobSaid.toStdString();
        EXPECT_TRUE(bobSaid.contains("delivered " + msgId.toLatin1())) << bobSaid.toStdString();
        EXPECT_TRUE(bobSaid.contains("history 1\n")) << bobSaid.toStdString();

        // The picture, byte for byte, in Bob's "ChatFiles/".
        const QString bobFile = rootB.path() + "/Users/" + QString::number(Bob.UserId) +
                                "/ChatFiles/" + alice.Chat().GetFileNameFromSuperObjectCode(code);
        EXPECT_TRUE(bobSaid.contains("downloaded " + bobFile.toUtf8())) << bobSaid.toStdString();
        QFile received(bobFile);
        ASSERT_TRUE(received.open(QIODevice::ReadOnly)) << bobFile.toStdString();
        EXPECT_EQ(received.readAll(), bytes);

        // Alice's side of the history.
        const auto rows = HistoryWith(alice, Bob.UserId);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].MSGID, msgId);
        EXPECT_EQ(rows[0].SENDER_USERID, Alice.UserId);
        EXPECT_EQ(rows[0].RECEIVER_USERID, Bob.UserId);
    }
    if (bob.state() != QProcess::NotRunning) {
        bob.kill();
        bob.waitForFinished();
    }
    qunsetenv("VT_APP_ROOT");
}
