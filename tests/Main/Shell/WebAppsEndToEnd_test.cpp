// The real program driven through its self-test script against the demo
// peer: the login answer lists the organisation's web applications, and
// opening one by its row signs on through the peer's loopback sign-on page,
// which the program reports as the address it opened.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "TestWait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(WebAppsEndToEnd, AnApplicationsRowOpensItThroughTheSignOnPage)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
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
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    // The application tab is the fifth page of the main window's tabs.
    EXPECT_EQ(run.Ask(QStringLiteral("page frmMain/pgctrlClient 4")), Ok);
    QString rows;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvWebApps"));
            return rows.contains(QStringLiteral(u"1:501=办公系统"));
        },
        StartPatience))
        << rows.toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvWebApps 1:501")), Ok);
    // The query (the application and the user's enciphered sign-on) is not
    // reported.
    const QString opened =
        QStringLiteral("selftest: opened ") + peer.WebPages().Url(QStringLiteral("/auth"));
    EXPECT_TRUE(run.WaitFor(opened, StartPatience)) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("UserInfo"))) << run.Output().toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
