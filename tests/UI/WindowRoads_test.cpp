// The watch on the window roads sees a window of ours shown, or brought
// back from the task bar, however the code spells it, and only outside the
// roads: ShowAsked and ShowUnasked pass, as do popups, modal boxes and
// windows no window manager manages. No other code can open a road.
//
// Windows arriving by themselves under a window manager that carries the
// restack requests out one move at a time, as openbox does (each window
// raised to the top whatever its sibling, each move a fact of its own): they
// end in the order, under the chat in use, newest first, and the program
// sends a set of requests only once the manager has carried out the last.
#include "DesktopFacts.h"
#include "TestWait.h"
#include "VTUI_DesktopFacts.h"
#include "VTUI_Keyboard.h"
#include "VTUI_WindowRoads.h"
#include "VTUI_WindowShow.h"

#include <QApplication>
#include <QMenu>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{

static_assert(!std::is_constructible_v<TWindowRoad, QWidget &>,
              "a road opened outside the roads hides a stray show");

struct TRoadCase {
    const char *Name;
    std::function<void(QWidget &)> Show;
    bool Noted;
};

TEST(WindowRoads, AWindowShownOutsideTheRoadsIsNotedHoweverItIsSpelled)
{
    StartKeyboardRules();
    StartWindowRoadsWatch(true);
    const TRoadCase cases[] = {
        {"show", [](QWidget &w) { w.show(); }, true},
        {"setVisible(true)", [](QWidget &w) { w.setVisible(true); }, true},
        {"showMaximized", [](QWidget &w) { w.showMaximized(); }, true},
        {"a queued \"show\" by name",
         [](QWidget &w) { QMetaObject::invokeMethod(&w, "show", Qt::QueuedConnection); }, true},
        {"a timer to QWidget::show", [](QWidget &w) { QTimer::singleShot(0, &w, &QWidget::show); },
         true},
        {"back from the task bar by setWindowState",
         [](QWidget &w) {
             ShowAsked(w);
             w.showMinimized();
             w.setWindowState(Qt::WindowNoState);
         },
         true},
        {"ShowAsked", [](QWidget &w) { ShowAsked(w); }, false},
        {"ShowUnasked", [](QWidget &w) { ShowUnasked(w); }, false},
        {"a modal box",
         [](QWidget &w) {
             w.setWindowModality(Qt::ApplicationModal);
             w.show();
         },
         false},
        // As Qt's own tray icon, which a desktop's tray swallows.
        {"a window no window manager manages",
         [](QWidget &w) {
             w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
             w.show();
         },
         false},
    };
    for (const TRoadCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("frmRoadCase"));
        const qsizetype before = WindowRoadNotes().size();
        c.Show(*window);
        TestWait::PumpFor(std::chrono::milliseconds(50));
        ASSERT_TRUE(window->isVisible());
        const QStringList notes = WindowRoadNotes().mid(before);
        EXPECT_EQ(!notes.isEmpty(), c.Noted) << notes.join(u'\n').toStdString();
        if (c.Noted && !notes.isEmpty()) {
            EXPECT_TRUE(notes.first().startsWith(QStringLiteral("window-roads: frmRoadCase ")))
                << notes.first().toStdString();
        }
    }

    // A popup takes no part in the rules.
    QMenu menu;
    menu.addAction(QStringLiteral("copy"));
    const qsizetype before = WindowRoadNotes().size();
    menu.popup({10, 10});
    EXPECT_TRUE(TestWait::WaitUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(WindowRoadNotes().size(), before);
    menu.close();
}

// A window manager that takes a move a millisecond: a window asked above
// another goes to the top, one asked below goes to the bottom; a window of
// the program it has not seen yet is mapped on top.
class TOneMoveAtATime
{
public:
    TOneMoveAtATime()
    {
        QObject::connect(&FStep, &QTimer::timeout, [this] { Step(); });
        FStep.start(1);
    }

    std::optional<std::vector<std::uint32_t>> Read(const std::vector<std::uint32_t> &ours)
    {
        std::vector<std::uint32_t> shown;
        for (const std::uint32_t id : ours)
            if (std::find(Stack.begin(), Stack.end(), id) == Stack.end())
                Stack.insert(Stack.begin(), id);
        for (const std::uint32_t id : Stack)
            if (std::find(ours.begin(), ours.end(), id) != ours.end())
                shown.push_back(id);
        return shown;
    }
    void Restack(std::uint32_t window, bool below)
    {
        FQueue.push_back({window, below});
        ++Sent;
    }
    bool Still() const { return FQueue.empty(); }

