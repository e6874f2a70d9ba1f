// Where windows that come by themselves are placed, as pure geometry: beside
// the window in use where there is room; on small screens every waiting
// window's caption start in sight under the order the program stacks them
// (the window in use and windows kept on top over every waiting one, each
// new waiting one over the ones before); an input clear of windows kept on
// top.
#include "VTUI_UnaskedPlace.h"
#include "VTUI_WindowPlace.h"

#include <gtest/gtest.h>

namespace
{

// The program's own windows at their first sizes: a web visitor's window
// and a colleague's chat (611 x 500 and 573 x 500 inside a 2 px frame and a
// 25 px title band; the chat grows to 786 with its history page), and the
// main window kept on top at the screen's right edge.
constexpr QSize VisitorSize(615, 529);
constexpr QSize ChatSize(577, 529);
constexpr QSize WideChatSize(786, 529);
constexpr QSize MainSize(298, 730);
// A task bar along the bottom of the screen.
constexpr int TaskBar = 23;

std::string Describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

TEST(UnaskedPlace, BesideTheWindowInUseWhereTheScreenHasRoomElseWithItsCaptionInSight)
{
    const QRect screen(0, 0, 1000, 700);
    struct TCase {
        const char *Name;
        QRect Window; // where its code put it
        QRect InUse;
        QPoint Expected;
    };
    const TCase cases[] = {
        {"clear of the window in use: its own place",
         {600, 100, 300, 200},
         {0, 0, 400, 300},
         {600, 100}},
        {"room on the right", {50, 50, 300, 200}, {0, 0, 400, 300}, {408, 0}},
        {"room on the left only", {650, 50, 300, 200}, {600, 100, 400, 300}, {292, 100}},
        {"room below only", {100, 100, 400, 300}, {0, 0, 900, 300}, {0, 308}},
        {"room on the left, kept on the screen sideways",
         {300, 400, 500, 300},
         {600, 400, 400, 300},
         {92, 400}},
        {"no room: the caption above the window in use",
         {250, 100, 450, 400},
         {250, 100, 460, 400},
         {250, 0}},
        {"no room for a whole caption start: the most of it, at the screen's edge",
         {100, 0, 600, 600},
         {100, 0, 700, 650},
         {0, 0}},
        {"the window in use fills the screen: offset by a caption",
         {0, 0, 500, 400},
         {0, 0, 1000, 700},
         {30, 30}},
        {"larger than the screen: its corner on the screen",
         {0, 0, 1200, 800},
         {0, 0, 1000, 700},
         {0, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UnaskedPlace(c.Window, {c.InUse, screen, {}, {}, {}}), c.Expected);
    }
}

// Visitors arrive one after another while the user types in a chat, on the
// screens users have, the main window kept on top at the right edge: after
// every arrival each waiting window lies wholly on the screen and the start
// of each caption shows, under neither the chat nor the main window nor any
// window that came later (stacked over it). Where there is room, no
// visitor's input lies under the main window.
TEST(UnaskedPlace, UpToTenVisitorsKeepTheirCaptionStartsInSightOnEveryScreen)
{
    struct TCase {
        QSize Screen;
        QSize Chat;
        bool InputsClear; // every visitor's input clear of the main window
    };
    const TCase cases[] = {
        {{1024, 768}, ChatSize, false}, {{1024, 768}, WideChatSize, false},
        {{1280, 800}, ChatSize, true},  {{1280, 800}, WideChatSize, false},
        {{1920, 1080}, ChatSize, true}, {{1920, 1080}, WideChatSize, true},
    };
    for (const TCase &c : cases) {
        const QRect screen(QPoint(), c.Screen - QSize(0, TaskBar));
        SCOPED_TRACE(Describe(screen) + " chat " + std::to_string(c.Chat.width()));
        // The chat centred (its first place), the main window at the right.
        const QRect chat(CascadePlace(c.Chat, screen, std::nullopt), c.Chat);
        const QRect main(screen.right() - 16 - MainSize.width(), 15, MainSize.width(),
                         MainSize.height());
        const QRect mainStart = CaptionStart(main);
        QList<QRect> waiting; // bottom first
        std::optional<QPoint> last;
        for (int arrival = 1; arrival <= 10; ++arrival) {
            SCOPED_TRACE(arrival);
            // Where the visitors' windows' code puts each: centred, then a
            // step on from the last.
            const QRect code(CascadePlace(VisitorSize, screen, last), VisitorSize);
            last = code.topLeft();
            const QRect placed(UnaskedPlace(code, {chat, screen, waiting, {main}, {main}}),
                               VisitorSize);
            waiting.append(placed);
            for (int i = 0; i < waiting.size(); ++i) {
                const QRect start = CaptionStart(waiting[i]);
                SCOPED_TRACE("visitor " + std::to_string(i + 1) + " at " + Describe(waiting[i]));
                EXPECT_TRUE(screen.contains(waiting[i]));
                EXPECT_FALSE(start.intersects(chat)) << "its caption under the chat in use";
                EXPECT_FALSE(start.intersects(main)) << "its caption under the main window";
                for (int later = i + 1; later < waiting.size(); ++later) {
                    EXPECT_FALSE(start.intersects(waiting[later]))
                        << "its caption under visitor " << later + 1;
                }
                if (c.InputsClear) {
                    EXPECT_FALSE(InputPart(waiting[i]).intersects(main))
                        << "its input under the main window";
                }
            }
            EXPECT_FALSE(mainStart.intersects(chat));
        }
    }
}

// The chat beside the main window, no room for a visitor beside the chat
// but over the main window: the first visitors lie under the chat with
// their caption starts in sight above it, the main window clear (nothing
// but a window manager keeps it above them, and its buttons take clicks).
TEST(UnaskedPlace, UnderTheWindowInUseRatherThanOverTheUsersOtherWindows)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect chat(QPoint(10, 40), ChatSize);
    const QRect main(965, 15, 300, 620);
    QList<QRect> waiting;
    for (int arrival = 1; arrival <= 3; ++arrival) {
        SCOPED_TRACE(arrival);
        const QRect placed(UnaskedPlace(QRect(QPoint(332, 135), VisitorSize),
                                        {chat, screen, waiting, {main}, {main}}),
                           VisitorSize);
        EXPECT_FALSE(placed.intersects(main)) << Describe(placed);
        EXPECT_FALSE(CaptionStart(placed).intersects(chat)) << Describe(placed);
        for (const QRect &before : waiting)
            EXPECT_FALSE(CaptionStart(before).intersects(placed)) << Describe(placed);
        waiting.append(placed);
    }
}

// A window restored from the task bar stays where the user left it while
// the start of its caption shows beside the window in use, even with its
// input under a window kept on top; else it moves where the start shows.
TEST(UnaskedPlace, ARestoredWindowStaysWhereTheUserLeftItWhileItsCaptionShows)
{
    const QRect screen(0, 0, 1000, 700);
    const QRect chat(0, 0, 400, 300);
    const QRect onTop(600, 250, 300, 400);
    const QRect left(600, 100, 300, 200);
    EXPECT_EQ(UnaskedPlace(left, {chat, screen, {}, {}, {onTop}}, TUnaskedStay::CaptionShowing),
              left.topLeft());
    const QRect under(50, 50, 300, 200);
    const QRect back(UnaskedPlace(under, {chat, screen, {}, {}, {}}, TUnaskedStay::CaptionShowing),
                     under.size());
    EXPECT_FALSE(CaptionStart(back).intersects(chat));
    EXPECT_TRUE(screen.contains(back));
}

// A chat the user opens keeps the place its code gives it unless a window
// kept on top lies over its input; then it moves as little as clears it, or
// leaves as little of the input covered as the screen allows.
TEST(UnaskedPlace, AnAskedChatsInputIsClearOfAWindowKeptOnTop)
{
    const QRect screen(0, 0, 1024, 745);
    const QRect centred(CascadePlace(ChatSize, screen, std::nullopt), ChatSize);
    struct TCase {
        const char *Name;
        QRect OnTop;
        QPoint Expected;
    };
    const TCase cases[] = {
        {"nothing kept on top", {}, centred.topLeft()},
        {"the main window at the right edge, clear of the input",
         {950, 15, 70, 700},
         centred.topLeft()},
        {"the main window at the right edge over the input's end",
         QRect(QPoint(710, 15), MainSize),
         {710 - ChatSize.width(), centred.y()}},
        {"a window kept on top at the top: the chat keeps its place",
         {0, 0, 1024, 100},
         centred.topLeft()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<QRect> above = c.OnTop.isEmpty() ? QList<QRect>() : QList<QRect>{c.OnTop};
        EXPECT_EQ(ClearOfKeptOnTop(centred, screen, above), c.Expected);
    }
    // The main window in the middle, as a window manager may place it: no
    // place clears the whole input; the chat goes where the least of it is
    // covered, wholly on the screen.
    const QRect middle(300, 0, 300, 620);
    const QRect moved(ClearOfKeptOnTop(centred, screen, {middle}), ChatSize);
    EXPECT_TRUE(screen.contains(moved));
    EXPECT_LE((InputPart(moved) & middle).height(), 15) << Describe(moved);
}

// A dialog's controls lie anywhere: one centred on a small screen with a
// window kept on top over its upper right part moves wholly clear of it,
// where a chat, whose input that window leaves clear, stays.
TEST(UnaskedPlace, ADialogIsWhollyClearOfAWindowKeptOnTop)
{
    const QRect screen(0, 0, 1024, 745);
    const QSize size(589, 447);
    const QRect centred(CascadePlace(size, screen, std::nullopt), size);
    const QRect onTop(709, 15, 300, 300);
    EXPECT_EQ(ClearOfKeptOnTop(centred, screen, {onTop}), centred.topLeft());
    const QRect moved(ClearOfKeptOnTop(centred, screen, {onTop}, TKeptClear::Whole), size);
    EXPECT_EQ(moved.topLeft(), QPoint(709 - size.width(), centred.y())) << Describe(moved);
    EXPECT_TRUE(screen.contains(moved));
}

} // namespace
