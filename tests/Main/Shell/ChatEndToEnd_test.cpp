// The real program driven through its self-test script against the demo
// peer: a double click on a contact's row opens the chat window; "hello"
// typed into its input and sent shows in the transcript, reaches the peer
// with every field of the message and the writing status before it, and
// the contact's answer repeating it follows in the transcript. Esc closes
// the window.
#include "DemoRun.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

QList<std::shared_ptr<TBTDOC20>> Received(const TestPeer::TTestPeerServer &server,
                                          const QString &name)
{
    QList<std::shared_ptr<TBTDOC20>> found;
    for (const auto &doc : TestPeer::ReceivedDocuments(server))
        if (doc->Name() == name)
            found.append(doc);
    return found;
}

TEST(ChatEndToEnd, TheRowOpensTheChatAndHelloGoesOutAndComesBack)
{
    // Only the answer to a message plays; the rest of the demo keeps still.
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"),
                             TestPeer::TDemoLifeOptions::Quiet(200ms)};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();

    ASSERT_FALSE(peer.Organisation().Actors.isEmpty());
    const qint32 actor = peer.Organisation().Actors.at(0);
    ASSERT_TRUE(demo.OpenChatWindow(actor));
    const QString window = QStringLiteral("frmChat_%1").arg(actor);

    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + window + QStringLiteral("/edtInput hello")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSend")), Ok);

    // The sent line, then the answer repeating it.
    QString transcript;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            transcript = run.Ask(QStringLiteral("text ") + window + QStringLiteral("/ChatBox"));
            return transcript.contains(QStringLiteral("hello")) &&
                   transcript.contains(QStringLiteral(u"「hello」"));
        },
        StartPatience))
        << transcript.toStdString();
    EXPECT_LT(transcript.indexOf(QStringLiteral("hello")),
              transcript.indexOf(QStringLiteral(u"「hello」")));
    // The input was emptied by the send.
    EXPECT_FALSE(run.Ask(QStringLiteral("text ") + window + QStringLiteral("/edtInput"))
                     .contains(QStringLiteral("hello")));

    // What reached the server: the writing status both ways, then the
    // message with every field.
    const auto messages = Received(peer.Server(), QStringLiteral("Chat.SendMessage"));
    ASSERT_EQ(messages.size(), 1);
    const TBTDOC20 &message = *messages.first();
    EXPECT_EQ(message.ReadInt32(QStringLiteral("userid")), actor);
    EXPECT_EQ(message.ReadString(QStringLiteral("msgid")).size(), 32);
    EXPECT_EQ(message.ReadInt32(QStringLiteral("msgtype")), 0);
    EXPECT_EQ(message.ReadInt32(QStringLiteral("msglevel")), 0);
    EXPECT_EQ(message.ReadString(QStringLiteral("content")), QStringLiteral("hello"));
    EXPECT_FALSE(message.ReadString(QStringLiteral("fontstring")).isEmpty());
    EXPECT_GT(message.ReadDateTime(QStringLiteral("sendtime")), 0.0);
    QList<bool> writing;
    for (const auto &doc : Received(peer.Server(), QStringLiteral("Chat.SendWritingStatus"))) {
        EXPECT_EQ(doc->ReadInt32(QStringLiteral("userid")), actor);
        writing.append(doc->ReadBool(QStringLiteral("writing")));
    }
    EXPECT_EQ(writing, (QList<bool>{true, false}));

    EXPECT_EQ(run.Ask(QStringLiteral("key Escape")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return !run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience))
        << run.Output().toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
