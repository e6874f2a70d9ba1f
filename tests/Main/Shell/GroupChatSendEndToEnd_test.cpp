// The real program talking in a demo group through its self-test script:
// a message queued before the window opens shows when it does (and leaves
// the row's unread count), a typed line goes out as the group's message and
// stays in the transcript, and another member's answer from the demo peer
// follows it; a read on the mobile client is taken quietly.
#include "BTDOC20.h"
#include "DateTime.h"
#include "DemoRun.h"
#include "PeerChat.h"
#include "TestWait.h"

#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

bool Arrived(TestPeer::TDemoPeer &peer, const QString &name)
{
    return peer.Server().WaitForFrames(
        [&](const QList<TestPeer::TArrivedFrame> &frames) {
            return std::any_of(frames.begin(), frames.end(),
                               [&](const TestPeer::TArrivedFrame &f) { return f.Name == name; });
        },
        StartPatience);
}

TEST(GroupChatSendEndToEnd, AMemberSendsAndReadsTheQueueAndAnotherMembersAnswer)
{
    // Only the answers play: the rest of the demo's life waits an hour.
    TestPeer::TDemoPeer peer{30,
                             QStringLiteral("demo123"),
                             {.Lively = true,
                              .Greeting = 1h,
                              .Reply = 300ms,
                              .Presence = 1h,
                              .GroupPost = 1h,
                              .Notices = 1h}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();

    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 2")), Ok);
    const TestPeer::TRosterGroup group = peer.Organisation().Roster.Groups.at(0);
    const QString key = QStringLiteral("2:%1").arg(group.Id);
    ASSERT_TRUE(demo.WaitForRow(QStringLiteral("zvGroups"), key));
    QString rows;

    // A message before the window opens waits in the message box.
    const TestPeer::TRosterUser sender = group.Members.last().User;
    ASSERT_TRUE(peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedGroupMessage(
        QStringLiteral("Group"), group.Id, group.MyLastRecvMsgSid + 1,
        {sender.UserId, sender.NickName, sender.ActualName}, QStringLiteral("e2e-queued"),
        QStringLiteral("queued before the window"),
        DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()))));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvGroups"));
            return rows.contains(QStringLiteral(u" 未读消息1条;"));
        },
        StartPatience))
        << rows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvGroups ") + key), Ok);
    const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience))
        << run.Output().toStdString();
    const QString transcript = QStringLiteral("text ") + window + QStringLiteral("/ChatBox");
    QString shown;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            shown = run.Ask(transcript);
            return shown.contains(QStringLiteral(u"请勿使用外挂软件。")) &&
                   shown.contains(QStringLiteral("queued before the window"));
        },
        StartPatience))
        << shown.toStdString();
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvGroups"));
            return !rows.contains(QStringLiteral(u"未读消息"));
        },
        StartPatience))
        << rows.toStdString();

    // A line typed and sent goes out and stays; another member answers.
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + window +
                      QStringLiteral("/edtInput hello from the test")),
              Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSend")), Ok);
    EXPECT_TRUE(Arrived(peer, QStringLiteral("GroupChat.SendGroupMessage")));
    const QStringList answers{
        QStringLiteral(u"好的，收到！"), QStringLiteral(u"稍等，我马上看一下。"),
        QStringLiteral(u"没问题，我下班前给你答复。"), QStringLiteral(u"哈哈，同意。"),
        QStringLiteral(u"这个我不太清楚，问问部门经理吧。")};
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            shown = run.Ask(transcript);
            const qsizetype mine = shown.indexOf(QStringLiteral("hello from the test"));
            return mine >= 0 && std::any_of(answers.begin(), answers.end(), [&](const QString &a) {
                       return shown.indexOf(a, mine) > mine;
                   });
        },
        StartPatience))
        << shown.toStdString();
    // Every message shown is reported (received, and read while in front).
    EXPECT_TRUE(Arrived(peer, QStringLiteral("GroupChat.ReportGroupMessage")));
    // Sending emptied the input.
    EXPECT_EQ(run.Ask(QStringLiteral("text ") + window + QStringLiteral("/edtInput")), Ok);

    // Read on the mobile client.
    TBTDOC20 read;
    read.SetName(QStringLiteral("Server:MobileReceivedGroupMessageReport"));
    read.TopNode()->AddInt32(QStringLiteral("groupid"), group.Id);
    ASSERT_TRUE(peer.Server().SendDocument(read));
    EXPECT_TRUE(run.Ask(QStringLiteral("windows")).contains(window));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
