// A dropped connection and the program's own login after it, in the real
// program on a private X server, without a window manager and under
// openbox, with the real keyboard (xdotool): the user types digits into a
// chat's input, one each 0.3 s, while the server drops the connection and
// the program logs in again by itself, twice, and then once more while the
// user has stopped typing. Every digit lands in the input (none goes to the
// main window), the keyboard stays in the chat, and the notices the server
// sends again at each login (it has not heard they arrived) are not shown
// twice.
#include "MainFrm.h"
#include "XDemoRun.h"

#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Notice = QStringLiteral("frmHint");
// What a login is answered with once the session is ready.
const QString SessionReady = QStringLiteral("Users.ActiveLogined");
// What the program tells the server of each notice that arrived.
const QString NoticeArrived = QStringLiteral("SysMsg.SendReceivedFlag");
// The demo's notices at each login.
constexpr int NoticesSent = 2;

// The demo's notices come soon after the first login.
TestPeer::TDemoLifeOptions WithNotices()
{
    TestPeer::TDemoLifeOptions life = TestPeer::TDemoLifeOptions::Quiet();
    life.Notices = 300ms;
    return life;
}

class TReloginRun : public TXDemoRun
{
public:
    explicit TReloginRun(bool underOpenbox) : TXDemoRun(underOpenbox, WithNotices())
    {
        // A new login 1.5 s after the loss instead of 15 s.
        FEnvironment.insert(QString::fromLatin1(ReconnectTickVariable), QStringLiteral("100"));
    }

private:
    void Play() override
    {
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");
        ASSERT_TRUE(TestWait::WaitUntil([&] { return Notices() == NoticesSent; }, WindowPatience))
            << Windows().join(u' ').toStdString();
        ASSERT_TRUE(FDemo.OpenChatWindow(FColleague));
        ASSERT_TRUE(PlaceBesideMain(FChat));
        ASSERT_TRUE(FDesktop.ClickInto(Client(), FInput));
        ASSERT_TRUE(WaitForActive(FChat)) << Active().toStdString();
        // Twice while the user types, then once while he has stopped.
        for (const bool typing : {true, true, false}) {
            SCOPED_TRACE(typing ? "typing" : "stopped typing");
            Dropped(typing);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    int Notices() { return int(Windows().count(Notice)); }
    int Received(const QString &name)
    {
        return int(TestPeer::ReceivedNames(FPeer.Server()).count(name));
    }
    int Logins() { return Received(SessionReady); }

    // Digits typed one each 0.3 s from the drop (or, when the user has
    // stopped typing, from the new login on) until a while after the program
    // logged in again (the lists refilled, the second after the login
    // passed).
    void Dropped(bool typing)
    {
        const QString before = Text(FInput);
        const int logins = Logins();
        const int arrived = Received(NoticeArrived);
        FPeer.Server().DropClient();
        if (!typing) {
            ASSERT_TRUE(TestWait::WaitUntil([&] { return Logins() > logins; }, 90s))
                << "no login again";
            TestWait::PumpFor(1500ms);
        }
        QString typed;
        int afterLogin = typing ? -1 : 0;
        const auto start = std::chrono::steady_clock::now();
        while (afterLogin < 12) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, 90s) << "no login again";
            QString chunk;
            for (int i = 0; i < 3; ++i)
                chunk += QChar(u'0' + int((typed.size() + i) % 10));
            ASSERT_TRUE(FDesktop.Type(chunk, 300));
            typed += chunk;
            if (afterLogin >= 0)
                afterLogin += int(chunk.size());
            else if (Logins() > logins)
                afterLogin = 0;
        }
        // The same notices again, told as arrived before they are handled.
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] { return Received(NoticeArrived) >= arrived + NoticesSent; }, WindowPatience))
            << "the notices were not sent again";
        const QString wanted = before + typed;
        EXPECT_TRUE(WaitForText(FInput, wanted))
            << "typed " << typed.size() << ", in the input " << Text(FInput).size() - before.size()
            << ": " << Text(FInput).toStdString() << "; the keyboard in " << Active().toStdString();
        EXPECT_TRUE(Active().startsWith(FChat + u'/')) << Active().toStdString();
        // The notices of the first login, not one more.
        EXPECT_EQ(Notices(), NoticesSent) << Windows().join(u' ').toStdString();
    }

    QString FChat;
    QString FInput;
};

TEST(ReloginEndToEnd, WithoutAWindowManager)
{
    TReloginRun(false).Run();
}

TEST(ReloginEndToEnd, UnderOpenbox)
{
    TReloginRun(true).Run();
}

} // namespace
