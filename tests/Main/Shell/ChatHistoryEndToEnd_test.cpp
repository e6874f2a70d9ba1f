// The real program on the demo peer with the server history switched on:
// after two lines with a demo user, the chat window's history button shows
// the local page; the server sheet asks the peer, waits for the login
// password, and then shows the newest page of what the peer answered
// (markup in it as text).
#include "DateTime.h"
#include "DemoRun.h"
#include "PeerChat.h"
#include "PeerRoamingHistory.h"
#include "TestWait.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

TEST(ChatHistoryEndToEnd, TheServerSheetShowsTheNewestPageAfterThePassword)
{
    TestPeer::TDemoPeer peer{
        30,
        QStringLiteral("demo123"),
        {.Greeting = 1h, .Reply = 1h, .Presence = 1h, .GroupPost = 1h, .Notices = 1h}};
    ASSERT_TRUE(peer.Start());
    ASSERT_FALSE(peer.Organisation().Actors.isEmpty());
    const qint32 actor = peer.Organisation().Actors.at(0);
    const TestPeer::TDemoAccount me = peer.Organisation().Accounts.at(0);
    peer.RoamingHistory().AddChat(
        {QStringLiteral("roam-e2e"),
         {actor, QStringLiteral("nick"), QStringLiteral("<img src=y onload=z>")},
         QStringLiteral("<script>alert(2)</script><a href=\"javascript:x\">forged</a>"),
         DateTime::FromQDateTime(QDateTime::currentDateTimeUtc().addSecs(-60)),
         0,
         me.UserId});
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn({{QStringLiteral("VT_EnableServerMessages"), QStringLiteral("1")}}));
    TClientRun &run = demo.Run();
    ASSERT_TRUE(demo.OpenChatWindow(actor));
    const QString window = QStringLiteral("frmChat_%1").arg(actor);
    const auto waitText = [&](const QString &path, const QString &text) {
        QString shown;
        const bool found = TestWait::WaitUntil(
            [&] {
                shown = run.Ask(QStringLiteral("text ") + path);
                return shown.contains(text);
            },
            StartPatience);
        EXPECT_TRUE(found) << text.toStdString() << "\n" << shown.toStdString();
        return found;
    };

    // Two lines: one sent, one received.
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + window + QStringLiteral("/edtInput hello")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSend")), Ok);
    const TestPeer::TRosterUser *user = nullptr;
    for (const TestPeer::TRosterUser &u : peer.Organisation().Roster.DepartmentUsers)
        if (u.UserId == actor)
            user = &u;
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
        {actor, user->NickName, user->ActualName}, QStringLiteral("e2e-answer"), 0,
        QStringLiteral("answer"), DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()))));
    ASSERT_TRUE(waitText(window + QStringLiteral("/ChatBox"), QStringLiteral("answer")));

    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnChatLogs")), Ok);
    EXPECT_TRUE(waitText(window + QStringLiteral("/ChatBox_ChatLogs"), QStringLiteral("answer")));
    EXPECT_TRUE(waitText(window + QStringLiteral("/lblPage"), QStringLiteral(u"当前第1页，共1页")));

    // The server sheet: the password first, then the newest page.
    EXPECT_EQ(run.Ask(QStringLiteral("page ") + window + QStringLiteral("/pgctrlChatLogs 1")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + window + QStringLiteral("/edtHistoryPassword ") +
                      peer.Password()),
              Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnHistoryPassword")),
              Ok);
    EXPECT_TRUE(waitText(window + QStringLiteral("/lblPage"), QStringLiteral(u"当前第1页，共1页")));
    // The answer is stored as it arrives: the sheet shows it once shown again.
    QString shown;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            run.Ask(QStringLiteral("page ") + window + QStringLiteral("/pgctrlChatLogs 0"));
            run.Ask(QStringLiteral("page ") + window + QStringLiteral("/pgctrlChatLogs 1"));
            shown = run.Ask(QStringLiteral("text ") + window +
                            QStringLiteral("/ChatBox_ChatLogs_Server"));
            return shown.contains(QStringLiteral("forged"));
        },
        StartPatience))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("<script>alert(2)</script>")));
    EXPECT_TRUE(shown.contains(QStringLiteral("<img src=y onload=z>")));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
