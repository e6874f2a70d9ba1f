// The display geometry of a zone page: the stacking table, scroll clamping
// after removals, the display list against a plain walk, thumbs, thumb
// drags, the key table and the wheel.

#include "VTUI_ZoneGeometry.h"
#include "ZoneTestHost.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

namespace
{

class ZoneGeometry : public ::testing::Test
{
protected:
    void Fill(int count, int height = 30, int width = 100)
    {
        for (int i = 0; i < count; ++i) {
            TZone *zone = AddZone(Root, QString::number(i), height);
            zone->Width = width;
        }
    }
    int IndexOf(const TZone *zone) const { return Root.IndexOf(zone); }

    TZoneTestHost Host;
    TVTZonePage &Page = *Host.Active;
    TZoneList &Root = *Page.Zones;
};

} // namespace

TEST_F(ZoneGeometry, RebuildTable)
{
    const struct {
        int Count, Height, Width;
        bool FullWidth;
        int AreaW, AreaH;
        bool Horz, Vert;
        int HorzMax, VertMax, Displayed, FirstRight;
    } rows[] = {
        // Ten rows fit; an eleventh brings the bar and every row loses 15.
        {10, 30, 100, true, 200, 300, false, false, 0, 0, 10, 200},
        {11, 30, 100, true, 200, 300, false, true, 0, 30, 10, 185},
        // Wider rows: the horizontal bar alone, then with the vertical one.
        {5, 30, 250, false, 200, 300, true, false, 50, 0, 5, 250},
        {11, 30, 250, false, 200, 300, true, true, 65, 45, 10, 235},
        // Wider, and within 15 of the height: the bar's loss brings both.
        {10, 29, 250, false, 200, 300, true, true, 65, 5, 10, 235},
        // A full-width page in an area 15 wide: both bars, nothing to scroll
        // sideways.
        {11, 30, 100, true, 15, 300, true, true, 0, 45, 10, 0},
        {0, 30, 100, true, 200, 300, false, false, 0, 0, 0, 0},
    };
    for (const auto &r : rows) {
        Root.Clear();
        Fill(r.Count, r.Height, r.Width);
        Page.FullWidth = r.FullWidth;
        RebuildDisplay(Page, {0, 0, r.AreaW, r.AreaH});
        const QString row = QStringLiteral("%1x%2 w%3 in %4x%5")
                                .arg(r.Count)
                                .arg(r.Height)
                                .arg(r.Width)
                                .arg(r.AreaW)
                                .arg(r.AreaH);
        SCOPED_TRACE(row.toStdString());
        EXPECT_EQ(Page.HorzBarVisible, r.Horz);
        EXPECT_EQ(Page.VertBarVisible, r.Vert);
        // A hidden bar's range is not read.
        if (r.Horz) {
            EXPECT_EQ(Page.HorzMax, r.HorzMax);
        }
        if (r.Vert) {
            EXPECT_EQ(Page.VertMax, r.VertMax);
        }
        EXPECT_EQ(int(Page.DisplayList.size()), r.Displayed);
        EXPECT_EQ(Page.VisibleCount, r.Count);
        EXPECT_EQ(Page.TotalHeight, r.Count * r.Height);
        if (r.Count > 0) {
            EXPECT_EQ(Root.GetItems(0)->ZoneRect.Right, r.FirstRight);
        }
        EXPECT_TRUE(Page.DisplayBuilt);
        EXPECT_FALSE(Page.NeedRebuild);
    }
}

TEST_F(ZoneGeometry, GapsHeadAndListPositions)
{
    TZone *a = AddZone(Root, "a");
    TZone *b = AddZone(Root, "b");
    TZone *c = AddZone(Root, "c");
    TZone *d = AddZone(*b->Zones, "d"); // only child
    b->SetExpanded(true);
    c->SetVisible(false);
    Page.SetZoneSpace(5);
    Page.VertSmallChange = 7;
    // The zone area starts under a 28-pixel head.
    RebuildDisplay(Page, {0, 28, 200, 328});
    EXPECT_EQ(a->ZoneRect, (TRect{0, 28, 200, 58}));
    EXPECT_EQ(b->ZoneRect, (TRect{0, 63, 200, 93}));
    EXPECT_EQ(d->ZoneRect, (TRect{0, 98, 200, 128}));
    EXPECT_EQ(Page.TotalHeight, 100);
    // A hidden last item still counts as the last.
    EXPECT_EQ(a->ListPosition, zlpFirst);
    EXPECT_EQ(b->ListPosition, zlpMiddle);
    EXPECT_EQ(d->ListPosition, zlpLast);
    EXPECT_EQ(Page.DisplayList, (std::vector<TZone *>{a, b, d}));

    // All hidden: nothing shown, no bar, the step kept.
    for (TZone *z : {a, b})
        z->SetVisible(false);
    RebuildDisplay(Page, {0, 28, 200, 328});
    EXPECT_TRUE(Page.DisplayList.empty());
    EXPECT_FALSE(Page.VertBarVisible || Page.HorzBarVisible);
    EXPECT_EQ(Page.VertSmallChange, 7);
}

