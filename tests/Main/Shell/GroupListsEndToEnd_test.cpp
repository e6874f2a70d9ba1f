// The real program driven through its self-test script against the demo
// peer: after the login, a group message arrives while no window is open;
// the group's row on the group page shows its unread count, and opening
// the row asks for the group's conversation window.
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

TEST(GroupListsEndToEnd, AGroupMessageShowsItsCountAndTheRowOpensTheConversation)
{
    // A quiet organisation: only the message sent here arrives.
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

    const TestPeer::TRosterUser sender = peer.Organisation().Roster.DepartmentUsers.at(1);
    ASSERT_TRUE(peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedGroupMessage(
        QStringLiteral("Group"), group.Id, group.MyLastRecvMsgSid + 1,
        {sender.UserId, sender.NickName, sender.ActualName}, QStringLiteral("e2e-1"),
        QStringLiteral("hello"), DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()))));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvGroups"));
            return rows.contains(key + u'=' + group.Name + QStringLiteral(u" 未读消息1条;"));
        },
        StartPatience))
        << rows.toStdString();

    // The group window is not there yet: the facade says so, or it shows.
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvGroups ") + key), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Output().contains(QStringLiteral(
                       "TDialogWizard.OpenGroupChatForm: the window is not available")) ||
                   run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmGroupChat"));
        },
        StartPatience))
        << run.Output().toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
