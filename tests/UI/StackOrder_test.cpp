// In what order the program's windows stack: a table of stackings the X
// server showed (those seen under each window manager among them), the
// requests the order asks for, and the stacking once a manager has done
// them in its own way.
#include "VTUI_StackOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace StackOrder;

// The windows by letter: A the window in use, M a modal over it, O others
// (the main window, another chat), W1, W2... waiting, oldest first, C a
// chat restored by itself.
constexpr TWindowId A = 1, M = 2, O = 3, P = 4, C = 5, W1 = 11, W2 = 12, W3 = 13;

using TStacking = std::vector<TWindowId>;

// How a window manager does "window right above sibling".
enum class TManner {
    // The X server without a window manager, metacity, icewm, fluxbox.
    RightAbove,
    // openbox: to the top, whatever the sibling.
    ToTheTop,
    // fluxbox: right below, asked for right above or right below.
    Swapped,
};

TStacking Done(TStacking stacking, std::vector<TRestack> restacks, TManner manner)
{
    if (manner == TManner::Swapped)
        for (TRestack &restack : restacks)
            restack.Below = true;
    if (manner != TManner::ToTheTop)
        return Restacked(std::move(stacking), restacks);
    for (const TRestack &restack : restacks) {
        stacking.erase(std::find(stacking.begin(), stacking.end(), restack.Window));
        stacking.insert(stacking.begin(), restack.Window);
    }
    return stacking;
}

struct TCase {
    const char *Name;
    TStackRoles Roles;
    TStacking Seen; // top first
    size_t Requests;
    // The program's top windows once the X server has done them (openbox
    // raises the whole order over everything).
    TStacking Top;
};

std::vector<TWindowId> TwentyWaiting()
{
    std::vector<TWindowId> waiting;
    for (TWindowId i = 0; i < 20; ++i)
        waiting.push_back(100 + i);
    return waiting;
}

TStacking TwentyOverTheChat()
{
    TStacking seen;
    for (TWindowId i = 20; i-- > 0;)
        seen.push_back(100 + i);
    seen.push_back(A);
    seen.push_back(O);
    return seen;
}

TStacking TwentyUnderTheChat()
{
    TStacking top{A};
    for (TWindowId i = 20; i-- > 0;)
        top.push_back(100 + i);
    return top;
}

const std::vector<TCase> Cases = {
    {"right under the window in use already", {true, 0, A, {W1}}, {A, W1, O}, 0, {A, W1, O}},
    {"mapped on top by the manager", {true, 0, A, {W1}}, {W1, A, O}, 2, {A, W1, O}},
    {"mapped at the bottom (metacity's restore)", {true, 0, A, {W1}}, {A, O, W1}, 2, {A, W1, O}},
    {"under another window of the program", {true, 0, A, {W1, W2}}, {A, W1, O, W2}, 2, {A, W2, W1}},
    {"the older one over the newer", {true, 0, A, {W1, W2}}, {A, W1, W2, O}, 2, {A, W2, W1, O}},
    {"what the manager keeps over the window in use stays",
     {true, 0, A, {W1}},
     {O, A, W1},
     0,
     {O, A, W1}},
    {"the window in use under another, a waiting one over both",
     {true, 0, A, {W1}},
     {W1, O, A},
     2,
     {O, A, W1}},
    {"under the modal over the window in use", {true, M, A, {W1}}, {M, A, P, W1, O}, 3, {M, A, W1}},
    {"the modal gone under its window", {true, M, A, {W1}}, {A, M, W1}, 2, {M, A, W1}},
    {"a manager restarted: twenty over the chat",
     {true, 0, A, TwentyWaiting()},
     TwentyOverTheChat(),
     1,
     TwentyUnderTheChat()},
    {"nothing waits: the manager's order stands", {true, 0, A, {}}, {O, A}, 0, {O, A}},
    {"the keyboard in another program", {false, 0, 0, {W1}}, {O, W1}, 0, {O, W1}},
    {"the window in use kept above all: a restored chat over the visitors",
     {true, 0, 0, {W1, W2, C}},
     {W2, W1, O, C},
     3,
     {C, W2, W1, O}},
    {"the window in use not framed yet", {true, 0, A, {W1}}, {W1, O}, 0, {W1, O}},
    {"a minimised waiting window is left out", {true, 0, A, {W1, W3}}, {W1, A, O}, 2, {A, W1, O}},
};

