// Who asked for a window that came by itself when it gains the keyboard:
// timelines of the display's facts (in the X server's order) as a user and
// the window managers make them, and the verdict each must give.
#include "VTUI_KeyDecisions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace KeyDecisions;

// The program's windows (X ids): the visitor's that came by itself, the
// chat the user worked in, the main window; another program's.
constexpr std::uint32_t Visitor = 0x1400007;
constexpr std::uint32_t Chat = 0x1400003;
constexpr std::uint32_t Main = 0x1400001;
constexpr std::uint32_t Elsewhere = 0x2200005;
constexpr std::uint32_t Alt = 1u << 3;
constexpr std::uint32_t Super = 1u << 6;
constexpr std::uint32_t Shift = 1u << 0;

TAskFact Held(std::uint32_t window)
{
    return {TAskStep::Held, window};
}
TAskFact Left()
{
    return {TAskStep::Left};
}
TAskFact Press(TXTime at)
{
    return {TAskStep::Press, 0, at};
}
TAskFact PressedIn(std::uint32_t window, TXTime at)
{
    return {TAskStep::PressedIn, window, at};
}
TAskFact Key(TXTime at, std::uint32_t modifiers = 0)
{
    return {TAskStep::Key, 0, at, modifiers};
}
TAskFact KeyIn(std::uint32_t window, TXTime at, std::uint32_t modifiers)
{
    return {TAskStep::KeyIn, window, at, modifiers};
}
TAskFact TaskBarAsk(std::uint32_t window, TXTime at = 0)
{
    return {TAskStep::TaskBarAsk, window, at};
}
TAskFact Activated(std::uint32_t window)
{
    return {TAskStep::Activated, window};
}

struct TTimeline {
    std::string Name;
    std::vector<TAskFact> Facts;
    // The window that gains the keyboard at the end.
    std::uint32_t Gains;
    TGainVerdict Verdict;
};

// The user typed in the chat (clicked into it first) as the visitor came.
std::vector<TAskFact> VisitorWaits()
{
    return {PressedIn(Chat, 1000), Press(1000), Key(1200), Key(1310), Held(Visitor), Key(1420)};
}

std::vector<TAskFact> Then(std::vector<TAskFact> facts, std::initializer_list<TAskFact> more)
{
    facts.insert(facts.end(), more);
    return facts;
}

constexpr TGainVerdict Ask = TGainVerdict::UsersAsk;
constexpr TGainVerdict Pick = TGainVerdict::ManagersPick;

TEST(AskDecisions, ATaskBarAskPressOrSwitcherIsTheUsersWhateverCameBefore)
{
    const std::vector<TTimeline> timelines = {
        // Escape closes the chat; the manager gives the keyboard to the
        // visitor (its next in line), later the pager asks for him.
        {"a close, the manager's pick", Then(VisitorWaits(), {Key(5000), Left()}), Visitor, Pick},
        {"a close, then the task bar's ask",
         Then(VisitorWaits(), {Key(5000), Left(), TaskBarAsk(Visitor, 9000)}), Visitor, Ask},
        {"the chat minimised (its frame's button), the manager's pick",
         Then(VisitorWaits(), {Press(5000), Left()}), Visitor, Pick},
        {"the chat minimised, then the task bar's ask",
         Then(VisitorWaits(), {Left(), TaskBarAsk(Visitor)}), Visitor, Ask},
        {"the task bar's ask an hour later",
         Then(VisitorWaits(), {Left(), TaskBarAsk(Visitor, 3'600'000)}), Visitor, Ask},
        {"a close while the user types ahead: the manager's pick",
         Then(VisitorWaits(), {Key(5000), Left(), Key(5080), Key(5150, Shift), Key(5230)}), Visitor,
         Pick},
        // icewm's and fluxbox's own task bars send no request: their button
        // is pressed, seen as a press on the display.
        {"a close, then the manager's own task-bar button",
         Then(VisitorWaits(), {Key(5000), Left(), Press(8000)}), Visitor, Ask},
        {"a click on the visitor's frame, nothing left",
         Then(VisitorWaits(), {Key(1530), Press(4000)}), Visitor, Ask},
        {"a press in the visitor's window itself", Then(VisitorWaits(), {PressedIn(Visitor, 4000)}),
         Visitor, Ask},
        {"Alt+Tab after a close", Then(VisitorWaits(), {Left(), Key(6000), Key(6100, Alt)}),
         Visitor, Ask},
        {"the logo key's switcher", Then(VisitorWaits(), {Left(), Key(6000), Key(6100, Super)}),
         Visitor, Ask},
        {"a close, the task bar asks for another window",
         Then(VisitorWaits(), {Left(), TaskBarAsk(Elsewhere)}), Visitor, Pick},
        // A manager focusing what it maps, as the user clicks in the chat:
        // the press landed in the chat, the program saw it there.
        {"mapped as the user clicks in the chat",
         Then(VisitorWaits(), {Press(1500), PressedIn(Chat, 1500)}), Visitor, Pick},
        {"the program's press before the display's",
         Then(VisitorWaits(), {PressedIn(Chat, 1500), Press(1500)}), Visitor, Pick},
        {"the press that closed the chat read after the close",
         Then(VisitorWaits(), {PressedIn(Chat, 4800), Left(), Press(4800)}), Visitor, Pick},
        {"just mapped, the manager's pick", VisitorWaits(), Visitor, Pick},
        {"the ask came before the last close",
         Then(VisitorWaits(), {TaskBarAsk(Visitor), Key(7000), Left()}), Visitor, Pick},
        // A window that is not held gains the keyboard after a close: the
        // main window the manager picks, or the one the user asks for.
        {"the main window picked after the close", Then(VisitorWaits(), {Left()}), Main, Pick},
        {"the main window asked for after the close",
         Then(VisitorWaits(), {Left(), TaskBarAsk(Main)}), Main, Ask},
    };
    for (const TTimeline &timeline : timelines)
        EXPECT_EQ(WhoAsked(timeline.Facts, timeline.Gains), timeline.Verdict) << timeline.Name;
}

