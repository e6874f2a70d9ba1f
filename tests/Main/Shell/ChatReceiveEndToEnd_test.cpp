// The real program driven through its self-test script against the demo
// peer, which plays a demo user: his chat window opened from the contact
// list receives his answer and a message the peer pushes (each receipted by
// the engine), a hostile one shows as text, and the shake button sends one
// shake, then shows the busy line for a second click within five seconds.
#include "DemoRun.h"
#include "PeerChat.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

int CountNamed(const TestPeer::TTestPeerServer &server, const QString &name,
               const std::function<bool(const TBTDOC20 &)> &pred = {})
{
    int count = 0;
    for (const auto &doc : TestPeer::ReceivedDocuments(server))
        if (doc->Name() == name && (!pred || pred(*doc)))
            ++count;
    return count;
}

TEST(ChatReceiveEndToEnd, ThePeersMessagesReachTheOpenWindowAndTheShakeIsLimited)
{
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
    const auto transcriptHas = [&](const QString &text) {
        QString transcript;
        const bool found = TestWait::WaitUntil(
            [&] {
                transcript = run.Ask(QStringLiteral("text ") + window + QStringLiteral("/ChatBox"));
                return transcript.contains(text);
            },
            StartPatience);
        EXPECT_TRUE(found) << text.toStdString() << "\n" << transcript.toStdString();
        return found;
    };

    // A line to the demo user brings him online with an answer.
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + window + QStringLiteral("/edtInput hello")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSend")), Ok);
    transcriptHas(QStringLiteral(u"「hello」"));

    // The peer's own pushes: a plain message and a hostile one.
    const TestPeer::TPeerChatUser sender{actor, QStringLiteral("demo"), QStringLiteral("demo")};
    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
        sender, QStringLiteral("e2e-1"), 0, QStringLiteral(u"来自测试的消息"), now));
    const QString hostile = QStringLiteral("<script>x</script><b>y</b>");
    peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
        sender, QStringLiteral("e2e-2"), 0, hostile, now));
    transcriptHas(QStringLiteral(u"来自测试的消息"));
    transcriptHas(hostile);
    // The engine receipts each (ack 1) as it stores it.
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return CountNamed(peer.Server(), QStringLiteral("Chat.ReportMessage"),
                              [](const TBTDOC20 &doc) {
                                  return doc.ReadString(QStringLiteral("msgid"))
                                             .startsWith(QStringLiteral("e2e-")) &&
                                         doc.ReadInt32(QStringLiteral("msgack")) == 1;
                              }) == 2;
        },
        StartPatience));

    // One shake goes out; a second click within five seconds is refused.
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnShake")), Ok);
    transcriptHas(QStringLiteral(u"您发送了一个窗口抖动。"));
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnShake")), Ok);
    transcriptHas(QStringLiteral(u"提示：您发送的窗口抖动太频繁，请休息一会儿。"));
    EXPECT_EQ(CountNamed(peer.Server(), QStringLiteral("Chat.ShakeWindow"),
                         [actor](const TBTDOC20 &doc) {
                             return doc.ReadInt32(QStringLiteral("userid")) == actor;
                         }),
              1);

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