TEST(StackOrder, EachManagerEndsInTheOrder)
{
    for (const TCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TRestack> restacks = Restacks(c.Roles, c.Seen);
        EXPECT_EQ(restacks.size(), c.Requests);
        EXPECT_EQ(OrderHolds(c.Roles, c.Seen), restacks.empty());
        for (TManner manner : {TManner::RightAbove, TManner::ToTheTop}) {
            SCOPED_TRACE(manner == TManner::RightAbove ? "right above" : "to the top");
            const TStacking done = Done(c.Seen, restacks, manner);
            EXPECT_TRUE(OrderHolds(c.Roles, done));
            if (manner == TManner::RightAbove) {
                ASSERT_GE(done.size(), c.Top.size());
                EXPECT_EQ(TStacking(done.begin(), done.begin() + std::ptrdiff_t(c.Top.size())),
                          c.Top);
            }
            // Done twice, nothing more is asked.
            EXPECT_TRUE(Restacks(c.Roles, done).empty());
            // The stacking read once the manager is done tells the set is.
            EXPECT_TRUE(CarriedOut(restacks, c.Seen, done));
        }
        // A manager that swaps the two: told from what it did, then asked
        // the other way.
        SCOPED_TRACE("swapped");
        TStacking done = Done(c.Seen, restacks, TManner::Swapped);
        if (!OrderHolds(c.Roles, done)) {
            EXPECT_TRUE(TakenTheOtherWay(restacks, done));
            done = Done(done, Restacks(c.Roles, done, TRestackWay::Below), TManner::Swapped);
        }
        EXPECT_TRUE(OrderHolds(c.Roles, done));
    }
}

// The first request names the window in use, so that the order forms at
// its place (not over other programs' windows, nor over what the manager
// keeps above it); with the window in use kept above all, the program's top
// window.
TEST(StackOrder, TheFirstRequestNamesWhereTheOrderForms)
{
    // A window the manager mapped on top: only the window in use goes over
    // it, the waiting ones under it stay.
    EXPECT_EQ(Restacks({true, 0, A, {W1, W2, W3}}, {W3, A, W2, W1, O}),
              (std::vector<TRestack>{{W3, W2}, {A, W3}}));
    EXPECT_EQ(Restacks({true, 0, A, {W1}}, {O, W1, P, A}),
              (std::vector<TRestack>{{W1, A}, {A, W1}}));
    EXPECT_EQ(Restacks({true, 0, 0, {W1}}, {O, A, W1}), (std::vector<TRestack>{{W1, O}}));
}

// One set of requests on its way at a time: the set is on its way until
// the stacking shows its last move done, however the manager takes it, and
// every stacking on the way there (each request done in turn, nothing done
// yet) says it is not.
TEST(StackOrder, ASetIsCarriedOutOnlyOnceTheStackingShowsItsLastMove)
{
    const TStackRoles roles{true, 0, A, TwentyWaiting()};
    const TStacking seen = TwentyOverTheChat();
    for (TManner manner : {TManner::RightAbove, TManner::ToTheTop}) {
        SCOPED_TRACE(int(manner));
        const std::vector<TRestack> restacks = Restacks(roles, seen);
        ASSERT_FALSE(restacks.empty());
        EXPECT_FALSE(CarriedOut(restacks, seen, seen));
        EXPECT_TRUE(CarriedOut(restacks, seen, Done(seen, restacks, manner)));
    }
    // Asked the other way once a manager was seen to swap them.
    const std::vector<TRestack> below = Restacks(roles, seen, TRestackWay::Below);
    EXPECT_FALSE(CarriedOut(below, seen, seen));
    EXPECT_TRUE(CarriedOut(below, seen, Done(seen, below, TManner::Swapped)));
    const std::vector<TWindowId> waiting{W1, W2, W3};
    const TStacking scattered{W1, O, W3, A, W2, P};
    for (TManner manner : {TManner::RightAbove, TManner::ToTheTop}) {
        SCOPED_TRACE(int(manner));
        const std::vector<TRestack> restacks = Restacks({true, 0, A, waiting}, scattered);
        ASSERT_GT(restacks.size(), 2u);
        for (std::size_t n = 0; n < restacks.size(); ++n) {
            const TStacking part =
                Done(scattered, {restacks.begin(), restacks.begin() + std::ptrdiff_t(n)}, manner);
            EXPECT_FALSE(CarriedOut(restacks, scattered, part)) << n << " of " << restacks.size();
        }
        EXPECT_TRUE(CarriedOut(restacks, scattered, Done(scattered, restacks, manner)));
    }
    // A window gone meanwhile asks for nothing more.
    EXPECT_TRUE(CarriedOut({{W1, A}}, {W1, O, A}, {O, A}));
}

} // namespace
