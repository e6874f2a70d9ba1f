// The real program driven through its self-test script against the demo
// peer: after the login the contact page shows a contact group's
// "[online/total]" head; when the peer says one of its offline contacts
// signed in, the head counts one more online.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "PeerLogin.h"
#include "PeerPresencePushes.h"
#include "TestWait.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

struct TOfflineContact {
    qint32 GroupId = 0;
    QString GroupName;
    qint32 UserId = 0;
};

// A contact of an ordinary group who is signed in nowhere.
TOfflineContact FindOfflineContact(const TestPeer::TPeerRoster &roster, qint32 own)
{
    for (const TestPeer::TRosterContactGroup &group : roster.ContactGroups) {
        // 1 and 2 are the strangers and the black list.
        if (group.ContactGroupId == 1 || group.ContactGroupId == 2)
            continue;
        for (const TestPeer::TRosterContact &contact : group.Contacts)
            if (contact.User.UserId != own && contact.User.LoginStatus == 0 &&
                contact.User.MobileLoginStatus == 0)
                return {group.ContactGroupId, group.ContactGroupName, contact.User.UserId};
    }
    return {};
}

// The online and total counts of the group row "0:<id>=<name> [o/t]" in
// the tab-separated rows; nullopt while the row is not there.
std::optional<std::pair<int, int>> HeadCounts(const QString &rows, const TOfflineContact &c)
{
    const QString prefix = QStringLiteral("0:%1=%2 [").arg(c.GroupId).arg(c.GroupName);
    static const QRegularExpression counts(QStringLiteral("^(\\d+)/(\\d+)\\]$"));
    for (const QString &row : rows.section(u' ', 2).split(u'\t')) {
        if (!row.startsWith(prefix))
            continue;
        const QRegularExpressionMatch match = counts.match(row.mid(prefix.size()));
        if (match.hasMatch())
            return std::pair(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return std::nullopt;
}

TEST(ContactsViewEndToEnd, AContactsSignInRaisesItsGroupsOnlineCount)
{
    // A quiet organisation: only the sign-in sent here changes presence.
    TestPeer::TDemoPeer peer{40, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    const QHash<QString, QString> environment{
        {QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())}};
    TClientRun run(root.path(), QStringList{QStringLiteral("-selftest")}, environment);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();

    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    const TOfflineContact contact = FindOfflineContact(peer.Organisation().Roster, me.UserId);
    ASSERT_NE(contact.UserId, 0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    // The contact tab is the second page of the main window's tabs.
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 1")), Ok);
    QString rows;
    std::optional<std::pair<int, int>> before;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmMain/zvContacts"));
            before = HeadCounts(rows, contact);
            return before.has_value();
        },
        StartPatience))
        << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("1:%1=").arg(contact.UserId))) << rows.toStdString();
    ASSERT_LT(before->first, before->second);

    ASSERT_TRUE(peer.Server().Send(TestPeer::MakeOtherUserLoginPush(contact.UserId, 1)));
    std::optional<std::pair<int, int>> after;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmMain/zvContacts"));
            after = HeadCounts(rows, contact);
            return after && after->first != before->first;
        },
        StartPatience))
        << rows.toStdString();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, std::pair(before->first + 1, before->second));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
