// A forced log-off in the real program on a private X server, without a
// window manager and under one (openbox, or the one VT_TEST_WM names), with
// the real pointer and keyboard (xdotool).
//
// The user typing in a colleague's chat as the server forces him off: ten
// keys, then a pause with the force inside it, then typing on as the box
// that says why shows (letters and Enters for four seconds); or still for
// two seconds and his reply begun just after the box shows; or a paste.
// None of it reaches the login window's password and nothing answers the
// box, so no login request leaves. The program notes what it measured for
// each key (VT_KEY_DECISIONS): a key that answered with the box in sight a
// second and the keyboard still a second by the X server's clock is a
// typist the machine stalled, not a fault, and voids the run; any other
// answer is a fault. Read, Return answers the box and the password typed
// after it logs in. A click on the box's button answers it too: the
// password typed next lands in the login window and Return logs in.
//
// And with a popup of the main window open (the contacts list's right-click
// menu, the start menu) as the server forces the user off: once the login
// window shows no popup is left, and the password clicked and typed into the
// login window lands there while no chat opens and nothing leaves.
#include "XDemoRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <climits>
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
// The span the program holds a window that came by itself for, in sight and
// still, in milliseconds.
constexpr qint64 AnswerSpan = 1000;

// Keys typed on the real keyboard by one run of xdotool, at eight a second
// (one run: starting another takes a moment, long on a loaded machine).
class TKeys
{
public:
    TKeys(const QString &display, const QStringList &keys)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        FXdotool.setProcessEnvironment(env);
        FXdotool.start(
            QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("125")} +
                keys);
    }
    ~TKeys() { Finish(); }
    // Once every key is out: a key left pressed would repeat.
    bool Finish()
    {
        return FXdotool.waitForFinished(60000) && FXdotool.exitStatus() == QProcess::NormalExit &&
               FXdotool.exitCode() == 0;
    }

private:
    QProcess FXdotool;
};

// count keys of lines typed on: letters, then Return.
QStringList Lines(int count)
{
    QStringList keys;
    while (keys.size() < count)
        for (const char *key : {"a", "s", "d", "f", "j", "k", "l", "Return"})
            if (keys.size() < count)
                keys.append(QLatin1String(key));
    return keys;
}

// What the program measured for a key that reached a window that came by
// itself, and what it made of it (the lines VT_KEY_DECISIONS asks for).
struct TKeyDecision {
    QString Line;
    qint64 InSight;
    qint64 Still;
    bool Answers;
};

QList<TKeyDecision> Decisions(const QString &output)
{
    static const QRegularExpression line(QStringLiteral(
        R"(key decision: \S* at \d+ in-sight (-?\d+|none) still (-?\d+|none) clock \w+: (\w+))"));
    QList<TKeyDecision> decisions;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto span = [&](int group, qint64 none) {
            return match.captured(group) == QLatin1String("none")
                       ? none
                       : match.captured(group).toLongLong();
        };
        decisions.append({match.captured(0), span(1, LLONG_MIN), span(2, LLONG_MAX),
                          match.captured(3) == QLatin1String("answers")});
    }
    return decisions;
}

// How the user meets the force: the keys before it, the pause they end
// with (the force inside it), how long after the box shows he goes on, and
// with what.
struct TAcrossCase {
    const char *Name;
    QStringList Before;
    std::chrono::milliseconds Pause;
    std::chrono::milliseconds After;
    QStringList Reply;
};

