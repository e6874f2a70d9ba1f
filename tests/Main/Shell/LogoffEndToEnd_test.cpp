// A forced log-off with a popup of the main window open, in the real
// program on a private X server, without a window manager and under
// openbox, with the real pointer and keyboard (xdotool): the contacts
// list's right-click menu on a colleague's row, then the start menu. The
// server forces the user off; once the login window shows no popup is
// left, and the password clicked and typed into the login window lands
// there (Return in it logs in again) while no chat opens and nothing
// leaves. And the user typing on in a colleague's chat as the server forces
// him off: lines of letters and Enters at eight keys a second, on across
// the box that says why. None of them reaches the login window's password
// and the burst's Enters answer nothing, so no login request leaves; once
// the keyboard has been still a moment, Return answers the box, and the
// password typed after it logs in.
#include "XDemoRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Login = QStringLiteral("frmLogin");
const QString Password = QStringLiteral("frmLogin/edtPassword");
const QString Box = QStringLiteral("frmLoginError");
// Longer than a typist's pause between keys: the user has stopped and reads.
constexpr std::chrono::milliseconds ReadingPause = 1500ms;

// The user's keyboard typing lines on (letters, Enter) at eight keys a
// second, until stopped. One run of xdotool types many lines: starting
// another takes a moment, long on a loaded machine, and the typist pauses
// nowhere.
class TTypist
{
public:
    explicit TTypist(const QString &display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        FXdotool.setProcessEnvironment(env);
        QObject::connect(&FXdotool, &QProcess::finished, &FXdotool, [this] {
            ++FRounds;
            if (!FStopped)
                Next();
        });
        Next();
    }
    ~TTypist() { Stop(); }

    int Rounds() const { return FRounds; }
    // Ends once the keys being typed are out: a key left pressed would
    // repeat.
    void Stop()
    {
        FStopped = true;
        FXdotool.waitForFinished(30000);
    }

private:
    void Next()
    {
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("125")};
        for (int line = 0; line < LinesARun; ++line)
            for (const char *key : {"a", "s", "d", "f", "j", "k", "l", "Return"})
                keys.append(QLatin1String(key));
        FXdotool.start(QStringLiteral("xdotool"), keys);
    }

    static constexpr int LinesARun = 12;

    QProcess FXdotool;
    bool FStopped = false;
    int FRounds = 0;
};

