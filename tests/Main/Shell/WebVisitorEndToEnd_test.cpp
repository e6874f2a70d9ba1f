// The real program answering a web visitor through its self-test script: a
// visitor's session begins and the window opens by itself, the visitor's
// script shows as text, and a typed answer goes out to the server.
#include "DateTime.h"
#include "DemoRun.h"
#include "PeerWebVisitors.h"
#include "TestWait.h"

#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(WebVisitorEndToEnd, AVisitorsScriptShowsAsTextAndTheAnswerGoesOut)
{
    // A quiet organisation: only this visitor comes.
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();

    TestPeer::TPeerVisitor visitor;
    visitor.Id = 7301;
    visitor.LastLoginTime = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(peer.Server().Send(TestPeer::MakeBeginWebVisitorSessionPush(visitor)));
    ASSERT_TRUE(peer.Server().Send(
        TestPeer::MakeMessageFromWebVisitorPush(visitor.Id, QStringLiteral("<script>x</script>"))));
    const QString window = QStringLiteral("frmWebVisitorChat_7301");
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience))
        << run.Output().toStdString();
    const QString transcript = QStringLiteral("text ") + window + QStringLiteral("/ChatBox");
    QString shown;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            shown = run.Ask(transcript);
            return shown.contains(QStringLiteral("<script>x</script>"));
        },
        StartPatience))
        << shown.toStdString();

    EXPECT_EQ(
        run.Ask(QStringLiteral("type-in ") + window + QStringLiteral("/edtInput hello visitor")),
        Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSend")), Ok);
    EXPECT_TRUE(peer.Server().WaitForFrames(
        [&](const QList<TestPeer::TArrivedFrame> &frames) {
            return std::any_of(frames.begin(), frames.end(), [](const TestPeer::TArrivedFrame &f) {
                return f.Name == QStringLiteral("WebVisitors.MessageToWebVisitor");
            });
        },
        StartPatience));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(transcript).contains(QStringLiteral("hello visitor")); },
        StartPatience));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