    std::vector<std::uint32_t> Stack; // top first
    int Sent = 0;

private:
    void Step()
    {
        if (FQueue.empty())
            return;
        const auto [window, below] = FQueue.front();
        FQueue.pop_front();
        std::erase(Stack, window);
        Stack.insert(below ? Stack.end() : Stack.begin(), window);
        RecordDesktopFact({TDesktopFactKind::Configured, window});
    }

    std::deque<std::pair<std::uint32_t, bool>> FQueue;
    QTimer FStep;
};

// The chat the user works in, under the manager above; visitors' windows
// arrive a few milliseconds apart.
class TArrivalsRun
{
public:
    TArrivalsRun()
    {
        StartKeyboardRules();
        SetDesktopStacking(
            {[this](const std::vector<std::uint32_t> &ours) { return Manager.Read(ours); },
             [this](std::uint32_t window, std::uint32_t, bool below) {
                 Manager.Restack(window, below);
             },
             {}});
    }
    ~TArrivalsRun() { SetDesktopStacking({}); }
    TArrivalsRun(const TArrivalsRun &) = delete;
    TArrivalsRun &operator=(const TArrivalsRun &) = delete;

    ::testing::AssertionResult ChatInUse()
    {
        ShowAsked(Chat);
        if (!TestWait::WaitUntil([&] { return QApplication::activeWindow() == &Chat; }))
            return ::testing::AssertionFailure() << "the chat never became active";
        return ::testing::AssertionSuccess();
    }

    void Arrive(int count)
    {
        for (int i = 0; i < count; ++i) {
            Visitors.push_back(std::make_unique<QWidget>());
            ShowUnasked(*Visitors.back());
            TestWait::PumpFor(std::chrono::milliseconds(5));
        }
    }

    // The chat on top of the program's windows, the visitors under it,
    // newest first, once the manager has carried out every request.
    ::testing::AssertionResult ChatOverTheVisitors()
    {
        std::vector<std::uint32_t> wanted{std::uint32_t(Chat.winId())};
        for (auto visitor = Visitors.rbegin(); visitor != Visitors.rend(); ++visitor)
            wanted.push_back(std::uint32_t((*visitor)->winId()));
        std::vector<std::uint32_t> stacked;
        const auto ours = [&] {
            stacked.clear();
            for (const std::uint32_t id : Manager.Stack)
                if (std::find(wanted.begin(), wanted.end(), id) != wanted.end())
                    stacked.push_back(id);
            return stacked;
        };
        if (!TestWait::WaitUntil([&] { return Manager.Still() && ours() == wanted; },
                                 std::chrono::seconds(20)))
            return ::testing::AssertionFailure()
                   << "the chat lies at "
                   << (std::find(stacked.begin(), stacked.end(), wanted[0]) - stacked.begin())
                   << " from the top of " << stacked.size() << " windows";
        return ::testing::AssertionSuccess();
    }

    TOneMoveAtATime Manager;
    QWidget Chat;
    std::vector<std::unique_ptr<QWidget>> Visitors;
};

TEST(WindowRoads, ArrivalsUnderAManagerMovingOneWindowAtATimeSendOneSetOfRequestsAtATime)
{
    TArrivalsRun run;
    ASSERT_TRUE(run.ChatInUse());
    constexpr int Arrivals = 20;
    run.Arrive(Arrivals);
    EXPECT_TRUE(run.ChatOverTheVisitors());
    EXPECT_EQ(QApplication::activeWindow(), &run.Chat);
    // A set is at most a request a window, and few arrivals need one of
    // their own (23 requests in all on a quiet machine); answering every
    // move on the way with a new set sent tens of thousands.
    EXPECT_LE(run.Manager.Sent, 3 * Arrivals * Arrivals / 2) << run.Manager.Sent << " requests";
}

// The manager leaves the keyboard with no window (its own) while the user
// works in the chat, as openbox may as windows map, and stacks the visitors
// waiting over it: the chat stays the window in use, and they go back under
// it.
TEST(WindowRoads, VisitorsStackedOverTheChatWhileNoWindowIsActiveGoBackUnderIt)
{
    TArrivalsRun run;
    ASSERT_TRUE(run.ChatInUse());
    run.Arrive(5);
    ASSERT_TRUE(run.ChatOverTheVisitors());
    RecordDesktopFact({TDesktopFactKind::ActiveChanged, std::uint32_t(run.Chat.winId())});
    QApplication::setActiveWindow(nullptr);
    RecordDesktopFact({TDesktopFactKind::ActiveChanged, 0});
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    for (const auto &visitor : run.Visitors) {
        std::erase(run.Manager.Stack, std::uint32_t(visitor->winId()));
        run.Manager.Stack.insert(run.Manager.Stack.begin(), std::uint32_t(visitor->winId()));
    }
    RecordDesktopFact({TDesktopFactKind::StackingChanged, 0});
    EXPECT_TRUE(run.ChatOverTheVisitors());
}

} // namespace
