// The address list end to end through the self-test script against the demo
// peer, with the address list switched on: log in, show the address-list
// page of the contacts view, add a card through the new-entry dialog and
// read the card's row by its key once the peer has confirmed it.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "PeerLogin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(AddressListEndToEnd, AddsACardThroughTheDialogAndShowsItsRow)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123")};
    QTemporaryDir root;
    ASSERT_TRUE(peer.Start());
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), QStringList{QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())},
                    {QStringLiteral("VT_EnableAddressList"), QStringLiteral("true")}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    // The contacts tab, then its second page: the demo's address book.
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 1")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("page zvContacts 1")), Ok);
    const TestPeer::TRosterAddrLstItem &first = peer.Organisation().Roster.AddressBook.Items.at(0);
    QString rows;
    TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvContacts"));
            return rows.contains(QStringLiteral("1:%1=%2").arg(first.ItemId).arg(first.ActualName));
        },
        StartPatience);
    EXPECT_TRUE(rows.contains(QStringLiteral("1:%1=").arg(first.ItemId))) << rows.toStdString();

    // The page's menu command opens the new-entry dialog; the checks pass.
    EXPECT_EQ(run.Ask(QStringLiteral("click acAddressList_AddItem")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmAddAddrLstItem"), StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral(u"type-in frmAddAddrLstItem/edtActualName 测试新人")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmAddAddrLstItem/edtMobile 13912345678")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmAddAddrLstItem/btnOK")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return TestPeer::ReceivedNames(peer.Server())
                .contains(QStringLiteral("AddressList.AddAddrLstItem"));
        },
        StartPatience));
    const qint32 added = peer.Organisation().Roster.AddressBook.NextId;
    const QString row = QStringLiteral(u"1:%1=测试新人").arg(added);
    TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvContacts"));
            return rows.contains(row);
        },
        StartPatience);
    EXPECT_TRUE(rows.contains(row)) << rows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
