// The real program driven through its self-test script against the demo
// peer: the login answer lists the organisation's web applications, and
// opening one by its row signs on through the peer's loopback sign-on page,
// which the program reports as the address it opened.
#include "DemoLoginRun.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using ClientRun::StartPatience;

TEST(WebAppsEndToEnd, AnApplicationsRowOpensItThroughTheSignOnPage)
{
    TDemoLoginRun demo;
    // The application tab's first show starts the browser engine (see
    // WebBrowser_test).
    ASSERT_TRUE(
        demo.Start({{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu")},
                    {QStringLiteral("ASAN_OPTIONS"),
                     QStringLiteral("new_delete_type_mismatch=0:detect_leaks=0")}}))
        << demo.Failure.toStdString();
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;

    // The application tab is the fourth tab shown (the web visitors' is
    // hidden).
    EXPECT_EQ(run.Ask(QStringLiteral("page frmMain/pgctrlClient 3")), Ok);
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
        QStringLiteral("selftest: opened ") + demo.Peer.WebPages().Url(QStringLiteral("/auth"));
    EXPECT_TRUE(run.WaitFor(opened, StartPatience)) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("UserInfo"))) << run.Output().toStdString();

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

} // namespace