// A press or a switcher's key asks for the window only where it can be what
// brought it forward: not one the program saw land in another of its
// windows, not one after which the manager made another window active, not
// one from before the window came.
TEST(AskDecisions, OnlyAPressOrKeyTiedToTheWindowsComingForwardAsks)
{
    const std::vector<TTimeline> timelines = {
        {"a close, then the chat's Alt+S in another chat, the manager's pick",
         Then(VisitorWaits(), {Left(), Key(6000, Alt), KeyIn(Chat, 6000, Alt)}), Visitor, Pick},
        {"the program's Alt+S before the display's",
         Then(VisitorWaits(), {Left(), KeyIn(Chat, 6000, Alt), Key(6000, Alt)}), Visitor, Pick},
        {"Alt+S in the chat while the visitor waits, no close",
         Then(VisitorWaits(), {Key(2000, Alt), KeyIn(Chat, 2000, Alt)}), Visitor, Pick},
        {"a close, a press in another program that made it active, the manager's pick",
         Then(VisitorWaits(), {Left(), Press(6000), Activated(Elsewhere)}), Visitor, Pick},
        {"a press in another program, then a key: still the manager's pick",
         Then(VisitorWaits(), {Left(), Press(6000), Activated(Elsewhere), Key(6300)}), Visitor,
         Pick},
        {"Alt+Tab to another program, the visitor picked later",
         Then(VisitorWaits(), {Left(), Key(6000, Alt), Activated(Elsewhere), Activated(Visitor)}),
         Visitor, Pick},
        {"a switcher's key before the visitor came",
         Then({Key(500, Alt), Activated(Chat)},
              {PressedIn(Chat, 1000), Press(1000), Held(Visitor)}),
         Visitor, Pick},
        {"a press on the visitor's frame, the manager makes it active",
         Then(VisitorWaits(), {Left(), Press(6000), Activated(Visitor)}), Visitor, Ask},
        {"a press in another program, then one on the visitor's frame",
         Then(VisitorWaits(), {Left(), Press(6000), Activated(Elsewhere), Press(7000)}), Visitor,
         Ask},
        {"Alt+Tab to the visitor, the manager makes it active",
         Then(VisitorWaits(), {Left(), Key(6000, Alt), Activated(Visitor)}), Visitor, Ask},
    };
    for (const TTimeline &timeline : timelines)
        EXPECT_EQ(WhoAsked(timeline.Facts, timeline.Gains), timeline.Verdict) << timeline.Name;
}

TEST(AskDecisions, TheHistoryKeepsWhatDecidesThroughLongTyping)
{
    TAskHistory history;
    for (const TAskFact &fact : Then(VisitorWaits(), {Left()}))
        history.Note(fact);
    // A day's typing after the close: the close is not forgotten.
    for (TXTime at = 10'000; at < 10'000 + 1000 * 100; at += 100)
        history.Note(Key(at));
    EXPECT_EQ(history.WhoAsked(Visitor), Pick);
    // Clicks in the program's windows crowd out the oldest facts; the latest
    // close still rules.
    for (TXTime at = 200'000; at < 200'000 + TAskHistory::AskHistoryLength * 100; at += 100) {
        history.Note(PressedIn(Chat, at));
        history.Note(Press(at));
    }
    history.Note(Left());
    EXPECT_EQ(history.WhoAsked(Visitor), Pick);
    history.Note(Key(900'000, Alt));
    EXPECT_EQ(history.WhoAsked(Visitor), Ask);
}

} // namespace
