// The own profile end to end through the self-test script against the demo
// peer: log in, open "我的资料" from the own name's menu, change the
// signature, press OK and read it back in the main window once the peer has
// confirmed it.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "PeerLogin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(UserProfileEndToEnd, TheSignatureChangedInTheProfileShowsInTheMainWindow)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123")};
    QTemporaryDir root;
    ASSERT_TRUE(peer.Start());
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), QStringList{QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();

    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    // The own name opens its menu; "我的资料" there opens the profile.
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnUser")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click acUserProfile")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmUserProfile"), StartPatience))
        << run.Output().toStdString();
    EXPECT_TRUE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmUserProfile")));
    const QString signature = QStringLiteral(u"今天在开会");
    EXPECT_EQ(run.Ask(QStringLiteral("click frmUserProfile/mmSignature")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("key Ctrl+A")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type ") + signature), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmUserProfile/btnOK")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("text frmMain/btnSign")).contains(signature); },
        StartPatience))
        << run.Ask(QStringLiteral("text frmMain/btnSign")).toStdString();
    EXPECT_TRUE(
        TestPeer::ReceivedNames(peer.Server()).contains(QStringLiteral("Users.ChangeUserInfo")));
    EXPECT_FALSE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmUserProfile")));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
