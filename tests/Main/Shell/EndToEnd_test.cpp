// The real program driven end to end through its self-test script against
// the demo peer, as a user would: log in through the login window, type a
// colleague's pinyin initials into the main window's lookup box, read the
// row the lookup popup shows for them, log out through the user menu's
// item, quit; and, in the own unit's tree, open a colleague's chat and card.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "PeerLogin.h"
#include "uSpellCode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

// A department user other than own whose initials find the fewest users,
// so the lookup's cut (21 a category) keeps them.
TestPeer::TRosterUser Colleague(const TestPeer::TPeerRoster &roster, qint32 own, QString &initials)
{
    TestPeer::TRosterUser best;
    qsizetype fewest = roster.DepartmentUsers.size() + 1;
    for (const TestPeer::TRosterUser &user : roster.DepartmentUsers) {
        const QString keyword = GetSpellCode(user.ActualName, 0, 8).toLower();
        if (user.UserId == own || keyword.size() < 2)
            continue;
        const qsizetype found =
            std::count_if(roster.DepartmentUsers.begin(), roster.DepartmentUsers.end(),
                          [&](const TestPeer::TRosterUser &other) {
                              return MatchSpellCode(keyword, other.ActualName);
                          });
        if (found < fewest) {
            fewest = found;
            best = user;
            initials = keyword;
        }
    }
    return best;
}

// The demo peer, a copy of the installation and the program on it with the
// self-test script, up to its login window.
class EndToEnd : public ::testing::Test
{
protected:
    void Start(QHash<QString, QString> environment = {})
    {
        ASSERT_TRUE(Peer.Start());
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(CopyInstallation(Root.path(), true, true));
        environment.insert(QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VT_DefaultServerPort"), QString::number(Peer.Port()));
        Run = std::make_unique<TClientRun>(Root.path(), QStringList{QStringLiteral("-selftest")},
                                           environment);
        ASSERT_TRUE(Run->WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
            << Run->Output().toStdString();
    }

    TestPeer::TDemoPeer Peer{60, QStringLiteral("demo123")};
    QTemporaryDir Root;
    std::unique_ptr<TClientRun> Run;
};

TEST_F(EndToEnd, LogsInLooksAColleagueUpByInitialsAndLogsOut)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TClientRun &run = *Run;
    TestPeer::TDemoPeer &peer = Peer;

    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("text cbLoginName")), Ok + u' ' + me.LoginName);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    QString initials;
    const TestPeer::TRosterUser colleague =
        Colleague(peer.Organisation().Roster, me.UserId, initials);
    ASSERT_FALSE(initials.isEmpty());
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/edtLookupText")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type ") + initials), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("text edtLookupText")), Ok + u' ' + initials);
    // The row keyed by the department user's kind (1) and id, once the
    // roster has come.
    const QString row = QStringLiteral("1:%1=%2").arg(colleague.UserId).arg(colleague.ActualName);
    QString rows;
    TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmPopupForm_LookupResult"));
            return rows.contains(row) || rows.isEmpty();
        },
        StartPatience);
    EXPECT_TRUE(rows.contains(row)) << rows.toStdString() << "\nwanted " << row.toStdString();
    EXPECT_TRUE(
        run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmPopupForm_LookupResult")));

    EXPECT_EQ(run.Ask(QStringLiteral("click miLogout")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return run.Output().count(QStringLiteral("selftest: shown frmLogin")) == 2; },
        StartPatience))
        << run.Output().toStdString();
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return TestPeer::ReceivedNames(peer.Server()).contains(QStringLiteral("Users.Logout"));
        },
        StartPatience));
    EXPECT_FALSE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMain")));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

// A wrong password: the login error box says so in words a user reads (no
// internal name), and the login window behind it is out of its logging-in
// state.
TEST_F(EndToEnd, AWrongPasswordIsSaidPlainlyAndTheLoginWindowStopsWaiting)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TClientRun &run = *Run;
    TestPeer::TDemoPeer &peer = Peer;
    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword wrong123")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("text cbLoginName")), Ok + u' ' + me.LoginName);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLoginError"), StartPatience))
        << run.Output().toStdString() << run.Ask(QStringLiteral("text frmLogin")).toStdString()
        << TestPeer::ReceivedNames(peer.Server()).join(u' ').toStdString();
    const QString box = run.Ask(QStringLiteral("text frmLoginError/lblText"));
    EXPECT_TRUE(box.contains(QStringLiteral("帐号或密码错误！"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("OpenLoginErrorForm"))) << box.toStdString();
    // Behind the box the login button offers the login again, not "取消".
    EXPECT_EQ(run.Ask(QStringLiteral("text btnLogin")), Ok + QStringLiteral(" 登录"));
    EXPECT_FALSE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMain")));
    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    peer.Stop();
}

// A department user of own's department other than own.
TestPeer::TRosterUser DepartmentColleague(const TestPeer::TPeerRoster &roster, qint32 own)
{
    qint32 depart = 0;
    for (const TestPeer::TRosterUser &user : roster.DepartmentUsers)
        if (user.UserId == own)
            depart = user.DepartId;
    for (const TestPeer::TRosterUser &user : roster.DepartmentUsers)
        if (user.DepartId == depart && user.UserId != own)
            return user;
    return {};
}

TEST_F(EndToEnd, TheOwnUnitsTreeOpensAColleaguesChatAndCard)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TClientRun &run = *Run;
    const TestPeer::TDemoAccount &me = Peer.Organisation().Accounts.at(0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + Peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    const TestPeer::TRosterUser colleague =
        DepartmentColleague(Peer.Organisation().Roster, me.UserId);
    ASSERT_NE(colleague.UserId, 0);
    const QString key = QStringLiteral("1:%1").arg(colleague.UserId);
    QString rows;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows zvDepartments"));
            return rows.contains(key + u'=' + colleague.ActualName);
        },
        StartPatience))
        << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("1:%1=").arg(me.UserId))) << rows.toStdString();

    // The chat window is not there yet: the facade says so, or it shows.
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvDepartments ") + key), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Output().contains(
                       QStringLiteral("TDialogWizard.OpenChatForm: the window is not available")) ||
                   run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmChat"));
        },
        StartPatience))
        << run.Output().toStdString();

    // The pointer on the face: the colleague's card.
    EXPECT_EQ(run.Ask(QStringLiteral("point-face zvDepartments ") + key), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmCard"), StartPatience))
        << run.Output().toStdString();
    EXPECT_TRUE(run.Ask(QStringLiteral("text frmCard")).contains(colleague.ActualName))
        << run.Ask(QStringLiteral("text frmCard")).toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    Peer.Stop();
}

} // namespace
