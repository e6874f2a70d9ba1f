// The real program driven through its self-test script against the demo
// peer: after the login the server pushes a notice whose content carries a
// script and a to-do item whose sid is above 2^31. Both pop a corner notice;
// the main window's system-message button opens the window on its to-do
// page, which lists the item, and the notice page shows the script as text.
#include "DateTime.h"
#include "DemoLoginRun.h"
#include "PeerSysMsgPushes.h"
#include "TestWait.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

using ClientRun::StartPatience;

TEST(SysMsgsEndToEnd, PushedNoticesReachTheCornerTheWindowAndItsToDoPage)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start()) << demo.Failure.toStdString();
    TestPeer::TDemoPeer &peer = demo.Peer;
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;

    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    TestPeer::TPeerSysMsg notice;
    notice.Sid = 1001;
    notice.MsgId = QStringLiteral("e2e-notice");
    notice.Title = QStringLiteral("Maintenance");
    notice.Content = QStringLiteral("<b>tonight</b><script>alert(1)</script>");
    notice.SendTime = now;
    TestPeer::TPeerSysMsg toDo = notice;
    toDo.Sid = 0x80000007LL;
    toDo.MsgType = 1;
    toDo.MsgId = QStringLiteral("e2e-todo");
    toDo.Title = QStringLiteral("Approve");
    toDo.Content = QStringLiteral("approve the leave");
    toDo.Category = QStringLiteral("HR");
    ASSERT_TRUE(peer.Server().Send(TestPeer::MakeReceivedSysMsgPush(notice)));
    ASSERT_TRUE(peer.Server().Send(TestPeer::MakeReceivedSysMsgPush(toDo)));
    // Pushes keep a sid's low 32 bits: the item's row is keyed by them.
    const QString toDoKey = QStringLiteral("1:%1").arg(qint64(qint32(toDo.Sid)));

    QString windows;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            windows = run.Ask(QStringLiteral("windows"));
            return windows.contains(QStringLiteral("frmHint"));
        },
        StartPatience))
        << windows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnSysMsg")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmSysMsgMng")); },
        StartPatience))
        << run.Output().toStdString();
    QString rows;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmSysMsgMng/zvToDoItems"));
            return rows.contains(toDoKey + QStringLiteral("=approve the leave"));
        },
        StartPatience))
        << rows.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("page frmSysMsgMng/pgctrlClient 0")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmSysMsgMng/zvItems"));
            return rows.contains(QStringLiteral("0:1001=Maintenance"));
        },
        StartPatience))
        << rows.toStdString();
    QString text;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            text = run.Ask(QStringLiteral("text frmSysMsgMng/WebBrowserBox"));
            return text.contains(QStringLiteral("<script>alert(1)</script>"));
        },
        StartPatience))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<b>"))) << text.toStdString();

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

} // namespace
