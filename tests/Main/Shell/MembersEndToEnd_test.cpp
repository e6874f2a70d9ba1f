// The real program driven through its self-test script against the demo
// peer, logged in as a group's owner: the group window's add-member button
// opens the contact picker, a colleague's pinyin initials in its lookup box
// find him, OK sends the request, and the peer's answer lists him on the
// member page; the server's pushes then make him a manager (he moves up
// behind the owner), add another user, make him the owner (he heads the
// list) and take him out again.
#include "DemoRun.h"
#include "PeerGroupPushes.h"
#include "TestWait.h"
#include "uSpellCode.h"

#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(MembersEndToEnd, TheOwnerAddsAColleagueThroughThePickerAndPushesMoveAndRemoveHim)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    const TestPeer::TDemoOrganisation &org = peer.Organisation();
    const qint32 own = org.Accounts.at(0).UserId;
    const auto owned = std::find_if(org.Roster.Groups.cbegin(), org.Roster.Groups.cend(),
                                    [&](const auto &g) { return g.OwnerId == own; });
    ASSERT_NE(owned, org.Roster.Groups.cend());
    const TestPeer::TRosterGroup group = *owned;
    // A colleague outside the group whose initials the lookup finds.
    const auto colleague = std::find_if(
        org.Roster.DepartmentUsers.cbegin(), org.Roster.DepartmentUsers.cend(), [&](const auto &u) {
            return u.UserId != own && !u.ActualName.isEmpty() &&
                   std::none_of(group.Members.cbegin(), group.Members.cend(),
                                [&](const auto &m) { return m.User.UserId == u.UserId; });
        });
    ASSERT_NE(colleague, org.Roster.DepartmentUsers.cend());
    const QString initials = GetSpellCode(colleague->ActualName, 0, 16).toLower();
    ASSERT_FALSE(initials.isEmpty());

    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 2")), Ok);
    const QString groupKey = QStringLiteral("2:%1").arg(group.Id);
    ASSERT_TRUE(demo.WaitForRow(QStringLiteral("zvGroups"), groupKey));
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvGroups ") + groupKey), Ok);
    const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);
    const QString members = window + QStringLiteral("/zvMembers");
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience))
        << run.Output().toStdString();

    // The add button opens the picker; the lookup finds the colleague.
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnAddGroupMember")),
              Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmSelContacts"));
        },
        StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmSelContacts/edtLookup ") + initials), Ok);
    QString rows;
    QString found;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmPopupForm_LookupResult"));
            for (const int kind : {1, 2})
                if (rows.contains(QStringLiteral("%1:%2=").arg(kind).arg(colleague->UserId)))
                    found = QStringLiteral("%1:%2").arg(kind).arg(colleague->UserId);
            return !found.isEmpty();
        },
        StartPatience))
        << initials.toStdString() << ' ' << rows.toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row frmPopupForm_LookupResult ") + found), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmSelContacts/btnOK")), Ok);

    // The peer answers the one request; the member page lists him.
    const QString key = QStringLiteral("1:%1=").arg(colleague->UserId);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + members);
            return rows.contains(key);
        },
        StartPatience))
        << rows.toStdString() << run.Output().toStdString();

    // Made a manager by the server: he follows the owner.
    ASSERT_TRUE(peer.Server().Send(
        TestPeer::MakeSetManagerPush(QStringLiteral("Group"), group.Id, colleague->UserId, 1)));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + members);
            const QStringList parts = rows.split(u'\t');
            return parts.size() > 1 && parts[1].contains(key);
        },
        StartPatience))
        << rows.toStdString();
    // Another user joins by the server's word; then the colleague becomes
    // the owner and heads the list.
    const auto other = std::find_if(
        org.Roster.DepartmentUsers.cbegin(), org.Roster.DepartmentUsers.cend(), [&](const auto &u) {
            return u.UserId != own && u.UserId != colleague->UserId &&
                   std::none_of(group.Members.cbegin(), group.Members.cend(),
                                [&](const auto &m) { return m.User.UserId == u.UserId; });
        });
    ASSERT_NE(other, org.Roster.DepartmentUsers.cend());
    ASSERT_TRUE(peer.Server().Send(TestPeer::MakeAddMemberPush(
        QStringLiteral("Group"), group, TestPeer::MakeMember(*other, false))));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + members);
            return rows.contains(QStringLiteral("1:%1=").arg(other->UserId));
        },
        StartPatience))
        << rows.toStdString();
    ASSERT_TRUE(peer.Server().Send(TestPeer::MakeChangeOwnerPush(QStringLiteral("Group"), group.Id,
                                                                 own, colleague->UserId, 1)));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + members);
            return rows.section(u'\t', 0, 0).contains(key);
        },
        StartPatience))
        << rows.toStdString();
    // Taken out by the server: the row goes.
    ASSERT_TRUE(peer.Server().Send(
        TestPeer::MakeRemoveMemberPush(QStringLiteral("Group"), group.Id, colleague->UserId)));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return !run.Ask(QStringLiteral("rows ") + members).contains(key); }, StartPatience));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