const QList<TAcrossCase> &AcrossCases()
{
    static const QList<TAcrossCase> cases{
        {"a pause of 1.2 s with the force inside it, typing on 0.2 s after the box shows",
         Lines(10), 1200ms, 200ms, Lines(32)},
        {"still for 2 s, the reply begun 0.3 s after the box shows", Lines(10), 2000ms, 300ms,
         Lines(24)},
        {"a paste after a pause of 1.2 s",
         {QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("f"),
          QStringLiteral("j"), QStringLiteral("k"), QStringLiteral("l"), QStringLiteral("z"),
          QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")},
         1200ms,
         200ms,
         {QStringLiteral("ctrl+v"), QStringLiteral("Return")}},
    };
    return cases;
}

class TLogoffRun : public TXDemoRun
{
public:
    enum class TPart { Typing, Popups };

    TLogoffRun(bool underManager, TPart part) : TXDemoRun(underManager), FPart(part)
    {
        FEnvironment.insert(QStringLiteral("VT_KEY_DECISIONS"), QStringLiteral("1"));
    }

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

        if (FPart == TPart::Popups) {
            ForcedOffWith(QStringLiteral("frmPopupForm_DefaultMenu"),
                          [&] { return ContactsMenu(); });
            ASSERT_TRUE(LogInAgain());
            ForcedOffWith(QStringLiteral("frmPopupForm_StartMenu"), [&] {
                return FDesktop.ClickInto(Client(), QStringLiteral("frmMain/StartMenu"));
            });
            return;
        }
        for (const TAcrossCase &test : AcrossCases()) {
            SCOPED_TRACE(test.Name);
            const bool stalled = ForcedOffWhileTyping(test);
            if (::testing::Test::HasFatalFailure())
                return;
            if (stalled)
                GTEST_SKIP() << "the machine stalled the typist a second: the run proves nothing";
            ASSERT_TRUE(LogInAgain());
        }
        ClickedAway();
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
    int LoginRequests()
    {
        return int(TestPeer::ReceivedNames(FPeer.Server()).count(QStringLiteral("Users.Login")));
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
        ASSERT_TRUE(WaitForActive(Box)) << Active().toStdString();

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

    // The user works in the colleague's chat, its input with the keyboard.
    void InChat()
    {
        const QString chat = QStringLiteral("frmChat_%1").arg(FColleague);
        ASSERT_TRUE(FDemo.OpenChatWindow(FColleague));
        ASSERT_TRUE(PlaceBesideMain(chat));
        ASSERT_TRUE(FDesktop.ClickInto(Client(), chat + QStringLiteral("/edtInput")));
        ASSERT_TRUE(WaitForActive(chat)) << Active().toStdString();
    }

    // The user types in the colleague's chat, pauses with the force inside
    // the pause, and goes on as the box shows. True when the machine stalled
    // the typist so that a key of his answered rightly (the run is void).
    bool ForcedOffWhileTyping(const TAcrossCase &test)
    {
        bool stalled = false;
        [&] {
            InChat();
            if (::testing::Test::HasFatalFailure())
                return;
            const QString display = FDesktop.ProgramEnvironment().value(QStringLiteral("DISPLAY"));
            const int connections = FPeer.Server().ConnectionCount();
            const int logins = LoginRequests();
            const qsizetype from = Client().Output().size();
            ASSERT_TRUE(TKeys(display, test.Before).Finish());
            using TClock = std::chrono::steady_clock;
            const TClock::time_point paused = TClock::now();
            // The force inside the pause: the box shows about as it ends.
            TestWait::PumpFor(test.Pause - 400ms);
            ASSERT_TRUE(
                FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
            ASSERT_TRUE(WaitForWindow(Box, true)) << Windows().join(u' ').toStdString();
            // The user's own pace, not a wait for the program.
            const TClock::time_point shown = TClock::now();
            const TClock::time_point reply = std::max(shown + test.After, paused + test.Pause);
            TestWait::PumpFor(std::chrono::ceil<std::chrono::milliseconds>(
                reply - std::min(reply, TClock::now())));
            ASSERT_TRUE(TKeys(display, test.Reply).Finish());
            // Answered once the program has read every key before it.
            const bool boxActive = WaitForActive(Box);

            // Each key of the burst held, unless it came a second after the
            // one before by the X server's own stamps, with the window in
            // sight a second: the typist really paused.
            const QList<TKeyDecision> decisions = Decisions(Client().Output().mid(from));
            EXPECT_FALSE(decisions.isEmpty()) << "no key reached the box or the login window: "
                                              << Client().Output().mid(from).toStdString();
            for (const TKeyDecision &decision : decisions) {
                if (!decision.Answers)
                    continue;
                if (decision.InSight >= AnswerSpan && decision.Still >= AnswerSpan)
                    stalled = true;
                else
                    ADD_FAILURE() << "a key of the burst answered: " << decision.Line.toStdString();
            }
            if (stalled)
                return;
            EXPECT_TRUE(boxActive) << Active().toStdString();
            ASSERT_TRUE(Windows().contains(Box)) << "a key of the burst answered the box";
            ASSERT_EQ(Text(Password).toStdString(), "")
                << "the keyboard in " << Active().toStdString();
            EXPECT_EQ(FPeer.Server().ConnectionCount(), connections) << "a login request left";
            EXPECT_EQ(LoginRequests(), logins) << "a login request left";
            // The user reads the box, then Return answers it, logging nobody
            // in; the password typed after it lands in the login window.
            TestWait::PumpFor(ReadingPause);
            ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
            ASSERT_TRUE(WaitForWindow(Box, false));
            EXPECT_TRUE(TestWait::WaitUntil([&] { return Active() == Password; }, WindowPatience))
                << Active().toStdString();
            EXPECT_TRUE(WaitForXFocus(Login));
            EXPECT_EQ(Text(Password).toStdString(), "");
            ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
            EXPECT_TRUE(WaitForText(Password, FPeer.Password()))
                << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
            EXPECT_EQ(FPeer.Server().ConnectionCount(), connections);
        }();
        return stalled;
    }

    // The user answers the box by a click on its button and types the
    // password at once: it lands in the login window, and Return logs in.
    void ClickedAway()
    {
        SCOPED_TRACE("the box's button clicked");
        InChat();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
        ASSERT_TRUE(WaitForActive(Box)) << Active().toStdString();
        ASSERT_TRUE(FDesktop.ClickInto(Client(), Box + QStringLiteral("/btnClose")));
        ASSERT_TRUE(WaitForWindow(Box, false));
        EXPECT_TRUE(WaitForActive(Login)) << Active().toStdString();
        EXPECT_TRUE(WaitForXFocus(Login));
        ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
        EXPECT_TRUE(WaitForText(Password, FPeer.Password()))
            << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
        ASSERT_TRUE(LogInAgain());
    }

    // The X server's keyboard is in window's native window (as the user
    // sees the caret there), not only in Qt's account: a window manager
    // under load may still move it as the box goes.
    bool WaitForXFocus(const QString &window)
    {
        const auto focused = [&] {
            const std::optional<TPlace> place = PlaceOf(Client(), window);
            QProcess xdotool;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"),
                       FDesktop.ProgramEnvironment().value(QStringLiteral("DISPLAY")));
            xdotool.setProcessEnvironment(env);
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
            return place && xdotool.waitForFinished(30000) &&
                   QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed() == place->Window;
        };
        return TestWait::WaitUntil(focused, WindowPatience);
    }

    // The password typed already: Return in its box logs in again.
    bool LogInAgain()
    {
        return FDesktop.Key(QStringLiteral("Return")) &&
               TestWait::WaitUntil([&] { return Windows().contains(QStringLiteral("frmMain")); },
                                   StartPatience);
    }

    const TPart FPart;
};

TEST(LogoffEndToEnd, TypingWithoutAWindowManager)
{
    TLogoffRun(false, TLogoffRun::TPart::Typing).Run();
}

TEST(LogoffEndToEnd, PopupsWithoutAWindowManager)
{
    TLogoffRun(false, TLogoffRun::TPart::Popups).Run();
}

TEST(LogoffEndToEnd, TypingUnderOpenbox)
{
    TLogoffRun(true, TLogoffRun::TPart::Typing).Run();
}

TEST(LogoffEndToEnd, PopupsUnderOpenbox)
{
    TLogoffRun(true, TLogoffRun::TPart::Popups).Run();
}

} // namespace
