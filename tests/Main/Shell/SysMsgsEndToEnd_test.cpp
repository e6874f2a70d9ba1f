// The real program driven through its self-test script against the demo
// peer: after the login the server pushes a notice whose content carries a
// script and a to-do item whose sid is above 2^31. Both pop a corner notice;
// the main window's system-message button opens the window on its to-do
// page, which lists the item, and the notice page shows the script as text.
#include "ClientRun.h"
#include "DateTime.h"
#include "PeerDemo.h"
#include "PeerSysMsgPushes.h"
#include "TestWait.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(SysMsgsEndToEnd, PushedNoticesReachTheCornerTheWindowAndItsToDoPage)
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

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
