// The user's words reach the person he writes to: the real program on a
// private X server (without a window manager, and under openbox), a chat
// with a colleague, and lines typed into it through the X server's test
// extension while web visitors arrive and write at random moments, and
// while the chat's picture chooser, the skin window's colour dialog and the
// input's context menu open and close (the menu by a click or by Escape). Every typed line must
// reach the colleague as a message of its own; none may reach a visitor, none may be lost. The chat
// is opened as a user finds a colleague: his login name typed into the main window's lookup box and
// his row double-clicked, after which the chat has the keyboard.
//
// Randomised and seeded: the seed is printed, and VT_FOCUS_SOAK_SEED plays
// one again; VT_FOCUS_SOAK_SECONDS sets how long the user works (30 s by
// default; scripts/focus-soak runs it longer).
#include "DemoRun.h"
#include "LookupSearch.h"
#include "PeerLogin.h"
#include "PeerTimeline.h"
#include "TestWait.h"
#include "XDesktop.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// The waits for a window the user sees open or close.
constexpr std::chrono::milliseconds WindowPatience = 20s;
// Unasked windows the run lets arrive, so a long run stays light.
constexpr int MostArrivals = 8;
const QString Ok = QStringLiteral("selftest: ok");

// What the user typed, and where each line went.
struct TTypedLine {
    QString Token; // unique within the run
    QString Text;
    QString After; // what the user did just before
};

class TFocusSoak
{
public:
    TFocusSoak(bool underOpenbox) : FUnderOpenbox(underOpenbox)
    {
        const QByteArray given = qgetenv("VT_FOCUS_SOAK_SEED");
        bool number = false;
        FSeed = given.toUInt(&number);
        if (!number)
            FSeed = std::random_device{}();
        FRandom.seed(FSeed);
        FVisitorRandom.seed(FSeed + 1);
        const int seconds = qEnvironmentVariableIntValue("VT_FOCUS_SOAK_SECONDS");
        FWork = std::chrono::seconds(seconds > 0 ? seconds : 30);
        std::printf("focus soak (%s): seed %u (VT_FOCUS_SOAK_SEED=%u plays it again), %lld s\n",
                    FUnderOpenbox ? "openbox" : "no window manager", FSeed, FSeed,
                    static_cast<long long>(FWork.count()));
        std::fflush(stdout);
    }

