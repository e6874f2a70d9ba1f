// Windows that come and go take the program down nowhere: the real program
// (the sanitizers' build in the suite) under icewm on 1024×768, or the
// manager VT_TEST_WM names, round after round. The user closes his chat with
// a colleague by Escape and the colleague calls at once (the call reaches a
// chat that is closing, or opens a toast), then hangs up; the chat open
// again, the server forces the user off, the box that says why shows, its
// button answers it and the user logs in again. After every round the
// program still answers; at the end it quits cleanly with nothing from the
// sanitizers. VT_COME_AND_GO_ROUNDS sets the rounds (two in the suite;
// scripts/come-and-go-soak runs many), VT_COME_AND_GO_WM another manager.
#include "PeerColleague.h"
#include "PeerLogin.h"
#include "XDemoRun.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace ClientRun;

const QString Login = QStringLiteral("frmLogin");
const QString Password = QStringLiteral("frmLogin/edtPassword");
const QString Box = QStringLiteral("frmLoginError");
const QString MainWindow = QStringLiteral("frmMain");

int Rounds()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("VT_COME_AND_GO_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : 2;
}

class TComeAndGoRun : public TXDemoRun
{
public:
    explicit TComeAndGoRun(const char *manager) : TXDemoRun(true)
    {
        qputenv("VT_TEST_WM", manager);
        FScreenSize = QStringLiteral("1024x768x24");
    }

    // What the program wrote and how it ended, once Run is over.
    QString Output() { return Client().Output(); }
    int ExitCode() { return Client().Finish(std::chrono::milliseconds(0)); }

private:
    void Play() override
    {
        FCaller = PlayColleague();
        ASSERT_TRUE(FCaller);
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        const int rounds = Rounds();
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE(round);
            CallAsTheChatCloses();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ForcedOff();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
    }

    // The program still answers its script: it did not die.
    ::testing::AssertionResult Alive()
    {
        if (Client().Ask(QStringLiteral("windows")).startsWith(Ok))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program no longer answers:\n"
                                             << Client().Output().toStdString();
    }

    void OpenChat()
    {
        ASSERT_TRUE(FDemo.OpenChatWindow(FColleague));
        const QString input = FChat + QStringLiteral("/edtInput");
        ASSERT_TRUE(FDesktop.ClickInto(Client(), input));
        ASSERT_TRUE(WaitForActive(FChat)) << Active().toStdString();
    }

    // How many calls the program ended so far (a close of the chat that
    // had taken the call ends it).
    int CallsEnded()
    {
        return int(TestPeer::ReceivedNames(FPeer.Server()).count(QStringLiteral("AVChat.Cancel")));
    }

    // Escape closes the chat and the colleague calls at once; he hangs up
    // once the call shows (on a toast, or in the chat when it came before
    // the Escape, which then ends it).
    void CallAsTheChatCloses()
    {
        OpenChat();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const int ended = CallsEnded();
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Escape")));
        ASSERT_TRUE(FCaller->Call(true));
        const QString toast = QStringLiteral("frmAVChatRequest_%1").arg(FColleague);
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] {
                const QStringList shown = Windows();
                return shown.contains(toast) || shown.contains(FChat) || CallsEnded() > ended;
            },
            WindowPatience))
            << "the call showed nowhere: " << Windows().join(u' ').toStdString();
        ASSERT_TRUE(Alive());
        ASSERT_TRUE(FCaller->HangUp());
        ASSERT_TRUE(Alive());
        // The chat, if the call brought it back, goes as the user closes it.
        if (Windows().contains(FChat)) {
            ASSERT_EQ(Client().Ask(QStringLiteral("close ") + FChat), Ok);
            ASSERT_TRUE(WaitForWindow(FChat, false));
        }
        ASSERT_TRUE(Alive());
    }

    // The server forces the user off while he is in the chat; the box's
    // button answers it and the password typed logs him in again.
    void ForcedOff()
    {
        OpenChat();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
        ASSERT_TRUE(WaitForWindow(Box, true)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(Alive());
        ASSERT_TRUE(FDesktop.ClickInto(Client(), Box + QStringLiteral("/btnClose")));
        ASSERT_TRUE(WaitForWindow(Box, false));
        ASSERT_TRUE(Alive());
        ASSERT_TRUE(FDesktop.ClickInto(Client(), Password));
        ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
        ASSERT_TRUE(WaitForText(Password, FPeer.Password()))
            << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
        ASSERT_TRUE(
            TestWait::WaitUntil([&] { return Windows().contains(MainWindow); }, StartPatience))
            << Windows().join(u' ').toStdString();
    }

    std::unique_ptr<TestPeer::TPeerColleague> FCaller;
    QString FChat;
};

void ExpectCleanRun(const QString &output)
{
    static const QRegularExpression sanitizers(
        QStringLiteral("AddressSanitizer|UndefinedBehaviorSanitizer|runtime error:|"
                       "event filter cannot be in a different thread"));
    EXPECT_FALSE(output.contains(sanitizers)) << output.toStdString();
}

TEST(ComeAndGoSoak, UnderIcewm)
{
    const QByteArray manager = qgetenv("VT_COME_AND_GO_WM");
    TComeAndGoRun run(manager.isEmpty() ? "icewm" : manager.constData());
    run.Run();
    if (::testing::Test::IsSkipped())
        return;
    EXPECT_EQ(run.ExitCode(), 0) << run.Output().toStdString();
    ExpectCleanRun(run.Output());
}

} // namespace
