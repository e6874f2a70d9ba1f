// The head's layout as a pure function: the strip's own cases as one table
// (horizontal, and the vertical strip as its mirror), and the natural tab
// lengths.

#include "VTUI_TabLayout.h"

#include <gtest/gtest.h>
#include <optional>

// Rectangles in failure messages.
static void PrintTo(const TRect &r, std::ostream *out)
{
    *out << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

namespace
{

// Horizontal rectangles across a 28-pixel strip.
TRect H(int left, int right)
{
    return {left, 0, right, 28};
}

TTabLayoutInput Strip(int length, QList<int> lengths)
{
    TTabLayoutInput in;
    in.Head = {0, 0, length, 28};
    in.ButtonSize = 28;
    in.Lengths = std::move(lengths);
    return in;
}

// The same strip turned to run top to bottom.
TTabLayoutInput Turned(TTabLayoutInput in)
{
    in.Head = {0, 0, 28, in.Head.Right};
    in.Vertical = true;
    return in;
}

TRect Swap(const TRect &r)
{
    return {r.Top, r.Left, r.Bottom, r.Right};
}

} // namespace

TEST(TabLayout, NaturalLength)
{
    EXPECT_EQ(NaturalTabLength(50, false, 16), 58);
    EXPECT_EQ(NaturalTabLength(50, true, 16), 78); // caption + 8 + icon + 4
    EXPECT_EQ(NaturalTabLength(0, true, 16), 24);  // caption hidden: icon + 8
    EXPECT_EQ(NaturalTabLength(0, false, 20), 28);
}

TEST(TabLayout, StripTable)
{
    struct Row {
        const char *Name;
        TTabLayoutInput In;
        QList<TRect> Tabs;
        bool PageButtons;
        int FirstTabIndex;
        int LastFirstTabIndex;
        std::optional<TRect> PageUp, PageDown, Close, Attach;
    };
    auto with = [](TTabLayoutInput in, auto change) {
        change(in);
        return in;
    };
    const Row rows[] = {
        {"three tabs fit exactly",
         Strip(180, {60, 60, 60}),
         {H(0, 60), H(60, 120), H(120, 180)},
         false,
         0,
         0},
        {"one pixel short: page buttons, and what still fits",
         Strip(179, {60, 60, 60}),
         {H(0, 60), H(60, 120), {}},
         true,
         0,
         1,
         H(123, 151),
         H(151, 179)},
        {"filled row shares the rest",
         with(Strip(100, {10, 10, 10, 10, 10, 10, 10}), [](auto &in) { in.FillInRow = true; }),
         {H(0, 14), H(14, 28), H(28, 42), H(42, 56), H(56, 70), H(70, 84), H(84, 100)},
         false,
         0,
         0},
        {"filled row without tabs",
         with(Strip(100, {}), [](auto &in) { in.FillInRow = true; }),
         {},
         false,
         0,
         0},
        {"fixed first tab, scrolled: the first stays, the run follows",
         with(Strip(200, {60, 60, 60, 60}),
              [](auto &in) {
                  in.AlwaysShowFirstPage = true;
                  in.FirstTabIndex = 2;
              }),
         {H(0, 60), {}, H(60, 120), {}},
         true,
         2,
         3},
        {"fixed first tab at its start: no page buttons",
         with(Strip(180, {60, 60, 60}), [](auto &in) { in.AlwaysShowFirstPage = true; }),
         {H(0, 60), H(60, 120), H(120, 180)},
         false,
         1,
         1},
        {"scroll position past the end is held at the last tab",
         with(Strip(150, {60, 60, 60}), [](auto &in) { in.FirstTabIndex = 9; }),
         {{}, {}, H(0, 60)},
         true,
         2,
         2},
        {"close button at the end, attach behind the last tab",
         with(Strip(200, {50, 50}),
              [](auto &in) {
                  in.CloseButton = true;
                  in.AttachButton = true;
              }),
         {H(0, 50), H(50, 100)},
         false,
         0,
         0,
         std::nullopt,
         std::nullopt,
         H(172, 200),
         H(100, 128)},
        {"attach joins the page buttons when they show",
         with(Strip(150, {60, 60, 60}), [](auto &in) { in.AttachButton = true; }),
         {H(0, 60), {}, {}},
         true,
         0,
         2,
         H(66, 94),
         H(94, 122),
         std::nullopt,
         H(122, 150)},
    };
    for (const Row &row : rows) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(std::string(row.Name) + (vertical ? " (vertical)" : ""));
            const TTabLayout out = LayoutTabs(vertical ? Turned(row.In) : row.In);
            auto expected = [&](const TRect &r) { return vertical ? Swap(r) : r; };
            const QList<TRect> &tabs = row.Tabs;
            ASSERT_EQ(out.TabRects.size(), tabs.size());
            for (int i = 0; i < tabs.size(); ++i)
                EXPECT_EQ(out.TabRects[i], expected(tabs[i])) << "tab " << i;
            EXPECT_EQ(out.PageButtonsShown, row.PageButtons);
            EXPECT_EQ(out.FirstTabIndex, row.FirstTabIndex);
            EXPECT_EQ(out.LastFirstTabIndex, row.LastFirstTabIndex);
            if (row.PageUp) {
                EXPECT_EQ(out.PageUpBtnRect, expected(*row.PageUp));
            }
            if (row.PageDown) {
                EXPECT_EQ(out.PageDownBtnRect, expected(*row.PageDown));
            }
            if (row.Close) {
                EXPECT_EQ(out.CloseBtnRect, expected(*row.Close));
            }
            if (row.Attach) {
                EXPECT_EQ(out.AttachBtnRect, expected(*row.Attach));
            }
        }
    }
}

// A thin strip centres the square buttons across it.
TEST(TabLayout, ButtonsCentredAcrossTheStrip)
{
    TTabLayoutInput in = Strip(100, {});
    in.Head = {0, 10, 100, 50}; // 40 thick
    in.CustomButton = true;
    EXPECT_EQ(LayoutTabs(in).CustomBtnRect, (TRect{72, 16, 100, 44}));
}
