// The real program paging a demo group's history through its self-test
// script: after the demo peer posted more than a page, the history button
// opens the newest page, the page prompt takes the first; with the server
// history switched on, the roaming sheet asks the peer and shows what it
// stored of the answer (the room's twin too).
#include "DateTime.h"
#include "DemoRun.h"
#include "PeerChat.h"
#include "PeerRoamingHistory.h"
#include "TestWait.h"

#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

// The demo with its people quiet: only what a test sends happens.
TestPeer::TDemoLifeOptions Quiet()
{
    return {.Lively = true,
            .Greeting = 1h,
            .Reply = 1h,
            .Presence = 1h,
            .GroupPost = 1h,
            .Notices = 1h};
}

bool WaitForText(TClientRun &run, const QString &path, const QString &text, QString &shown)
{
    return TestWait::WaitUntil(
        [&] {
            shown = run.Ask(QStringLiteral("text ") + path);
            return shown.contains(text);
        },
        StartPatience);
}

TEST(GroupHistoryEndToEnd, TheHistoryTabPagesThroughWhatTheGroupSaid)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), Quiet()};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    const TestPeer::TRosterGroup group = peer.Organisation().Roster.Groups.at(0);
    ASSERT_TRUE(demo.OpenGroupWindow(group.Id));
    const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);

    // A member posts a page and one line more.
    const TestPeer::TRosterUser sender = group.Members.last().User;
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-200);
    for (int n = 0; n <= 80; ++n)
        ASSERT_TRUE(peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedGroupMessage(
            QStringLiteral("Group"), group.Id, group.MyLastRecvMsgSid + 1 + n,
            {sender.UserId, sender.NickName, sender.ActualName},
            QStringLiteral("e2e-history-%1").arg(n), QStringLiteral("post number %1").arg(n),
            DateTime::FromQDateTime(start.addSecs(n)))));
    QString shown;
    ASSERT_TRUE(WaitForText(run, window + QStringLiteral("/ChatBox"),
                            QStringLiteral("post number 80"), shown))
        << shown.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnChatLogs")), Ok);
    EXPECT_TRUE(
        WaitForText(run, QStringLiteral("lblPage"), QStringLiteral(u"当前第2页，共2页"), shown))
        << shown.toStdString();
    EXPECT_TRUE(WaitForText(run, QStringLiteral("ChatBox_ChatLogs"),
                            QStringLiteral("post number 80"), shown));
    EXPECT_FALSE(shown.contains(QStringLiteral("post number 79")));

    EXPECT_EQ(run.Ask(QStringLiteral("click lnkGotoPage")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmPagePrompt"));
        },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmPagePrompt 1")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmPagePrompt/btnOK")), Ok);
    EXPECT_TRUE(
        WaitForText(run, QStringLiteral("lblPage"), QStringLiteral(u"当前第1页，共2页"), shown))
        << shown.toStdString() << run.Output().toStdString();
    EXPECT_TRUE(WaitForText(run, QStringLiteral("ChatBox_ChatLogs"),
                            QStringLiteral("post number 0"), shown));
    EXPECT_FALSE(shown.contains(QStringLiteral("post number 80")));
}

// The program on the demo with the server history switched on.
class RoamingRun
{
public:
    explicit RoamingRun(TestPeer::TDemoPeer &peer) : FPeer(peer) {}
    ::testing::AssertionResult LogIn()
    {
        if (!FRoot.isValid() || !CopyInstallation(FRoot.path(), true, true))
            return ::testing::AssertionFailure() << "no copy of the installation";
        QHash<QString, QString> env = ServerAt(FPeer.Port());
        env.insert(QStringLiteral("VT_EnableServerMessages"), QStringLiteral("1"));
        FRun = std::make_unique<TClientRun>(FRoot.path(), QStringList{QStringLiteral("-selftest")},
                                            env);
        const TestPeer::TDemoAccount &me = FPeer.Organisation().Accounts.at(0);
        if (!FRun->WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience) ||
            !LogInThroughWindow(*FRun, me.LoginName, FPeer.Password()))
            return ::testing::AssertionFailure() << FRun->Output().toStdString();
        return ::testing::AssertionSuccess();
    }
    TClientRun &Run() { return *FRun; }