TEST_F(ZoneGeometry, RemovingRowsWhileScrolledClampsAndShowsRows)
{
    const TRect area{0, 0, 200, 300};
    const struct {
        int Remove;
        int VertPos, FirstShown;
        bool Bar;
    } cases[] = {
        {5, 150, 4, true},  // 15 rows left: the end of the list
        {15, 0, 0, false},  // 5 rows left: they fit, back to the top
        {20, 0, -1, false}, // nothing left
    };
    for (const auto &c : cases) {
        Root.Clear();
        Fill(20);
        RebuildDisplay(Page, area);
        EXPECT_EQ(Page.VertSmallChange, 30);
        EXPECT_TRUE(ScrollVertBy(Page, 1000));
        RebuildDisplay(Page, area);
        EXPECT_EQ(Page.VertPos, 300);
        EXPECT_EQ(IndexOf(Page.DisplayList.front()), 9); // its bottom meets the top
        EXPECT_EQ(Page.ScrollY, 300);

        for (int i = 0; i < c.Remove; ++i)
            Root.Delete(Root.GetCount() - 1);
        RebuildDisplay(Page, area);
        SCOPED_TRACE(c.Remove);
        EXPECT_EQ(Page.VertPos, c.VertPos);
        EXPECT_EQ(Page.ScrollY, c.VertPos);
        EXPECT_EQ(Page.VertBarVisible, c.Bar);
        if (c.FirstShown < 0) {
            EXPECT_TRUE(Page.DisplayList.empty());
        } else {
            // Not blank: the rows of the new window, at once.
            ASSERT_FALSE(Page.DisplayList.empty());
            EXPECT_EQ(IndexOf(Page.DisplayList.front()), c.FirstShown);
            EXPECT_EQ(Page.DisplayList.back(), Root.GetItems(Root.GetCount() - 1));
        }
        // A hidden bar leaves no rectangle behind.
        if (!c.Bar) {
            EXPECT_TRUE(Page.VertBarRect == TRect{} && Page.VertThumbRect == TRect{});
        }
    }
}

TEST_F(ZoneGeometry, DisplayListMatchesAPlainWalkAtEveryPosition)
{
    for (int i = 0; i < 300; ++i)
        AddZone(Root, QString::number(i), 10 + (i * 7) % 40);
    for (int space : {0, 3, -4}) {
        Page.SetZoneSpace(space);
        const TRect area{0, 20, 180, 260};
        RebuildDisplay(Page, area);
        for (int pos = 0; pos <= Page.VertMax; pos += 37) {
            Page.VertPos = pos;
            RebuildDisplay(Page, area);
            std::vector<TZone *> expected;
            for (TZone *z : Page.LaidOut)
                if (z->ZoneRect.Bottom >= area.Top + pos &&
                    z->ZoneRect.Top < area.Top + pos + area.Height())
                    expected.push_back(z);
            ASSERT_EQ(Page.DisplayList, expected) << space << " at " << pos;
        }
    }
    // Scrolling re-picks the rows without stacking again.
    Page.SetZoneSpace(0);
    RebuildDisplay(Page, {0, 0, 180, 240});
    const TRect before = Root.GetItems(100)->ZoneRect;
    Root.GetItems(100)->Width = 5; // a plain field: no mark, no restack
    ScrollVertBy(Page, 2000);
    RebuildDisplay(Page, {0, 0, 180, 240});
    EXPECT_EQ(Root.GetItems(100)->ZoneRect, before);
    EXPECT_NE(IndexOf(Page.DisplayList.front()), 0);
}

TEST_F(ZoneGeometry, ThumbTable)
{
    const struct {
        int Bar, Visible, Content, Pos, Max;
        TZoneThumb Thumb;
    } rows[] = {
        {300, 300, 600, 0, 300, {135, 135, 0}},
        {300, 300, 600, 300, 300, {135, 135, 135}},
        {300, 300, 600, 150, 300, {135, 135, 67}},
        {300, 285, 100000, 500, 99715, {22, 248, 1}}, // never under 22
        {300, 300, 0, 0, 0, {22, 248, 0}},
        {300, 285, 300, 40, 0, {256, 14, 0}}, // shown with a maximum of 0
        {300, 285, 300, 40, -5, {256, 14, 0}},
    };
    for (const auto &r : rows) {
        const TZoneThumb t = ZoneThumbGeometry(r.Bar, r.Visible, r.Content, r.Pos, r.Max);
        EXPECT_EQ(t.Size, r.Thumb.Size) << r.Content << " " << r.Pos;
        EXPECT_EQ(t.Travel, r.Thumb.Travel) << r.Content << " " << r.Pos;
        EXPECT_EQ(t.Pos, r.Thumb.Pos) << r.Content << " " << r.Pos;
    }

    // On a page: content many times wider than the area, and a bar with
    // nothing to scroll.
    TZone *wide = AddZone(Root, "w");
    wide->Width = 100000;
    Page.FullWidth = false;
    RebuildDisplay(Page, {0, 0, 200, 300});
    EXPECT_EQ(Page.HorzThumbSize, ZoneMinThumb);
    EXPECT_EQ(Page.HorzThumbRect, (TRect{16, 285, 36, 300}));
    Root.Clear();
    Page.FullWidth = true;
    Fill(11);
    Page.HorzPos = 9;
    RebuildDisplay(Page, {0, 0, 15, 300});
    EXPECT_TRUE(Page.HorzBarVisible);
    EXPECT_EQ(Page.HorzMax, 0);
    EXPECT_EQ(Page.HorzPos, 0);
    EXPECT_EQ(Page.HorzThumbPos, 0);
}

