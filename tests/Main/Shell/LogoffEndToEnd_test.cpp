// A forced log-off in the real program on a private X server, without a
// window manager and under one (openbox, or the one VT_TEST_WM names), with
// the real pointer and keyboard (xdotool).
//
// The user typing in a colleague's chat as the server forces him off: ten
// keys, then a pause with the force inside it, then typing on as the box
// that says why shows (letters and Enters for four seconds); or still for
// two seconds and his reply begun just after the box shows; or a paste.
// None of it reaches the login window's password and nothing answers the
// box, so no login request leaves. The typist's own clock says whether the
// machine held him up so long that a key of his came a second after the
// one before, or a second after the box showed: such a try proves nothing
// and is made again, and a run where every try was held up fails. Read,
// Return answers the box, and the password typed after a look at the login
// window logs in. A click on the box's button answers it too: the password
// typed next lands in the login window and Return logs in.
//
// Still a second with the box a second in sight, the user types on at ten
// keys a second, `abc`, Return, `xyz`, Return: the first key answers the
// box, its Return closes it, and the login window under it holds the rest
// of the burst: nothing in the password, no login request. And the X server
// stopped for 1.2 s, then 2 s, while the user types on across the force:
// the keys it lets out together answer nothing, no login request leaves.
//
// And with a popup of the main window open (the contacts list's right-click
// menu, the start menu) as the server forces the user off: once the login
// window shows no popup is left, and the password clicked and typed into the
// login window lands there while no chat opens and nothing leaves.
#include "XDemoRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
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
// still, less a margin for the two clocks' reading.
constexpr std::chrono::milliseconds AnswerSpan = 1000ms - 100ms;
// A try held up by the machine is made again this many times at most: on a
// small machine running the suite many tries at once, three were seen all
// held up.
constexpr int MostTries = 5;

using TClock = std::chrono::steady_clock;

// Keys typed on the real keyboard by one run of xdotool, delay apart (one
// run: starting another takes a moment, long on a loaded machine). xdotool
// waits half the delay after each press and after each release, so when
// each key went out is known within the run's own time: the first no later
// than the run's end less the waits after its press, and no two keys in a
// row further apart than the delay and whatever the run took beyond its
// waits.
class TKeys
{
public:
    // After lead (the typist still), the keys.
    TKeys(const QString &display, const QStringList &keys, std::chrono::milliseconds delay = 125ms,
          std::chrono::milliseconds lead = 0ms)
        : FCount(int(keys.size())), FDelay(delay), FLead(lead)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        FXdotool.setProcessEnvironment(env);
        // When it ended, told while the test waits for something else.
        QObject::connect(&FXdotool, &QProcess::finished, [this] { FFinished = TClock::now(); });
        FStarted = TClock::now();
        QStringList arguments;
        if (lead > 0ms)
            arguments << QStringLiteral("sleep") << QString::number(double(lead.count()) / 1000);
        arguments << QStringLiteral("key") << QStringLiteral("--delay")
                  << QString::number(delay.count());
        FXdotool.start(QStringLiteral("xdotool"), arguments + keys);
    }
    ~TKeys() { Finish(); }
    // Once every key is out: a key left pressed would repeat.
    bool Finish()
    {
        if (FXdotool.state() != QProcess::NotRunning)
            FXdotool.waitForFinished(60000);
        if (!FFinished)
            FFinished = TClock::now();
        return FXdotool.state() == QProcess::NotRunning &&
               FXdotool.error() != QProcess::FailedToStart &&
               FXdotool.exitStatus() == QProcess::NormalExit && FXdotool.exitCode() == 0;
    }
    // The typist's own account (once finished): a key of his may have come
    // a second after the one before, or the first a second after from.
    // stopped: how long the test itself stopped the X server meanwhile
    // (xdotool waits for it, now and then).
    bool HeldUp(std::optional<TClock::time_point> from = std::nullopt,
                std::chrono::milliseconds stopped = 0ms)
    {
        Finish();
        const TClock::duration typing = FCount * FDelay + stopped;
        const TClock::duration longestGap = FDelay + (*FFinished - FStarted - FLead - typing);
        const TClock::time_point firstBy = *FFinished - typing + FDelay / 2;
        const bool heldUp = longestGap >= AnswerSpan || (from && firstBy - *from >= AnswerSpan);
        if (heldUp)
            std::cerr
                << "typist held up: the longest gap up to "
                << std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count()
                << " ms, the first key up to "
                << (from ? std::chrono::duration_cast<std::chrono::milliseconds>(firstBy - *from)
                               .count()
                         : 0)
                << " ms after the window showed; started "
                << (from ? std::chrono::duration_cast<std::chrono::milliseconds>(FStarted - *from)
                               .count()
                         : 0)
                << " ms after it\n";
        return heldUp;
    }