private:
    TestPeer::TDemoPeer &FPeer;
    QTemporaryDir FRoot;
    std::unique_ptr<TClientRun> FRun;
};

bool Arrived(TestPeer::TDemoPeer &peer, const QString &name, int count)
{
    return peer.Server().WaitForFrames(
        [&](const QList<TestPeer::TArrivedFrame> &frames) {
            return std::count_if(frames.begin(), frames.end(),
                                 [&](const auto &f) { return f.Name == name; }) >= count;
        },
        StartPatience);
}

TEST(GroupHistoryEndToEnd, TheRoamingSheetAsksTheServerAndShowsWhatItStored)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), Quiet()};
    ASSERT_TRUE(peer.Start());
    // A hostile line among the stored ones.
    const TestPeer::TRosterGroup group = peer.Organisation().Roster.Groups.at(0);
    const TestPeer::TRosterUser member = group.Members.first().User;
    peer.RoamingHistory().Add(
        false, group.Id,
        {QStringLiteral("roam-hostile"),
         {member.UserId, member.NickName, QStringLiteral("<img src=x onerror=alert(1)>")},
         QStringLiteral("<script>alert(2)</script><a href=\"javascript:x\">forged</a>"),
         DateTime::FromQDateTime(QDateTime::currentDateTimeUtc().addSecs(-60)),
         0});
    RoamingRun roaming(peer);
    ASSERT_TRUE(roaming.LogIn());
    TClientRun &run = roaming.Run();
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 2")), Ok);
    const QString key = QStringLiteral("2:%1").arg(group.Id);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("rows zvGroups")).contains(key + u'='); },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvGroups ") + key), Ok);
    const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience));

    // Opening the page asks for everything (nothing is stored yet).
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnChatLogs")), Ok);
    ASSERT_TRUE(Arrived(peer, QStringLiteral("GroupChat.GetGroupBackupMessages"), 1));
    // The roaming sheet asks again and shows the stored rows once they are in.
    QString shown;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            run.Ask(QStringLiteral("page ") + window + QStringLiteral("/pgctrlChatLogs 0"));
            run.Ask(QStringLiteral("page ") + window + QStringLiteral("/pgctrlChatLogs 1"));
            shown = run.Ask(QStringLiteral("text ") + window +
                            QStringLiteral("/ChatBox_ChatLogs_Server"));
            return shown.contains(QStringLiteral(u"带上笔记本")) && shown.contains(u"forged");
        },
        StartPatience))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("<script>alert(2)</script>")));
    // The important row's form is not text: its time carries no mark.
    EXPECT_FALSE(shown.contains(QStringLiteral(u"[重要]")));
    EXPECT_TRUE(
        WaitForText(run, QStringLiteral("lblPage"), QStringLiteral(u"当前第1页，共1页"), shown))
        << shown.toStdString();
    EXPECT_TRUE(run.Ask(QStringLiteral("windows")).contains(window));

    // The room's twin: its own request and its own stored rows.
    const TestPeer::TRosterGroup room = peer.Organisation().Roster.Rooms.at(0);
    const QString roomKey = QStringLiteral("2:%1").arg(room.Id);
    EXPECT_EQ(run.Ask(QStringLiteral("page zvGroups 1")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("rows zvGroups")).contains(roomKey + u'='); },
        StartPatience))
        << run.Ask(QStringLiteral("rows zvGroups")).toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvGroups ") + roomKey), Ok);
    const QString roomWindow = QStringLiteral("frmRoomChat_%1").arg(room.Id);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(roomWindow); }, StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + roomWindow + QStringLiteral("/btnChatLogs")), Ok);
    ASSERT_TRUE(Arrived(peer, QStringLiteral("RoomChat.GetRoomBackupMessages"), 1));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            run.Ask(QStringLiteral("page ") + roomWindow + QStringLiteral("/pgctrlChatLogs 0"));
            run.Ask(QStringLiteral("page ") + roomWindow + QStringLiteral("/pgctrlChatLogs 1"));
            shown = run.Ask(QStringLiteral("text ") + roomWindow +
                            QStringLiteral("/ChatBox_ChatLogs_Server"));
            return shown.contains(QStringLiteral(u"带上笔记本"));
        },
        StartPatience))
        << shown.toStdString();
}

} // namespace
