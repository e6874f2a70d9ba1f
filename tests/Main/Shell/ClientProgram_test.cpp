// The client program itself, started offscreen in its self-test mode on a
// copy of the build's installation root: exactly one login window shows and
// the program ends with 0 when told to quit; with "-user" and a password on
// standard input it logs in against the test peer and shows the main
// window; a root without skins or without the resource package ends it
// with 1 and the failure text; SIGTERM, as a desktop's logout sends it, and
// SIGINT, as Ctrl-C in its terminal sends it, log out and end it with 0.
#include "ClientRun.h"
#include "PeerLogin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace
{

using namespace ClientRun;

TEST(ClientProgram, ShowsOneLoginWindowAndEndsWithZeroWhenQuit)
{
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), {QStringLiteral("-selftest")});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    run.Write("quit");
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    const QString output = run.Output();
    EXPECT_EQ(output.count(QStringLiteral("selftest: shown")), 1) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("OnApplicationException")));
    EXPECT_FALSE(output.contains(QStringLiteral("not available")));
    // The engine made the installation's folders; the window saved its place.
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("Config"))).isDir());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("Images"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("Config/LoginForm.xml"))));
}

TEST(ClientProgram, LogsInFromTheCommandLineAndShowsTheMainWindow)
{
    TestPeer::TTestPeerServer peer;
    ASSERT_TRUE(peer.Start());
    TestPeer::InstallLoginScript(peer, {});
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    // The password comes on standard input, never on the command line.
    TClientRun run(root.path(),
                   {QStringLiteral("-selftest"), QStringLiteral("-user"), QStringLiteral("li01"),
                    QStringLiteral("-pwd"), QStringLiteral("-")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())}});
    run.Write("secret");
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();
    const QStringList names = TestPeer::ReceivedNames(peer);
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.mid(0, 2), QStringList({QStringLiteral("Users.CreateSafeSession"),
                                            QStringLiteral("Users.Login")}));
    run.Write("quit");
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("secret")));
    peer.Stop();
}

TEST(ClientProgram, TheSessionsEndAndCtrlCLogOutAndEndWithZero)
{
    // SIGINT too once the history database is open, whose engine catches it.
    for (const int signal : {SIGTERM, SIGINT}) {
        TestPeer::TTestPeerServer peer;
        ASSERT_TRUE(peer.Start());
        TestPeer::InstallLoginScript(peer, {});
        QTemporaryDir root;
        QTemporaryDir runtime;
        ASSERT_TRUE(CopyInstallation(root.path(), true, true));
        TClientRun run(root.path(),
                       {QStringLiteral("-selftest"), QStringLiteral("-user"),
                        QStringLiteral("li01"), QStringLiteral("-pwd"), QStringLiteral("-")},
                       {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())},
                        {QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()}});
        run.Write("secret");
        ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
            << run.Output().toStdString();
        // Other programs find the client's request socket by the name
        // docs/demo.md gives.
        EXPECT_TRUE(QFileInfo::exists(
            runtime.filePath(QStringLiteral("tolvar-{5AE681B9-DE71-4700-9EDF-E1C4A01C6F71}"))));
        ASSERT_EQ(::kill(pid_t(run.ProcessId()), signal), 0);
        EXPECT_EQ(run.Finish(StartPatience), 0) << signal << run.Output().toStdString();
        EXPECT_TRUE(TestPeer::ReceivedNames(peer).contains(QStringLiteral("Users.Logout")))
            << signal;
        peer.Stop();
    }
}

TEST(ClientProgram, AFailedStartCheckEndsWithOneAndItsText)
{
    struct TRow {
        bool Package;
        bool Skins;
        QString Text;
    };
    for (const TRow &row : {TRow{true, false, QStringLiteral(u"皮肤文件初始化失败！")},
                            TRow{false, true, QStringLiteral(u"资源文件初始化失败！")}}) {
        QTemporaryDir root;
        ASSERT_TRUE(CopyInstallation(root.path(), row.Package, row.Skins));
        TClientRun run(root.path(), {QStringLiteral("-selftest")});
        EXPECT_EQ(run.Finish(StartPatience), 1) << run.Output().toStdString();
        EXPECT_TRUE(run.Output().contains(row.Text)) << run.Output().toStdString();
        EXPECT_FALSE(run.Output().contains(QStringLiteral("selftest: shown")));
        // The check failed before the engine could make anything.
        EXPECT_FALSE(QFileInfo(root.filePath(QStringLiteral("Config"))).exists());
    }
}

} // namespace
