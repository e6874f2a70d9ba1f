// The contact dialogs end to end through the self-test script against the
// demo peer: log in, open the search from the main window, find a colleague
// by his login name, open his profile from the result row, add him through
// the wizard (the demo's users let anyone add them), see the peer asked and
// his row on the contact page.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

// A department user who is not one of own's contacts and whose login name
// no other login name contains, so the search finds him alone.
TestPeer::TRosterUser Stranger(const TestPeer::TPeerRoster &roster, qint32 own)
{
    QSet<qint32> contacts;
    for (const TestPeer::TRosterContactGroup &group : roster.ContactGroups)
        for (const TestPeer::TRosterContact &contact : group.Contacts)
            contacts.insert(contact.User.UserId);
    for (auto it = roster.DepartmentUsers.crbegin(); it != roster.DepartmentUsers.crend(); ++it) {
        if (it->UserId == own || contacts.contains(it->UserId))
            continue;
        const auto containing =
            std::count_if(roster.DepartmentUsers.begin(), roster.DepartmentUsers.end(),
                          [&](const TestPeer::TRosterUser &other) {
                              return other.UserName.contains(it->UserName, Qt::CaseInsensitive);
                          });
        if (containing == 1)
            return *it;
    }
    return {};
}

TEST(ContactsEndToEnd, FindsAColleagueOpensHisProfileAndAddsHim)
{
    TestPeer::TDemoPeer peer{60, QStringLiteral("demo123")};
    QTemporaryDir root;
    ASSERT_TRUE(peer.Start());
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), QStringList{QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();

    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    const TestPeer::TRosterUser colleague = Stranger(peer.Organisation().Roster, me.UserId);
    ASSERT_NE(colleague.UserId, 0);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnSearch")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmSearch"), StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmSearch/edtSearchId ") + colleague.UserName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmSearch/btnSearch")), Ok);
    const QString key = QStringLiteral("0:%1").arg(colleague.UserId);
    QString rows;
    TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmSearch/zvSearchResults"));
            return rows.contains(key);
        },
        StartPatience);
    EXPECT_TRUE(rows.contains(key)) << rows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("activate-row frmSearch/zvSearchResults ") + key), Ok);
    const QString profile = QStringLiteral("frmViewContact_%1").arg(colleague.UserId);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown ") + profile, StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + profile + QStringLiteral("/btnAddContact")), Ok);
    const QString wizard = QStringLiteral("frmAddContact_%1").arg(colleague.UserId);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown ") + wizard, StartPatience))
        << run.Output().toStdString();
    // Anyone may add him: the wizard offers the groups and "添加".
    TestWait::WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("text ") + wizard + QStringLiteral("/btnNext")) ==
                   Ok + QStringLiteral(" 添加");
        },
        StartPatience);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + wizard + QStringLiteral("/btnNext")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return TestPeer::ReceivedNames(peer.Server())
                .contains(QStringLiteral("Contacts.AddContact"));
        },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("text ") + wizard + QStringLiteral("/lblCompleteText")),
              Ok + QStringLiteral(" 已成功添加对方为联系人！"));

    // The peer's answer puts him on the contact page (its second tab).
    EXPECT_EQ(run.Ask(QStringLiteral("page frmMain/pgctrlClient 1")), Ok);
    const QString contactKey = QStringLiteral("1:%1=").arg(colleague.UserId);
    QString contacts;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            contacts = run.Ask(QStringLiteral("rows frmMain/zvContacts"));
            return contacts.contains(contactKey);
        },
        StartPatience))
        << contacts.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
