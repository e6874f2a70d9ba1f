// The capture hot key end to end: the real program on a private Xvfb
// screen, logged in through its self-test script against the demo peer with
// the hot key switched on in the user's options; the key pressed on the
// display opens the capture tool, Esc closes it. Skipped without Xvfb or
// xdotool.
#include "../../Platform/UI/XvfbServer.h"
#include "ClientRun.h"
#include "PeerDemo.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

// Ctrl+Alt+A as the option files keep a hot key.
constexpr int CtrlAltA = 0x4000 | 0x8000 | 'A';

bool WriteHotKeyOptions(const QString &root, qint32 userId)
{
    const QString folder = root + QStringLiteral("/Users/%1").arg(userId);
    QFile file(folder + QStringLiteral("/Config.xml"));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Config><HotkeyOptions><ScreenCapture>True</ScreenCapture>"
                              "<ScreenCapture_KeyValue>%1</ScreenCapture_KeyValue>"
                              "</HotkeyOptions></Config>\n")
                   .arg(CtrlAltA)
                   .toUtf8());
    return true;
}

TEST(ScreenCaptureEndToEnd, TheHotKeyOpensTheToolAndEscClosesIt)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "no xdotool";
    TXvfbServer screen;
    QString why;
    if (!screen.Start(QStringLiteral("1024x768x24"), why))
        GTEST_SKIP() << why.toStdString();
    TestPeer::TDemoPeer peer(20, QStringLiteral("demo123"));
    ASSERT_TRUE(peer.Start());
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    ASSERT_TRUE(WriteHotKeyOptions(root.path(), me.UserId));
    const QString display = QString::fromLatin1(screen.Name);
    TClientRun run(root.path(), {QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())},
                    {QStringLiteral("DISPLAY"), display},
                    {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + me.LoginName), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience))
        << run.Output().toStdString();

    // The key goes to the display; the program holds it once its options
    // are read, so it is pressed until the tool shows: every second, since a
    // press handled only after the tool closed would open it again.
    const auto press = [&] {
        QProcess key;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        key.setProcessEnvironment(env);
        key.start(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
        key.waitForFinished();
    };
    QElapsedTimer sincePress;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            if (run.Output().contains(QStringLiteral("selftest: shown frmSnapScreen")))
                return true;
            if (!sincePress.isValid() || sincePress.elapsed() > 1000) {
                press();
                sincePress.start();
            }
            return false;
        },
        StartPatience))
        << run.Output().toStdString();
    EXPECT_TRUE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmSnapScreen")))
        << run.Output().toStdString();
    // The last press, if the tool came of an earlier one, is handled (and
    // ignored) while the tool shows.
    TestWait::PumpFor(std::chrono::milliseconds(std::max<qint64>(0, 1500 - sincePress.elapsed())));
    // Without a window manager the tool may not have the focus: a click on
    // it first (nothing chosen by it), as the user's would.
    EXPECT_EQ(run.Ask(QStringLiteral("click frmSnapScreen")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("key Escape")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil([&] {
        return !run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmSnapScreen"));
    }));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    peer.Stop();
}

} // namespace
