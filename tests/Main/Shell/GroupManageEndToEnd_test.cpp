// The real program driven through its self-test script against the demo
// peer, logged in as the first demo account: the main window's add-group
// action opens the creation dialog, a name typed into it and OK create the
// group on the server, and its row shows on the group page by its key.
#include "DemoRun.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(GroupManageEndToEnd, ANameTypedIntoTheCreationDialogBecomesANewGroupRow)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 2")), Ok);
    const TestPeer::TRosterGroup first = peer.Organisation().Roster.Groups.at(0);
    ASSERT_TRUE(demo.WaitForRow(QStringLiteral("zvGroups"), QStringLiteral("2:%1").arg(first.Id)));

    EXPECT_EQ(run.Ask(QStringLiteral("click acAddGroup")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmAddGroup")); },
        StartPatience))
        << run.Output().toStdString();
    const QString name = QStringLiteral(u"周报小组");
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmAddGroup/edtGroupName ") + name), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmAddGroup/btnOK")), Ok);

    // The server numbers it; its row appears under that key with the name.
    QString rows;
    QString key;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            for (const TestPeer::TRosterGroup &g : peer.RosterService().Roster().Groups)
                if (g.Name == name)
                    key = QStringLiteral("2:%1").arg(g.Id);
            return !key.isEmpty();
        },
        StartPatience));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvGroups"));
            return rows.contains(key + u'=' + name);
        },
        StartPatience))
        << rows.toStdString();
    EXPECT_FALSE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmAddGroup")));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
