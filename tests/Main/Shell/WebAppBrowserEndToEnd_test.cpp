// The real program driven through its self-test script against the demo
// peer: the demo's mail application asks for the program's own browser, so
// activating its row signs on through the peer's loopback sign-on page,
// which goes on to the application's page, and the browser window of that
// application shows the page's title. The time from the activation to the
// title is printed (this build's; the release figure is measured apart).
// The browser engine stays off the login's path: it starts when the
// application tab first shows, before any application opens.
#include "DemoLoginRun.h"
#include "PeerWebApps.h"
#include "ProcessMemory.h"
#include "TestWait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

namespace
{

using ClientRun::StartPatience;

TEST(WebAppBrowserEndToEnd, AnEmbeddedApplicationShowsItsLoopbackPageInItsOwnWindow)
{
    TDemoLoginRun demo;
    // The browser engine (see WebBrowser_test).
    ASSERT_TRUE(
        demo.Start({{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu")},
                    {QStringLiteral("ASAN_OPTIONS"),
                     QStringLiteral("new_delete_type_mismatch=0:detect_leaks=0")}}))
        << demo.Failure.toStdString();
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;
    const QString key = QStringLiteral("1:%1").arg(TestPeer::DemoEmbeddedAppId);
    const QString window = QStringLiteral("frmWebAppBrowser_%1").arg(TestPeer::DemoEmbeddedAppId);

    EXPECT_TRUE(ProcessMemory::Descendants(run.ProcessId()).isEmpty());
    // The application tab is the fourth tab shown (the web visitors' is
    // hidden).
    EXPECT_EQ(run.Ask(QStringLiteral("page frmMain/pgctrlClient 3")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return !ProcessMemory::Descendants(run.ProcessId()).isEmpty(); }, StartPatience));
    QString rows;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvWebApps"));
            return rows.contains(key + QStringLiteral(u"=邮件"));
        },
        StartPatience))
        << rows.toStdString();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvWebApps ") + key), Ok);
    QString windows;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            windows = run.Ask(QStringLiteral("windows"));
            return windows.contains(window);
        },
        StartPatience))
        << windows.toStdString() << run.Output().toStdString();
    const QString shown = Ok + u' ' + TestPeer::DemoWebAppTitle(QStringLiteral(u"邮件"));
    QString title;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            title = run.Ask(QStringLiteral("title ") + window);
            return title == shown;
        },
        StartPatience))
        << title.toStdString() << demo.Peer.WebPages().Requests().join(u' ').toStdString();
    std::printf("first browser window, activation to page title: %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    // Both pages came from the peer's loopback server; the browser opened
    // nothing outside the program.
    const QStringList requests = demo.Peer.WebPages().Requests();
    const auto asked = [&](const QString &prefix) {
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&](const QString &path) { return path.startsWith(prefix); });
    };
    EXPECT_TRUE(asked(QStringLiteral("/auth?app=http://127.0.0.1:")))
        << requests.join(u' ').toStdString();
    EXPECT_TRUE(asked(QStringLiteral("/apps/%1/").arg(TestPeer::DemoEmbeddedAppId)))
        << requests.join(u' ').toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("selftest: opened")))
        << run.Output().toStdString();

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

} // namespace
