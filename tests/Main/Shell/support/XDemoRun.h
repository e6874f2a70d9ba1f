#pragma once
// The real program on a private X server (managed by openbox when asked),
// logged in against a quiet demo peer with the start menu on, and what the
// runs with the real pointer and keyboard ask of it through the self-test
// script: the windows shown, the one with the keyboard, a widget's text.

#include "DemoRun.h"
#include "PeerColleague.h"
#include "PeerLogin.h"
#include "TestWait.h"
#include "XDesktop.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace ClientRun
{

class TXDemoRun
{
public:
    static constexpr std::chrono::milliseconds WindowPatience{20000};
    inline static const QString Ok = QStringLiteral("selftest: ok");

    explicit TXDemoRun(bool underOpenbox,
                       TestPeer::TDemoLifeOptions life = TestPeer::TDemoLifeOptions::Quiet())
        : FUnderOpenbox(underOpenbox), FPeer(30, QStringLiteral("demo123"), life)
    {
    }
    virtual ~TXDemoRun() = default;

    // The desktop (the run skips without one), the login, the run's own
    // steps and a clean end.
    void Run()
    {
        if (const QString why = FDesktop.Start(FUnderOpenbox, FScreenSize); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(LogIn());
        Play();
        EXPECT_TRUE(FDesktop.ManagerRuns());
        Finish();
    }

protected:
    // What the run does once logged in.
    virtual void Play() = 0;

    // The peer started and the program logged in as its first account;
    // FColleague is the first of the peer's users who would talk.
    ::testing::AssertionResult LogIn()
    {
        if (!FPeer.Start())
            return ::testing::AssertionFailure() << "no peer";
        QHash<QString, QString> env = FDesktop.ProgramEnvironment();
        env.insert(QStringLiteral("VT_ShowStartMenu"), QStringLiteral("true"));
        env.insert(FEnvironment);
        if (::testing::AssertionResult in = FDemo.LogIn(env); !in)
            return in;
        if (FPeer.Organisation().Actors.isEmpty())
            return ::testing::AssertionFailure() << "no colleague";
        FColleague = FPeer.Organisation().Actors.at(0);
        return ::testing::AssertionSuccess();
    }

    // A peer connection speaking as FColleague to the account logged in
    // (calls, requests, files offered); null when the peer has no such user.
    std::unique_ptr<TestPeer::TPeerColleague> PlayColleague()
    {
        const TestPeer::TDemoOrganisation &organisation = FPeer.Organisation();
        const auto &users = organisation.Roster.DepartmentUsers;
        const auto user = std::find_if(users.begin(), users.end(),
                                       [&](const auto &u) { return u.UserId == FColleague; });
        if (user == users.end() || organisation.Accounts.isEmpty())
            return nullptr;
        return std::make_unique<TestPeer::TPeerColleague>(
            FPeer.Server(), TestPeer::TPeerChatUser{user->UserId, user->NickName, user->ActualName},
            organisation.Accounts.at(0).UserId);
    }

    // The program quits by its script and the peer stops.
    void Finish()
    {
        EXPECT_EQ(Client().Ask(QStringLiteral("quit")), Ok);
        Client().Finish(StartPatience);
        EXPECT_FALSE(Client().Output().contains(QStringLiteral("OnApplicationException")))
            << Client().Output().toStdString();
        FPeer.Stop();
    }

    TClientRun &Client() { return FDemo.Run(); }

    QStringList Windows()
    {
        return Client().Ask(QStringLiteral("windows")).mid(Ok.size()).split(u' ');
    }
    bool WaitForWindow(const QString &name, bool shown)
    {
        return TestWait::WaitUntil([&] { return Windows().contains(name) == shown; },
                                   WindowPatience);
    }

    // The active window and the widget with the keyboard, WINDOW/NAME.
    QString Active() { return Client().Ask(QStringLiteral("active")).mid(Ok.size()).trimmed(); }
    bool WaitForActive(const QString &window)
    {
        return TestWait::WaitUntil([&] { return Active().startsWith(window + u'/'); },
                                   WindowPatience);
    }

    // Moves the window clear of the main window (beside it, at the top of
    // the screen) and waits until it rests there. A window manager that
    // places a window it has just mapped after the move (icewm, fluxbox on a
    // busy machine) puts it back where it likes: the move is made again, as
    // a user drags a window again that jumped back. A window too wide to
    // lie beside it on a small screen goes to the far side of the screen,
    // its part named (a widget of it) clear of the main window.
    ::testing::AssertionResult PlaceBesideMain(const QString &window, const QString &clearPart = {})
    {
        const std::optional<TPlace> main = PlaceOf(Client(), QStringLiteral("frmMain"));
        if (!main)
            return ::testing::AssertionFailure() << "no main window";
        std::optional<TPlace> clear;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::optional<TPlace> placed = PlaceOf(Client(), window);
            if (!placed)
                return ::testing::AssertionFailure() << window.toStdString() << " not shown";
            FDesktop.Do({QStringLiteral("windowmove"), placed->Window,
                         QString::number(BesideX(main->Rect, placed->Rect.width())),
                         QStringLiteral("40")});
            TStillPlace still(Client(), window);
            if (!TestWait::WaitUntil([&] { return still(); }, WindowPatience))
                continue;
            clear = clearPart.isEmpty() ? still.Place() : PlaceOf(Client(), clearPart);
            if (clear && !clear->Rect.intersects(main->Rect))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << (clearPart.isEmpty() ? window : clearPart).toStdString() << " at "
               << (clear ? RectText(clear->Rect) : QStringLiteral("no rest")).toStdString()
               << ", the main window at " << RectText(main->Rect).toStdString();
    }

    // Where a window width wide goes beside main: at the left edge while
    // main lies right of the middle, else right of it, on the other side
    // where that has no room for it, at the screen's edge on the roomier
    // side where neither has.
    int BesideX(const QRect &main, int width) const
    {
        const int screen = FScreenSize.section(u'x', 0, 0).toInt();
        const int left = main.left() - 20, right = screen - main.right() - 20;
        if (main.left() > 520 && width <= left)
            return 10;
        if (width <= right)
            return main.right() + 10;
        if (width <= left)
            return 10;
        return left >= right ? 0 : screen - width;
    }

    QString Text(const QString &name)
    {
        return Client().Ask(QStringLiteral("text ") + name).mid(Ok.size() + 1);
    }
    bool WaitForText(const QString &name, const QString &text)
    {
        return TestWait::WaitUntil([&] { return Text(name) == text; }, WindowPatience);
    }

    // The screen's size and depth, set before Run.
    QString FScreenSize = DefaultTestScreen();
    // More of the program's environment, set before Run.
    QHash<QString, QString> FEnvironment;
    const bool FUnderOpenbox;
    TXDesktop FDesktop;
    // The colleague and the rest of the organisation keep still, unless the
    // run asks for more.
    TestPeer::TDemoPeer FPeer;
    TDemoRun FDemo{FPeer};
    qint32 FColleague = 0;
};

} // namespace ClientRun