    void Run()
    {
        if (const QString why = FDesktop.Start(FUnderOpenbox); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(FPicture.isValid());
        FPicturePath = FPicture.path() + QStringLiteral("/soak.png");
        QImage picture(24, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(FPicturePath));

        ASSERT_TRUE(FPeer.Start());
        QHash<QString, QString> env = FDesktop.ProgramEnvironment();
        // The real choosers and colour dialog.
        env.insert(QStringLiteral("VT_HEADLESS_PROMPTS"), QString());
        env.insert(QStringLiteral("VT_STACK_DECISIONS"), QStringLiteral("1"));
        env.insert(QStringLiteral("VT_KEY_DECISIONS"), QStringLiteral("1"));
        ASSERT_TRUE(FDemo.LogIn(env));
        ASSERT_FALSE(FPeer.Organisation().Actors.isEmpty());
        FColleague = FPeer.Organisation().Actors.at(0);
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        // The user finds the colleague in the lookup box and double-clicks
        // him: the chat comes forward with the keyboard.
        EXPECT_TRUE(OpenChatFromLookup());
        if (!Windows().contains(FChat))
            ASSERT_TRUE(FDemo.OpenChatWindow(FColleague));
        ASSERT_TRUE(PlaceChatBesideTheMainWindow());
        ASSERT_TRUE(ClickInto(FChat + QStringLiteral("/edtInput")));

        Work();
        FTimeline.Stop();
        Check();
        EXPECT_EQ(Client().Ask(QStringLiteral("quit")), Ok);
        Client().Finish(StartPatience);
        FPeer.Stop();
    }

private:
    TClientRun &Client() { return FDemo.Run(); }

    double Seconds() const { return std::chrono::duration<double>(TClock::now() - FStart).count(); }

    void Note(const QString &what)
    {
        std::lock_guard lock(FNotesLock);
        FNotes.append(QStringLiteral("%1 s: %2").arg(Seconds(), 0, 'f', 1).arg(what));
    }

    int Pick(int bound) { return int(FRandom() % quint32(bound)); }
    std::chrono::milliseconds Between(int low, int high)
    {
        return std::chrono::milliseconds(low + Pick(high - low + 1));
    }

    // A short pause of the user's own (reading, moving the hand), not a
    // wait for the program.
    static void Settle(std::chrono::milliseconds pause) { TestWait::PumpFor(pause); }

    std::optional<TPlace> Place(const QString &name) { return PlaceOf(Client(), name); }

    QStringList Windows()
    {
        return Client().Ask(QStringLiteral("windows")).mid(Ok.size()).split(u' ');
    }

    // Waits for what the user sees before his next step; a long wait is
    // noted.
    bool WaitFor(const QString &what, const std::function<bool()> &done)
    {
        const TClock::time_point start = TClock::now();
        const bool happened = TestWait::WaitUntil(done, WindowPatience);
        const double waited = std::chrono::duration<double>(TClock::now() - start).count();
        if (waited > 2)
            Note(QStringLiteral("waited %1 s for %2").arg(waited, 0, 'f', 1).arg(what));
        return happened;
    }

    bool WaitForWindow(const QString &name, bool shown)
    {
        return WaitFor(name + (shown ? QStringLiteral(" to show") : QStringLiteral(" to go")),
                       [&] { return Windows().contains(name) == shown; });
    }

    // Waits until the window system gave the keyboard to the window.
    bool WaitForActive(const QString &window)
    {
        return WaitFor(window + QStringLiteral(" to get the keyboard"), [&] {
            return Client().Ask(QStringLiteral("active")).startsWith(Ok + u' ' + window + u'/');
        });
    }

    bool ClickInto(const QString &name, int button = 1, std::optional<QPoint> offset = {})
    {
        return FDesktop.ClickInto(Client(), name, button, offset);
    }

    bool WaitForStillPlace(const QString &name)
    {
        return WaitFor(name + QStringLiteral(" to stand still"), TStillPlace(Client(), name));
    }
    bool Key(const QString &key) { return FDesktop.Key(key); }

    ::testing::AssertionResult OpenChatFromLookup()
    {
        const auto &users = FPeer.Organisation().Roster.DepartmentUsers;
        const auto user = std::find_if(users.begin(), users.end(),
                                       [&](const auto &u) { return u.UserId == FColleague; });
        if (user == users.end())
            return ::testing::AssertionFailure() << "no colleague " << FColleague;
        const QString popup = QStringLiteral("frmPopupForm_LookupResult");
        // A click into the box, then his login name typed, once the main
        // window stands where the user sees it: fluxbox places it by itself,
        // and the program learns where a moment after it showed.
        const QString box = QStringLiteral("frmMain/edtLookupText");
        if (!WaitForStillPlace(box) || !ClickInto(box) ||
            !WaitForActive(QStringLiteral("frmMain")) || !FDesktop.Type(user->UserName) ||
            !WaitForWindow(popup, true))
            return ::testing::AssertionFailure()
                   << "no lookup results: "
                   << Client().Ask(QStringLiteral("text ") + box).toStdString()
                   << "; the keyboard in " << Client().Ask(QStringLiteral("active")).toStdString()
                   << "; windows: " << Windows().join(u' ').toStdString() << "\n"
                   << Client().Output().toStdString();
        // His row among the people found, under their head row.
        const QStringList rows =
            Client().Ask(QStringLiteral("rows ") + popup).mid(Ok.size() + 1).split(u'\t');
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const QString &r) {
            return r.section(u'=', 0, 0).section(u':', 1) == QString::number(FColleague);
        });
        const std::optional<TPlace> place = Place(popup);
        if (row == rows.end() || !place)
            return ::testing::AssertionFailure() << rows.join(u' ').toStdString();
        const QPoint at(place->Middle().x(), place->Rect.top() + 2 + LookupHeadHeight +
                                                 int(row - rows.begin()) * LookupRowHeight +
                                                 LookupRowHeight / 2);
        FDesktop.Do({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("1")});
        if (!WaitForWindow(FChat, true) || !WaitForActive(FChat))
            return ::testing::AssertionFailure()
                   << "the chat did not come forward with the keyboard: "
                   << Client().Ask(QStringLiteral("active")).toStdString();
        return ::testing::AssertionSuccess();
    }

    // As the user brings a window forward from the task bar: under openbox
    // the window manager activates it; without one it is only raised.
    void BringChatForward()
    {
        const std::optional<TPlace> chat = Place(FChat);
        if (!chat)
            return;
        if (!FUnderOpenbox) {
            FDesktop.Do({QStringLiteral("windowraise"), chat->Window});
            return;
        }
        // A chat that came forward unasked while the user was elsewhere (its
        // partner wrote) takes the keyboard only from a click into it: the
        // click that follows gives it.
        FDesktop.Do({QStringLiteral("windowactivate"), chat->Window});
        FDesktop.Do({QStringLiteral("windowraise"), chat->Window});
    }

    // The chat at the left, clear of the main window, as a user would lay
    // them out: the real pointer then reaches both.
    bool PlaceChatBesideTheMainWindow()
    {
        const std::optional<TPlace> main = Place(QStringLiteral("frmMain"));
        const std::optional<TPlace> chat = Place(FChat);
        if (!main || !chat)
            return false;
        const int left = main->Rect.left() > chat->Rect.width() + 20 ? 10 : main->Rect.right() + 10;
        if (!FDesktop.Do({QStringLiteral("windowmove"), chat->Window, QString::number(left),
                          QStringLiteral("40")}))
            return false;
        return TestWait::WaitUntil(
            [&] {
                const std::optional<TPlace> now = Place(FChat);
                return now && !now->Rect.intersects(main->Rect);
            },
            WindowPatience);
    }

    // ---- The visitors: at random moments of their own, and at the
    // moments the user's steps choose.

    void VisitorActs(std::mt19937 &random, const QString &when)
    {
        TestPeer::TDemoVisitors &visitors = FPeer.Visitors();
        const bool arrive = FArrivals < MostArrivals && random() % 100 < 40;
        if (arrive) {
            ++FArrivals;
            Note(QStringLiteral("visitor %1 arrives%2").arg(visitors.Arrive()).arg(when));
            return;
        }
        const QList<qint32> ids = visitors.ActiveIds();
        if (ids.isEmpty())
            return;
        const qint32 id = ids.at(qsizetype(random() % quint32(ids.size())));
        visitors.Write(id, QStringLiteral(u"访客的话 %1").arg(++FVisitorLines));
        Note(QStringLiteral("visitor %1 writes%2").arg(id).arg(when));
    }

    void PlanVisitors()
    {
        std::lock_guard lock(FVisitorLock);
        FTimeline.After(std::chrono::milliseconds(300 + FVisitorRandom() % 3500), [this] {
            {
                std::lock_guard inner(FVisitorLock);
                VisitorActs(FVisitorRandom, QString());
            }
            PlanVisitors();
        });
    }

    // A visitor acts now, or after a delay, from the user's side of the run.
    void VisitorNow(const QString &when)
    {
        std::lock_guard lock(FVisitorLock);
        VisitorActs(FRandom, when);
    }

    void VisitorLater(std::chrono::milliseconds delay, const QString &when)
    {
        FTimeline.After(delay, [this, when] {
            std::lock_guard lock(FVisitorLock);
            VisitorActs(FVisitorRandom, when);
        });
    }

    // ---- The user's steps.

    void TypeLine(const QString &after)
    {
        TTypedLine line;
        line.Token = QStringLiteral("line-%1-").arg(FLines.size() + 1, 4, 10, QChar(u'0'));
        line.Text = line.Token + QStringLiteral("of-%1 for the colleague").arg(FSeed);
        // Where the program says the keyboard is, for the report of a line
        // gone astray.
        const QString keyboard = Client().Ask(QStringLiteral("active")).mid(Ok.size()).trimmed();
        line.After = after + QStringLiteral("; the keyboard in ") + keyboard;
        FLines.append(line);
        Note(QStringLiteral("types %1 (after %2)").arg(line.Token, line.After));
        FDesktop.Type(line.Text, 20 + Pick(40));
        Key(QStringLiteral("Return"));
    }

    // A modal dialog the user opened: visitors may act while it shows and
    // just after it closed; the user answers it with a key, then types.
    // OK: typed (if any), then Return; Cancel: Escape.
    void AnswerDialog(const QString &dialog, const QString &what, const QString &typed)
    {
        if (!WaitForWindow(dialog, true)) {
            Fail(what + QStringLiteral(" did not open (the click went elsewhere)"));
            return;
        }
        if (!WaitForActive(dialog)) {
            Fail(what + QStringLiteral(" did not get the keyboard"));
            Client().Ask(QStringLiteral("close ") + dialog);
            WaitForWindow(dialog, false);
            return;
        }
        if (Pick(100) < 70)
            VisitorNow(QStringLiteral(" while ") + what + QStringLiteral(" shows"));
        Settle(Between(200, 1200));
        const bool ok = Pick(2) == 0;
        if (ok && !typed.isEmpty()) {
            // A window opening closes the name box's completer list (a popup
            // of Qt's own) and loses the keys typed into it meanwhile.
            if (Pick(100) < 50)
                VisitorLater(Between(20, 300), QStringLiteral(" while the name is typed"));
            // At a typist's pace: at xdotool's own, on a loaded machine, Qt's
            // completion list (shown and hidden as the letters come) loses
            // some.
            FDesktop.Type(typed, 40);
        }
        Key(ok ? QStringLiteral("Return") : QStringLiteral("Escape"));
        if (Pick(100) < 60)
            VisitorLater(Between(200, 2000), QStringLiteral(" after ") + what);
        // The name box's completion list may show late, on a loaded machine
        // after the last letter: then Return only takes the completion, the
        // dialog stays with the keyboard, and the user presses Return again.
        if (ok && !typed.isEmpty() &&
            !TestWait::WaitUntil([&] { return !Windows().contains(dialog); }, 3s) &&
            Client().Ask(QStringLiteral("active")).startsWith(Ok + u' ' + dialog + u'/')) {
            Note(QStringLiteral("the completion list took the Return (its name box: \"%1\"): "
                                "Return again")
                     .arg(Client()
                              .Ask(QStringLiteral("text ") + dialog +
                                   QStringLiteral("/fileNameEdit"))
                              .mid(Ok.size() + 1)));
            Key(QStringLiteral("Return"));
        }
        if (!WaitForWindow(dialog, false)) {
            Fail(what + QStringLiteral(" did not close; its name box: \"") +
                 Client()
                     .Ask(QStringLiteral("text ") + dialog + QStringLiteral("/fileNameEdit"))
                     .mid(Ok.size() + 1) +
                 QStringLiteral("\"; the keyboard in ") +
                 Client().Ask(QStringLiteral("active")).mid(Ok.size()).trimmed() +
                 // The dialog's own warning (a name it found no file for),
                 // where it shows one.
                 QStringLiteral("; its box says \"") +
                 Client().Ask(QStringLiteral("text QMessageBox")).mid(Ok.size() + 1) +
                 QStringLiteral("\""));
            Client().Ask(QStringLiteral("close ") + dialog);
        }
        Note(what + (ok ? QStringLiteral(": OK") : QStringLiteral(": Cancel")));
    }

    void PictureChooser()
    {
        Note(QStringLiteral("clicks the picture button"));
        if (!ClickInto(FChat + QStringLiteral("/btnInsertImages")))
            return Fail(QStringLiteral("no picture button"));
        AnswerDialog(QStringLiteral("QFileDialog"), QStringLiteral("the picture chooser"),
                     FPicturePath);
        Settle(Between(100, 900));
        TypeLine(QStringLiteral("the picture chooser"));
    }

    void ColourDialog()
    {
        Note(QStringLiteral("opens the skin window"));
        if (Client().Ask(QStringLiteral("click btnChangeSkin")) != Ok ||
            !WaitForWindow(QStringLiteral("frmChangeSkin"), true))
            return Fail(QStringLiteral("the skin window did not open"));
        Settle(Between(100, 500));
        // The last box: a colour of the user's own.
        if (!ClickInto(QStringLiteral("frmChangeSkin/imgTheme15")))
            return Fail(QStringLiteral("no colour box"));
        AnswerDialog(QStringLiteral("QColorDialog"), QStringLiteral("the colour dialog"),
                     QString());
        Client().Ask(QStringLiteral("close frmChangeSkin"));
        WaitForWindow(QStringLiteral("frmChangeSkin"), false);
        // Back to the chat: brought forward (visitors who came while the
        // user worked in the skin window may lie over it), then a click
        // into its input.
        Settle(Between(100, 600));
        BringChatForward();
        ClickInto(FChat + QStringLiteral("/edtInput"));
        Settle(Between(100, 600));
        TypeLine(QStringLiteral("the colour dialog"));
    }

    // The input's menu (a skinned popup that never takes the keyboard): a
    // right click opens it at the pointer; a click into the input beside it,
    // or Escape, closes it (Escape closes only the menu).
    void ContextMenu()
    {
        Note(QStringLiteral("opens the input's menu"));
        const QString input = FChat + QStringLiteral("/edtInput");
        ClickInto(input, 3);
        const QString menu = QStringLiteral("frmPopupForm_DefaultMenu");
        if (!WaitForWindow(menu, true))
            return Fail(QStringLiteral("the input's menu did not open; windows: ") +
                        Windows().join(u' '));
        if (Pick(100) < 50)
            VisitorNow(QStringLiteral(" while the menu shows"));
        Settle(Between(200, 900));
        const bool escape = Pick(2) == 0;
        if (escape)
            Key(QStringLiteral("Escape"));
        else
            ClickInto(input, 1, QPoint(8, 8));
        if (!WaitForWindow(menu, false))
            return Fail(QStringLiteral("the input's menu did not close"));
        Settle(Between(100, 700));
        TypeLine(escape ? QStringLiteral("the input's menu, closed by Escape")
                        : QStringLiteral("the input's menu"));
    }

    void Work()
    {
        FStart = TClock::now();
        FTimeline.Start();
        PlanVisitors();
        const TClock::time_point end = FStart + FWork;
        while (TClock::now() < end && FFailures.size() < 3) {
            const int step = Pick(100);
            if (step < 45)
                TypeLine(QStringLiteral("typing"));
            else if (step < 65)
                PictureChooser();
            else if (step < 75)
                ColourDialog();
            else if (step < 90)
                ContextMenu();
            else
                Settle(Between(300, 1000));
            // An Escape that reached the chat would have closed it.
            if (!Windows().contains(FChat)) {
                Fail(QStringLiteral("the chat window closed"));
                break;
            }
            Settle(Between(100, 700));
        }
        Note(QStringLiteral("stops"));
    }

    void Fail(const QString &what)
    {
        Note(QStringLiteral("FAULT: ") + what);
        FFailures.append(what);
    }

    // ---- Where the lines went.

    struct TArrived {
        QString Content;
        QString To;
        bool Colleague;
    };
    QList<TArrived> Arrived()
    {
        QList<TArrived> arrived;
        for (const auto &doc : TestPeer::ReceivedDocuments(FPeer.Server())) {
            if (doc->Name() == u"Chat.SendMessage")
                arrived.append(
                    {doc->ReadString(QStringLiteral("content")),
                     QStringLiteral("user %1").arg(doc->ReadInt32(QStringLiteral("userid"))),
                     doc->ReadInt32(QStringLiteral("userid")) == FColleague});
            else if (doc->Name() == u"WebVisitors.MessageToWebVisitor")
                arrived.append(
                    {doc->ReadString(QStringLiteral("content")),
                     QStringLiteral("visitor %1").arg(doc->ReadInt32(QStringLiteral("visitorid"))),
                     false});
        }
        return arrived;
    }

    void Check()
    {
        // Every line reached someone, or stays lost after a generous wait.
        QList<TArrived> arrived;
        const auto reachedSomeone = [&](const TTypedLine &line) {
            return std::any_of(arrived.begin(), arrived.end(),
                               [&](const TArrived &a) { return a.Content.contains(line.Token); });
        };
        TestWait::WaitUntil(
            [&] {
                arrived = Arrived();
                return std::all_of(FLines.begin(), FLines.end(), reachedSomeone);
            },
            WindowPatience);
        static const QRegularExpression anyToken(QStringLiteral("line-\\d{4}-"));
        QStringList faults = FFailures;
        for (const TTypedLine &line : std::as_const(FLines)) {
            QStringList where;
            bool alone = false;
            for (const TArrived &a : std::as_const(arrived)) {
                if (!a.Content.contains(line.Token))
                    continue;
                where.append(a.To);
                alone = a.Colleague && a.Content.count(anyToken) == 1;
            }
            if (where.isEmpty())
                faults.append(line.Token + QStringLiteral(" (after ") + line.After +
                              QStringLiteral(") was lost"));
            else if (where != QStringList{QStringLiteral("user %1").arg(FColleague)})
                faults.append(line.Token + QStringLiteral(" (after ") + line.After +
                              QStringLiteral(") went to ") + where.join(QStringLiteral(", ")));
            else if (!alone)
                faults.append(line.Token + QStringLiteral(" (after ") + line.After +
                              QStringLiteral(") went out with another line: an Enter went astray"));
        }
        std::printf("focus soak (%s), seed %u: %lld lines typed in %.0f s, %d visitors arrived, "
                    "%d visitor lines, %lld faults\n",
                    FUnderOpenbox ? "openbox" : "no window manager", FSeed,
                    static_cast<long long>(FLines.size()), Seconds(), FArrivals.load(),
                    FVisitorLines.load(), static_cast<long long>(faults.size()));
        std::lock_guard lock(FNotesLock);
        std::printf("-- what happened:\n%s\n", FNotes.join(u'\n').toUtf8().constData());
        std::fflush(stdout);
        if (!faults.isEmpty()) {
            // How the program ordered its windows and judged the keys, for
            // the report.
            std::printf("-- the program's decisions:\n");
            for (const QString &line : Client().Output().split(u'\n'))
                if (line.contains(QStringLiteral("decision:")))
                    std::printf("%s\n", line.toUtf8().constData());
        }
        EXPECT_TRUE(faults.isEmpty())
            << "seed " << FSeed << " (VT_FOCUS_SOAK_SEED plays it again)\n"
            << faults.join(u'\n').toStdString();
        EXPECT_FALSE(FLines.isEmpty());
    }

    const bool FUnderOpenbox;
    quint32 FSeed = 0;
    std::chrono::seconds FWork{30};
    std::mt19937 FRandom;
    TXDesktop FDesktop;
    QTemporaryDir FPicture;
    QString FPicturePath;
    // The colleague answers after a moment (repeating the line, now and then
    // with a shake of the window); the rest of the organisation keeps still.
    TestPeer::TDemoPeer FPeer{30, QStringLiteral("demo123"),
                              TestPeer::TDemoLifeOptions::Quiet(1500ms)};
    TDemoRun FDemo{FPeer};
    qint32 FColleague = 0;
    QString FChat;
    TClock::time_point FStart = TClock::now();
    QList<TTypedLine> FLines;
    QStringList FFailures;
    std::mutex FVisitorLock;
    std::mt19937 FVisitorRandom;
    std::atomic<int> FArrivals{0};
    std::atomic<int> FVisitorLines{0};
    std::mutex FNotesLock;
    QStringList FNotes;
    // The visitors' own moments run on the timeline's thread (last: it
    // stops first).
    TestPeer::TPeerTimeline FTimeline;
};

TEST(FocusSoak, WithoutAWindowManager)
{
    TFocusSoak(false).Run();
}

TEST(FocusSoak, UnderOpenbox)
{
    TFocusSoak(true).Run();
}

} // namespace