class TLogoffRun : public TXDemoRun
{
public:
    using TXDemoRun::TXDemoRun;

private:
    void Play() override
    {
        // Away from the screen's right edge: the menus open at the pointer.
        const std::optional<TPlace> main = PlaceOf(Client(), QStringLiteral("frmMain"));
        ASSERT_TRUE(main);
        ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowmove"), main->Window, QStringLiteral("200"),
                                 QStringLiteral("40")}));
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] {
                const std::optional<TPlace> moved = PlaceOf(Client(), QStringLiteral("frmMain"));
                return moved && moved->Rect.left() < 600;
            },
            WindowPatience));

        ForcedOffWhileTyping();
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(LogInAgain());
        ForcedOffWith(QStringLiteral("frmPopupForm_DefaultMenu"), [&] { return ContactsMenu(); });
        ASSERT_TRUE(LogInAgain());
        ForcedOffWith(QStringLiteral("frmPopupForm_StartMenu"), [&] {
            return FDesktop.ClickInto(Client(), QStringLiteral("frmMain/StartMenu"));
        });
    }

    bool Chats()
    {
        return Windows().filter(QRegularExpression(QStringLiteral("^frm\\w*Chat"))).size() > 0;
    }
    int SentMessages()
    {
        return int(
            TestPeer::ReceivedNames(FPeer.Server()).count(QStringLiteral("Chat.SendMessage")));
    }

    // The right button on the colleague's row of the contacts tab, the main
    // window being the one the user works in.
    bool ContactsMenu()
    {
        const QString list = QStringLiteral("zvContacts");
        const QString row = QStringLiteral("1:%1").arg(FColleague);
        if (Client().Ask(QStringLiteral("page pgctrlClient 1")) != Ok ||
            !FDemo.WaitForRow(list, row) ||
            !FDesktop.ClickInto(Client(), QStringLiteral("frmMain/edtLookupText")) ||
            !WaitForActive(QStringLiteral("frmMain")))
            return false;
        const std::optional<TPlace> place = RowPlaceOf(Client(), list, row);
        if (!place)
            return false;
        // As a user's pointer comes to rest on the row before the click (a
        // press that arrives with the pointer's move may find no row).
        const QPoint middle = place->Middle();
        if (!FDesktop.Do({QStringLiteral("mousemove"), QString::number(middle.x()),
                          QString::number(middle.y())}))
            return false;
        TestWait::PumpFor(300ms);
        return FDesktop.Do({QStringLiteral("click"), QStringLiteral("3")});
    }

    // The popup opened by open is shown when the server forces the user off;
    // then the user clicks into the password box and types the password.
    void ForcedOffWith(const QString &popup, const std::function<bool()> &open)
    {
        SCOPED_TRACE(popup.toStdString());
        ASSERT_TRUE(open());
        ASSERT_TRUE(WaitForWindow(popup, true)) << Windows().join(u' ').toStdString();
        const int sent = SentMessages();
        const int connections = FPeer.Server().ConnectionCount();

        ASSERT_TRUE(FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
        QStringList atLogin;
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] {
                atLogin = Windows();
                return atLogin.contains(Login);
            },
            WindowPatience))
            << atLogin.join(u' ').toStdString();
        EXPECT_FALSE(atLogin.contains(popup)) << atLogin.join(u' ').toStdString();
        // The box that says why shows over the login window with the
        // keyboard; the user clicks once he sees it (on a loaded machine it
        // reaches the screen late, and takes the keyboard as it comes).
        ASSERT_TRUE(WaitForActive(QStringLiteral("frmLoginError"))) << Active().toStdString();

        ASSERT_TRUE(FDesktop.ClickInto(Client(), Password));
        ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
        EXPECT_TRUE(
            TestWait::WaitUntil([&] { return Text(Password) == FPeer.Password(); }, WindowPatience))
            << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
        EXPECT_TRUE(Active().startsWith(Login + u'/')) << Active().toStdString();
        // Nothing of the ended login came back, opened or left meanwhile.
        const QStringList shown = Windows();
        EXPECT_FALSE(shown.contains(popup)) << shown.join(u' ').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("frmPopupForm_DefaultMenu")))
            << shown.join(u' ').toStdString();
        EXPECT_FALSE(Chats()) << shown.join(u' ').toStdString();
        EXPECT_EQ(SentMessages(), sent);
        EXPECT_EQ(FPeer.Server().ConnectionCount(), connections);
    }

    // The user types in the colleague's chat and types on, not waiting for
    // anything, while the server forces him off and for a moment after the
    // box that says why has shown.
    void ForcedOffWhileTyping()
    {
        SCOPED_TRACE("typing across the force");
        const QString chat = QStringLiteral("frmChat_%1").arg(FColleague);
        const QString input = chat + QStringLiteral("/edtInput");
        ASSERT_TRUE(FDemo.OpenChatWindow(FColleague));
        ASSERT_TRUE(PlaceBesideMain(chat));
        ASSERT_TRUE(FDesktop.ClickInto(Client(), input));
        ASSERT_TRUE(WaitForActive(chat)) << Active().toStdString();
        const int connections = FPeer.Server().ConnectionCount();
        {
            TTypist typist(FDesktop.ProgramEnvironment().value(QStringLiteral("DISPLAY")));
            ASSERT_TRUE(
                TestWait::WaitUntil([&] { return !Text(input).isEmpty(); }, WindowPatience));
            ASSERT_TRUE(
                FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
            ASSERT_TRUE(WaitForWindow(Box, true)) << Windows().join(u' ').toStdString();
            // Three seconds more of the same run: lines and Enters.
            TestWait::PumpFor(3s);
            EXPECT_EQ(typist.Rounds(), 0) << "the typist paused: the run ended too soon";
        }
        EXPECT_TRUE(WaitForActive(Box)) << Active().toStdString();
        ASSERT_TRUE(Windows().contains(Box)) << "an Enter of the burst answered the box";
        ASSERT_EQ(Text(Password).toStdString(), "") << "the keyboard in " << Active().toStdString();
        EXPECT_EQ(FPeer.Server().ConnectionCount(), connections) << "a login request left";
        // The user reads the box, then Return answers it, logging nobody in.
        TestWait::PumpFor(ReadingPause);
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
        ASSERT_TRUE(WaitForWindow(Box, false));
        EXPECT_TRUE(TestWait::WaitUntil([&] { return Active() == Password; }, WindowPatience))
            << Active().toStdString();
        EXPECT_EQ(Text(Password).toStdString(), "");
        ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
        EXPECT_TRUE(WaitForText(Password, FPeer.Password()))
            << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
        EXPECT_EQ(FPeer.Server().ConnectionCount(), connections);
    }

    // The password typed already: Return in its box logs in again.
    bool LogInAgain()
    {
        return FDesktop.Key(QStringLiteral("Return")) &&
               TestWait::WaitUntil([&] { return Windows().contains(QStringLiteral("frmMain")); },
                                   StartPatience);
    }
};

TEST(LogoffEndToEnd, WithoutAWindowManager)
{
    TLogoffRun(false).Run();
}

TEST(LogoffEndToEnd, UnderOpenbox)
{
    TLogoffRun(true).Run();
}

} // namespace
