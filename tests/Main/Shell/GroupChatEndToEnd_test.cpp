// The real program driven through its self-test script against the demo
// peer: a double click on a demo group's row opens the group's window, which
// lists the members and, on its files page, the shelf the peer answers; Esc
// closes it, and the group's next message goes to the message box (the
// row's unread count) instead.
#include "DateTime.h"
#include "DemoRun.h"
#include "PeerChat.h"
#include "TestWait.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(GroupChatEndToEnd, TheRowOpensTheWindowWithMembersAndFilesAndEscClosesIt)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();

    // The group tab is the third page of the main window's tabs.
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 2")), Ok);
    const TestPeer::TRosterGroup group = peer.Organisation().Roster.Groups.at(0);
    const QString key = QStringLiteral("2:%1").arg(group.Id);
    ASSERT_TRUE(demo.WaitForRow(QStringLiteral("zvGroups"), key));
    QString rows;

    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvGroups ") + key), Ok);
    const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience))
        << run.Output().toStdString();

    // The members the peer answers, each by user id.
    ASSERT_FALSE(group.Members.isEmpty());
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + window + QStringLiteral("/zvMembers"));
            for (const TestPeer::TRosterMember &member : group.Members)
                if (!rows.contains(QStringLiteral("1:%1=").arg(member.User.UserId)))
                    return false;
            return true;
        },
        StartPatience))
        << rows.toStdString();

    // The files page shows the shelf.
    const QList<TestPeer::TShelfEntry> shelf =
        TestPeer::TPeerShareShelves(peer.Organisation().Roster.Groups, {}).Shelf(false, group.Id);
    ASSERT_FALSE(shelf.isEmpty());
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnShareFiles")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + window + QStringLiteral("/zvShareFiles"));
            return rows.contains(shelf.first().FileNameOrDir);
        },
        StartPatience))
        << rows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("key Escape")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return !run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience))
        << run.Output().toStdString();

    // Closed, the window takes no more messages: the message box does.
    const TestPeer::TRosterUser sender = group.Members.last().User;
    ASSERT_TRUE(peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedGroupMessage(
        QStringLiteral("Group"), group.Id, group.MyLastRecvMsgSid + 1,
        {sender.UserId, sender.NickName, sender.ActualName}, QStringLiteral("e2e-closed"),
        QStringLiteral("hello"), DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()))));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvGroups"));
            return rows.contains(QStringLiteral(u" 未读消息1条;"));
        },
        StartPatience))
        << rows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
