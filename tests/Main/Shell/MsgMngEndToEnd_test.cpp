// The real program driven through its self-test script against the demo
// peer: the main window's message-manager button opens the window, whose
// chat list holds the demo organisation's contacts; a double-click on a
// contact's row by key chooses it.
#include "DemoLoginRun.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using ClientRun::StartPatience;

TEST(MsgMngEndToEnd, TheButtonOpensTheWindowAndAContactRowIsChosenByKey)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start()) << demo.Failure.toStdString();
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;

    // The first contact of the demo's own groups.
    QString key, name;
    for (const auto &group : demo.Peer.Organisation().Roster.ContactGroups)
        if (key.isEmpty() && !group.Contacts.isEmpty() && group.ContactGroupId != 1 &&
            group.ContactGroupId != 2) {
            key = QStringLiteral("14:%1").arg(group.Contacts.first().User.UserId);
            name = group.Contacts.first().User.ActualName;
        }
    ASSERT_FALSE(key.isEmpty());

    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnMsgMng")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMsgMng")); },
        StartPatience))
        << run.Output().toStdString();
    QString rows;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmMsgMng/zvMsgMngContacts"));
            return rows.contains(key);
        },
        StartPatience))
        << rows.toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row frmMsgMng/zvMsgMngContacts ") + key), Ok);
    // The history area replaced the recent list.
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("text frmMsgMng/btnBack"))
                .contains(QStringLiteral(u"返回最近联系"));
        },
        StartPatience));

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

} // namespace