private:
    QProcess FXdotool;
    const int FCount;
    const std::chrono::milliseconds FDelay;
    const std::chrono::milliseconds FLead;
    TClock::time_point FStarted;
    std::optional<TClock::time_point> FFinished;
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

// How the user meets the force: the keys before it, the pause they end
// with (the force inside it), how long after the force he goes on (the box
// shows about then, or later on a busy machine), and with what.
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
        {"a pause of 1.2 s with the force inside it, typing on 0.2 s after it", Lines(10), 1200ms,
         200ms, Lines(32)},
        {"still for 2 s, the reply begun 0.3 s after the force", Lines(10), 2000ms, 300ms,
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
        // The program's account of each key, for a failure's message.
        FEnvironment.insert(QStringLiteral("VT_KEY_DECISIONS"), QStringLiteral("1"));
    }

private:
    void Play() override
    {
        // Away from the screen's right edge: the menus open at the pointer.
        // On a small screen at its left edge, leaving the chat room beside
        // it. Asked again if the manager, still placing the window, lets the
        // move go (fluxbox on a busy machine).
        const std::optional<TPlace> main = PlaceOf(Client(), QStringLiteral("frmMain"));
        ASSERT_TRUE(main);
        const QString left = FScreenSize.section(u'x', 0, 0).toInt() < 1200 ? QStringLiteral("10")
                                                                            : QStringLiteral("200");
        bool moved = false;
        for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
            ASSERT_TRUE(FDesktop.Do(
                {QStringLiteral("windowmove"), main->Window, left, QStringLiteral("40")}));
            moved = TestWait::WaitUntil(
                [&] {
                    const std::optional<TPlace> now = PlaceOf(Client(), QStringLiteral("frmMain"));
                    return now && now->Rect.left() < 600;
                },
                WindowPatience / 3);
        }
        ASSERT_TRUE(moved);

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
            Tried([&] { return ForcedOffWhileTyping(test); });
            if (::testing::Test::HasFatalFailure())
                return;
        }
        Tried([&] { return AnsweredThenTypedOn(); });
        for (const std::chrono::milliseconds stop : {1200ms, 2000ms})
            Tried([&] { return ServerStalledWhileTyping(stop); });
        if (!::testing::Test::HasFatalFailure())
            ClickedAway();
    }

    // Tries the road (true when the machine held the typist up) until a try
    // the typist made at his own pace, MostTries at most; a run where every
    // try was held up fails. Logged in again after each.
    void Tried(const std::function<bool()> &road)
    {
        if (::testing::Test::HasFatalFailure())
            return;
        for (int tries = 1;; ++tries) {
            const bool heldUp = road();
            if (::testing::Test::HasFatalFailure())
                return;
            if (heldUp)
                ASSERT_TRUE(BackFromHeldUpTry());
            ASSERT_TRUE(LogInAgain());
            if (!heldUp)
                return;
            ASSERT_LT(tries, MostTries)
                << "the machine held the typist up a second in every try: the run proves nothing";
        }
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

    QString Display() { return FDesktop.ProgramEnvironment().value(QStringLiteral("DISPLAY")); }

    // The keys the program saw and what it made of them, for a failure's
    // message.
    QString KeyDecisions(qsizetype from)
    {
        return Client()
            .Output()
            .mid(from)
            .split(u'\n')
            .filter(QStringLiteral("key decision"))
            .join(u'\n');
    }

    // What the peer and the program had told before the force: the run's
    // later reads count from there.
    struct TBefore {
        int Connections;
        int Logins;
        qsizetype From; // where the program's own output stood
    };
    TBefore Noted()
    {
        return {FPeer.Server().ConnectionCount(), LoginRequests(), Client().Output().size()};
    }

    // The user types in the colleague's chat, pauses with the force inside
    // the pause, and goes on as the box shows. True when the machine held
    // the typist up so that a key of his may have answered rightly (the try
    // proves nothing).
    bool ForcedOffWhileTyping(const TAcrossCase &test)
    {
        bool heldUp = false;
        [&] {
            InChat();
            if (::testing::Test::HasFatalFailure())
                return;
            const TBefore before = Noted();
            ASSERT_TRUE(TKeys(Display(), test.Before).Finish());
            // The user's own pace, not a wait for the program: the reply
            // goes out as the pause ends, with the force inside the pause.
            TKeys keys(Display(), test.Reply, 125ms, test.Pause);
            TestWait::PumpFor(test.Pause - test.After);
            ASSERT_TRUE(
                FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
            // The box showed after the program's last answer without it (the
            // answer reaches the test at once).
            TClock::time_point notYet = TClock::now();
            ASSERT_TRUE(TestWait::WaitUntil(
                [&] {
                    if (Windows().contains(Box))
                        return true;
                    notYet = TClock::now();
                    return false;
                },
                WindowPatience))
                << Windows().join(u' ').toStdString();
            ASSERT_TRUE(keys.Finish());
            heldUp = keys.HeldUp(notYet);
            // Answered once the program has read every key before it.
            const bool boxActive = WaitForActive(Box);
            if (heldUp)
                return;
            const std::string decisions = KeyDecisions(before.From).toStdString();
            EXPECT_TRUE(boxActive) << Active().toStdString() << "\n" << decisions;
            ASSERT_TRUE(Windows().contains(Box)) << "a key of the burst answered the box\n"
                                                 << decisions;
            ASSERT_EQ(Text(Password).toStdString(), "")
                << "the keyboard in " << Active().toStdString() << "\n"
                << decisions;
            EXPECT_EQ(FPeer.Server().ConnectionCount(), before.Connections)
                << "a login request left";
            EXPECT_EQ(LoginRequests(), before.Logins) << "a login request left";
            // The user reads the box, then Return answers it, logging nobody
            // in; the password typed after a look at the login window lands
            // there.
            TestWait::PumpFor(ReadingPause);
            ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
            ASSERT_TRUE(WaitForWindow(Box, false));
            EXPECT_TRUE(TestWait::WaitUntil([&] { return Active() == Password; }, WindowPatience))
                << Active().toStdString();
            EXPECT_TRUE(WaitForXFocus(Login));
            EXPECT_EQ(Text(Password).toStdString(), "");
            TypePasswordAfterALook();
            EXPECT_EQ(FPeer.Server().ConnectionCount(), before.Connections);
        }();
        return heldUp;
    }

    // The user looks at the login window a moment, then types the password.
    void TypePasswordAfterALook()
    {
        TestWait::PumpFor(ReadingPause);
        ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
        EXPECT_TRUE(WaitForText(Password, FPeer.Password()))
            << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
    }

    // After a try the machine held up: the box answered after a pause if it
    // is still there, the password clicked into and typed again.
    bool BackFromHeldUpTry()
    {
        if (Windows().contains(Box)) {
            TestWait::PumpFor(ReadingPause);
            if (!FDesktop.Key(QStringLiteral("Return")) || !WaitForWindow(Box, false))
                return false;
        }
        return WaitForWindow(Login, true) && FDesktop.ClickInto(Client(), Password) &&
               FDesktop.Key(QStringLiteral("ctrl+a")) &&
               FDesktop.Key(QStringLiteral("BackSpace")) && FDesktop.Type(FPeer.Password(), 20) &&
               WaitForText(Password, FPeer.Password());
    }

    // Nothing of the burst reached the password and no login request left;
    // the user then looks at the login window, types the password and logs
    // in. decisions: the program's own account, for the message.
    void NothingLoggedIn(const TBefore &before)
    {
        const std::string decisions = KeyDecisions(before.From).toStdString();
        EXPECT_EQ(Text(Password).toStdString(), "")
            << "the keyboard in " << Active().toStdString() << "\n"
            << decisions;
        EXPECT_EQ(FPeer.Server().ConnectionCount(), before.Connections) << "a login request left\n"
                                                                        << decisions;
        ASSERT_EQ(LoginRequests(), before.Logins) << "a login request left\n" << decisions;
        ASSERT_TRUE(Windows().contains(Login)) << Windows().join(u' ').toStdString();
        if (Windows().contains(Box)) {
            TestWait::PumpFor(ReadingPause);
            ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
            ASSERT_TRUE(WaitForWindow(Box, false));
        }
        ASSERT_TRUE(TestWait::WaitUntil([&] { return Active() == Password; }, WindowPatience))
            << Active().toStdString();
        TypePasswordAfterALook();
    }

    // Still a second with the box a second in sight, the user types on at
    // ten keys a second: `abc`, Return, `xyz`, Return. The first key answers
    // the box and its Return closes it; the login window under it holds the
    // rest of the burst.
    bool AnsweredThenTypedOn()
    {
        SCOPED_TRACE("still with the box in sight, then `abc` Return `xyz` Return");
        bool heldUp = false;
        [&] {
            InChat();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            const TBefore before = Noted();
            ASSERT_TRUE(TKeys(Display(), Lines(10)).Finish());
            const TClock::time_point still = TClock::now();
            ASSERT_TRUE(
                FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
            ASSERT_TRUE(WaitForActive(Box)) << Active().toStdString();
            TestWait::PumpFor(
                std::max(ReadingPause, std::chrono::ceil<std::chrono::milliseconds>(
                                           still + 2 * ReadingPause - TClock::now())));
            TKeys keys(Display(),
                       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                        QStringLiteral("Return"), QStringLiteral("x"), QStringLiteral("y"),
                        QStringLiteral("z"), QStringLiteral("Return")},
                       100ms);
            ASSERT_TRUE(keys.Finish());
            heldUp = keys.HeldUp();
            // Whatever the keys set off has run.
            TestWait::PumpFor(ReadingPause);
            if (!heldUp)
                NothingLoggedIn(before);
        }();
        return heldUp;
    }

    // The user types on in the chat across the force; with the box in sight
    // a second, the X server stops for stop, and the keys typed meanwhile
    // come out together once it goes on.
    bool ServerStalledWhileTyping(std::chrono::milliseconds stop)
    {
        SCOPED_TRACE(QStringLiteral("the X server stopped for %1 ms while the user types on")
                         .arg(stop.count())
                         .toStdString());
        bool heldUp = false;
        [&] {
            InChat();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            const TBefore before = Noted();
            TKeys keys(Display(), Lines(72));
            TestWait::PumpFor(1000ms);
            ASSERT_TRUE(
                FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
            ASSERT_TRUE(WaitForWindow(Box, true)) << Windows().join(u' ').toStdString();
            TestWait::PumpFor(1200ms);
            ASSERT_TRUE(FDesktop.StallServer(stop));
            ASSERT_TRUE(keys.Finish());
            heldUp = keys.HeldUp(std::nullopt, stop);
            TestWait::PumpFor(ReadingPause);
            if (!heldUp)
                NothingLoggedIn(before);
        }();
        return heldUp;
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