TEST_F(ZoneGeometry, DraggingTheThumbToTheEndReachesTheMaximum)
{
    Fill(40);
    const TRect area{0, 0, 200, 300};
    RebuildDisplay(Page, area);
    ASSERT_EQ(Page.VertMax, 900);
    // Grab the thumb 5 pixels into it, then drag far below the bar.
    const int grabY = Page.VertThumbRect.Top + 5;
    GrabVertThumb(Page, grabY);
    EXPECT_FALSE(DragVertThumb(Page, grabY));
    EXPECT_TRUE(DragVertThumb(Page, grabY + 10));
    EXPECT_EQ(Page.VertThumbPos, 10);
    EXPECT_EQ(Page.VertPos, 10 * 900 / Page.VertThumbTravel);
    EXPECT_TRUE(DragVertThumb(Page, 5000));
    EXPECT_EQ(Page.VertThumbPos, Page.VertThumbTravel);
    EXPECT_EQ(Page.VertPos, 900);
    EXPECT_TRUE(DragVertThumb(Page, -5000));
    EXPECT_EQ(Page.VertPos, 0);
    // No horizontal travel: the position stays.
    GrabHorzThumb(Page, 20);
    EXPECT_FALSE(DragHorzThumb(Page, 90));
    EXPECT_EQ(Page.HorzPos, 0);
}

TEST_F(ZoneGeometry, KeyTableScrollsOnlyAlongAShownBar)
{
    using K = TZoneKeyAction;
    const struct {
        int Key;
        TZoneKeyAction Action;
        int VertPos, HorzPos;
    } rows[] = {
        {Qt::Key_Return, {K::DblClick, 0}, 200, 20},
        {Qt::Key_Enter, {K::DblClick, 0}, 200, 20},
        {Qt::Key_Space, {K::DblClick, 0}, 200, 20},
        {Qt::Key_PageUp, {K::ScrollVert, -100}, 100, 20},
        {Qt::Key_PageDown, {K::ScrollVert, 100}, 300, 20},
        {Qt::Key_Up, {K::ScrollVert, -10}, 190, 20},
        {Qt::Key_Down, {K::ScrollVert, 10}, 210, 20},
        {Qt::Key_Left, {K::ScrollHorz, -1}, 200, 19},
        {Qt::Key_Right, {K::ScrollHorz, 1}, 200, 21},
        {Qt::Key_Home, {}, 200, 20},
        {Qt::Key_A, {}, 200, 20},
    };
    Fill(20, 30, 250);
    Page.FullWidth = false;
    const TRect area{0, 0, 200, 300};
    for (const auto &r : rows) {
        RebuildDisplay(Page, area);
        Page.VertPos = 200;
        Page.HorzPos = 20;
        const TZoneKeyAction action = ZoneKeyAction(r.Key);
        EXPECT_EQ(action, r.Action) << r.Key;
        if (action.Kind == K::ScrollVert)
            ScrollVertBy(Page, action.Pixels);
        else if (action.Kind == K::ScrollHorz)
            ScrollHorzBy(Page, action.Pixels);
        EXPECT_EQ(Page.VertPos, r.VertPos) << r.Key;
        EXPECT_EQ(Page.HorzPos, r.HorzPos) << r.Key;
    }
    // Clamped at both ends, and nothing without a bar.
    Page.VertPos = 0;
    EXPECT_FALSE(ScrollVertBy(Page, -10));
    Page.VertPos = Page.VertMax;
    EXPECT_FALSE(ScrollVertBy(Page, 100));
    Root.Clear();
    RebuildDisplay(Page, area);
    EXPECT_FALSE(ScrollVertBy(Page, 5));
    EXPECT_FALSE(ScrollHorzBy(Page, 1));
}

TEST(ZoneWheel, NotchesAccumulate)
{
    const struct {
        std::vector<int> Deltas;
        std::vector<int> Pixels;
    } rows[] = {
        {{120}, {-5}},
        {{-120}, {5}},
        {{-240}, {10}},
        {{60, 60}, {0, -5}},
        {{90, -30, 60}, {0, 0, -5}},
        {{-40, -40, -40, -40}, {0, 0, 5, 0}},
        {{119, 1, 1}, {0, -5, 0}},
    };
    for (const auto &r : rows) {
        TZoneWheel wheel;
        std::vector<int> pixels;
        for (int d : r.Deltas)
            pixels.push_back(wheel.Take(d));
        EXPECT_EQ(pixels, r.Pixels) << r.Deltas.size();
    }
}
