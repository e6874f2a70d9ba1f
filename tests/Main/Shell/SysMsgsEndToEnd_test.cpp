// The real program driven through its self-test script against the demo
// peer: after the login the server pushes a notice whose content carries a
// script and a to-do item whose sid is above 2^31. Both pop a corner notice;
// the main window's system-message button opens the window on its to-do
// page, which lists the item, and the notice page shows the script as text.
// A notice the server sends again at the next login is listed once, and its
// second copy is no fault.
#include "DateTime.h"
#include "DemoLoginRun.h"
#include "MainFrm.h"
#include "PeerLogin.h"
#include "PeerSysMsgPushes.h"
#include "TestWait.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

using ClientRun::StartPatience;

TestPeer::TPeerSysMsg Maintenance()
{
    TestPeer::TPeerSysMsg notice;
    notice.Sid = 1001;
    notice.MsgId = QStringLiteral("e2e-notice");
    notice.Title = QStringLiteral("Maintenance");
    notice.Content = QStringLiteral("<b>tonight</b><script>alert(1)</script>");
    notice.SendTime = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    return notice;
}

// Opens the system-message window with the main window's button.
bool OpenSysMsgWindow(ClientRun::TClientRun &run)
{
    return run.Ask(QStringLiteral("click frmMain/btnSysMsg")) == TDemoLoginRun::Ok &&
           TestWait::WaitUntil(
               [&] {
                   return run.Ask(QStringLiteral("windows"))
                       .contains(QStringLiteral("frmSysMsgMng"));
               },
               StartPatience);
}

// The rows of a list of that window once they hold wanted.
QString RowsWith(ClientRun::TClientRun &run, const QString &list, const QString &wanted)
{
    QString rows;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmSysMsgMng/") + list);
            return rows.contains(wanted);
        },
        StartPatience))
        << rows.toStdString();
    return rows;
}

TEST(SysMsgsEndToEnd, PushedNoticesReachTheCornerTheWindowAndItsToDoPage)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start()) << demo.Failure.toStdString();
    TestPeer::TDemoPeer &peer = demo.Peer;
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;

    const TestPeer::TPeerSysMsg notice = Maintenance();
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

    ASSERT_TRUE(OpenSysMsgWindow(run)) << run.Output().toStdString();
    RowsWith(run, QStringLiteral("zvToDoItems"), toDoKey + QStringLiteral("=approve the leave"));

    EXPECT_EQ(run.Ask(QStringLiteral("page frmSysMsgMng/pgctrlClient 0")), Ok);
    RowsWith(run, QStringLiteral("zvItems"), QStringLiteral("0:1001=Maintenance"));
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

TEST(SysMsgsEndToEnd, ANoticeSentAgainAtTheNextLoginIsListedOnceWithoutAReport)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start({{QString::fromLatin1(ReconnectTickVariable), QStringLiteral("20")}}))
        << demo.Failure.toStdString();
    TestPeer::TDemoPeer &peer = demo.Peer;
    const auto received = [&](const QString &name) {
        return TestPeer::ReceivedNames(peer.Server()).count(name);
    };
    // A login is ready for pushes once its session is; a notice is told as
    // arrived once it is stored.
    const QString ready = QStringLiteral("Users.ActiveLogined");
    const QString arrived = QStringLiteral("SysMsg.SendReceivedFlag");
    for (int login = 1; login <= 2; ++login) {
        if (login == 2) {
            // The connection drops; the program logs in again by itself.
            const qsizetype logins = received(ready);
            peer.Server().DropClient();
            ASSERT_TRUE(
                TestWait::WaitUntil([&] { return received(ready) > logins; }, StartPatience))
                << demo.Run->Output().toStdString();
        }
        ASSERT_TRUE(peer.Server().Send(TestPeer::MakeReceivedSysMsgPush(Maintenance())));
        ASSERT_TRUE(TestWait::WaitUntil([&] { return received(arrived) >= login; }, StartPatience))
            << demo.Run->Output().toStdString();
    }

    ASSERT_TRUE(OpenSysMsgWindow(*demo.Run)) << demo.Run->Output().toStdString();
    EXPECT_EQ(demo.Run->Ask(QStringLiteral("page frmSysMsgMng/pgctrlClient 0")), TDemoLoginRun::Ok);
    const QString rows =
        RowsWith(*demo.Run, QStringLiteral("zvItems"), QStringLiteral("0:1001=Maintenance"));
    EXPECT_EQ(rows.count(QStringLiteral("0:1001=")), 1) << rows.toStdString();
    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
    const QString output = demo.Run->Output();
    EXPECT_FALSE(output.contains(QStringLiteral("AddSysMsg")) ||
                 output.contains(QStringLiteral("PK_SYSMSGS")))
        << output.toStdString();
}

} // namespace
