// The login window's companions in the real program, driven through its
// self-test script against the demo peer: the server list gains an entry for
// the peer (the built-in entry leads nowhere and is removed), the login goes
// through it, and a wrong password afterwards shows the login error box; the
// registration page of a loopback web server ends in its success link and
// the new account's id lands in the login box.
#include "ClientRun.h"
#include "PeerDemo.h"
#include "PeerWebPages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

// A script run whose modal windows answer their opening command only when
// they close: Send does not wait, Settle waits for every answer so far.
class TScript
{
public:
    explicit TScript(TClientRun &run) : FRun(run) {}

    QString Ask(const QString &command)
    {
        Settle();
        ++FSent;
        return FRun.Ask(command);
    }
    void Send(const QString &command)
    {
        ++FSent;
        FRun.Write(command.toUtf8());
    }
    bool Settle()
    {
        return TestWait::WaitUntil([&] { return Answers() >= FSent; });
    }
    bool WaitShown(const QString &window, int times)
    {
        return TestWait::WaitUntil(
            [&] {
                return FRun.Output().count(QStringLiteral("selftest: shown ") + window) >= times;
            },
            StartPatience);
    }

private:
    int Answers()
    {
        const QString output = FRun.Output();
        return int(output.count(QStringLiteral("\nselftest: ok")) +
                   output.count(QStringLiteral("\nselftest: error")));
    }

    TClientRun &FRun;
    int FSent = 0;
};

TEST(LoginCompanions, AnAddedServerEntryCarriesTheLoginAndAWrongPasswordShowsTheBox)
{
    TestPeer::TDemoPeer peer{60, QStringLiteral("demo123")};
    ASSERT_TRUE(peer.Start());
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    // The built-in entry points at a port where nothing listens.
    TClientRun run(root.path(), {QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QStringLiteral("1")}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    TScript script(run);

    EXPECT_EQ(script.Ask(QStringLiteral("click lblNetwork")), Ok);
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmNetwork"), 1)) << run.Output().toStdString();
    EXPECT_TRUE(script.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmNetwork")));
    EXPECT_TRUE(script.Ask(QStringLiteral("rows frmNetwork/zvNetworkItems"))
                    .contains(QStringLiteral("1:0=")));

    // Adding: the entry dialog is modal.
    const QString port = QString::number(peer.Port());
    script.Send(QStringLiteral("click frmNetwork/btnAddNetwork"));
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmNetworkItem"), 1))
        << run.Output().toStdString();
    EXPECT_EQ(script.Ask(QStringLiteral("type-in frmNetworkItem/edtNetworkName Peer")), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("type-in frmNetworkItem/edtAddress 127.0.0.1")), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("type-in frmNetworkItem/edtPort x")), Ok); // refused
    EXPECT_EQ(script.Ask(QStringLiteral("key Ctrl+A")), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("type ") + port), Ok);
    script.Send(QStringLiteral("key Return"));
    ASSERT_TRUE(script.Settle()) << run.Output().toStdString();
    const QString added =
        QStringLiteral(u"网络名称: Peer 服务器(域名/IP): 127.0.0.1 端口: ") + port;
    EXPECT_TRUE(script.Ask(QStringLiteral("rows frmNetwork/zvNetworkItems"))
                    .contains(QStringLiteral("1:1=") + added))
        << run.Output().toStdString();

    // Removing the built-in entry: a double click selects it (its dialog is
    // cancelled), the question is answered Yes.
    script.Send(QStringLiteral("activate-row frmNetwork/zvNetworkItems 1:0"));
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmNetworkItem"), 2));
    script.Send(QStringLiteral("click frmNetworkItem/btnCancel"));
    ASSERT_TRUE(script.Settle());
    script.Send(QStringLiteral("click frmNetwork/btnRemoveNetwork"));
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmMessageBox"), 1)) << run.Output().toStdString();
    script.Send(QStringLiteral("click frmMessageBox/btnYes"));
    ASSERT_TRUE(script.Settle());
    const QString rows = script.Ask(QStringLiteral("rows frmNetwork/zvNetworkItems"));
    EXPECT_EQ(rows, Ok + QStringLiteral(" 1:0=") + added) << rows.toStdString();
    EXPECT_EQ(script.Ask(QStringLiteral("click frmNetwork/btnCancel")), Ok);

    // The login goes through the entry.
    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    EXPECT_EQ(script.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmMain"), 1)) << run.Output().toStdString();

    // Logged out, a wrong password shows the server's refusal in the box.
    EXPECT_EQ(script.Ask(QStringLiteral("click miLogout")), Ok);
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmLogin"), 2)) << run.Output().toStdString();
    EXPECT_EQ(script.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("type-in edtPassword wrong123")), Ok);
    EXPECT_EQ(script.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmLoginError"), 1)) << run.Output().toStdString();
    const QString box = script.Ask(QStringLiteral("text frmLoginError/lblText"));
    EXPECT_TRUE(box.startsWith(Ok) && box.contains(QStringLiteral(u"帐号或密码错误！")))
        << box.toStdString();

    EXPECT_EQ(script.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

TEST(LoginCompanions, TheRegistrationPageHandsItsAccountToTheLoginBox)
{
    TestPeer::TPeerWebPages pages;
    const QString path = QStringLiteral("/register/");
    pages.SetPage(
        path, TestPeer::TPeerWebPages::AccountPage({QStringLiteral("about:success_10087")}, true));
    ASSERT_TRUE(pages.Start());
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), {QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_RegisterURL"), pages.Url(path)},
                    {QStringLiteral("VT_ShowRegisterLinks"), QStringLiteral("true")},
                    // The browser engine (see WebBrowser_test).
                    {QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu")},
                    {QStringLiteral("ASAN_OPTIONS"),
                     QStringLiteral("new_delete_type_mismatch=0:detect_leaks=0")}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    TScript script(run);
    EXPECT_EQ(script.Ask(QStringLiteral("click lblRegister")), Ok);
    ASSERT_TRUE(script.WaitShown(QStringLiteral("frmRegister"), 1)) << run.Output().toStdString();
    const QString filled = Ok + QStringLiteral(" 10087");
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return script.Ask(QStringLiteral("text cbLoginName")) == filled; }, StartPatience))
        << run.Output().toStdString() << pages.Requests().join(u' ').toStdString();
    EXPECT_FALSE(script.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmRegister")));
    EXPECT_EQ(script.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
}

} // namespace
