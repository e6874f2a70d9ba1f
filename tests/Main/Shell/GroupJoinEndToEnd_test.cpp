// The real program driven through its self-test script against the demo
// peer, logged in as the first demo account, who belongs to none of the
// demo's open groups: the search window finds the group that asks for a
// verification text, its profile shows the mark beside that setting, and
// the result's join link opens the wizard that sends the request to the
// peer.
#include "DemoRun.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(GroupJoinEndToEnd, AFoundGroupsProfileLeadsToASentJoinRequest)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    const TestPeer::TRosterGroup group = TestPeer::DemoOpenGroups(peer.Organisation()).at(1);
    ASSERT_EQ(group.JoinSetting, 1);

    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnSearch")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmSearch"), StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("page frmSearch/pgctrlClient 1")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmSearch/edtGroupId ") + QString::number(group.Id)),
              Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmSearch/btnSearch")), Ok);
    const QString key = QStringLiteral("0:%1").arg(group.Id);
    ASSERT_TRUE(demo.WaitForRow(QStringLiteral("frmSearch/zvGroups"), key));

    EXPECT_EQ(run.Ask(QStringLiteral("click-link frmSearch/zvGroups ") + key + QStringLiteral(" 0")),
              Ok);
    const QString profile = QStringLiteral("frmViewGroup_%1").arg(group.Id);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown ") + profile, StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("text ") + profile + QStringLiteral("/imgOK")),
              Ok + QStringLiteral(u" 需要身份验证才能加入该群"));

    // The result's "加入该群" link opens the wizard.
    EXPECT_EQ(
        run.Ask(QStringLiteral("click-link frmSearch/zvGroups ") + key + QStringLiteral(" 1")), Ok);
    const QString wizard = QStringLiteral("frmJoinGroup_%1").arg(group.Id);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown ") + wizard, StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + wizard +
                      QStringLiteral(u"/mmContent 我是李明，想加入。")),
              Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + wizard + QStringLiteral("/btnNext")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return TestPeer::ReceivedNames(peer.Server())
                .contains(QStringLiteral("Search.SendJoinGroupRequest"));
        },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("text ") + wizard + QStringLiteral("/lblCompleteText")),
              Ok + QStringLiteral(u" 已成功发送了加入群请求。"));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
