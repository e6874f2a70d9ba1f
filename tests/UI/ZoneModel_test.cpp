// The zone tree: levels, removal, heights, the select and expand events with
// their order and senders, ranged sorts, the blink timer, fades and handler
// chaining, against a recording stand-in for the view.

#include "VTUI_ErrorHook.h"
#include "VTUI_ZoneGeometry.h"
#include "ZoneTestHost.h"

#include <gtest/gtest.h>

namespace
{

std::vector<QString> Reported;

void RecordError(const QString &message, const QString &, const QString &unit, const QString &,
                 const QString &method)
{
    Reported.push_back(unit + " " + method + ": " + message);
}

// Reports of the toolkit land in Reported for the length of a test.
class ZoneModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reported.clear();
        Saved = UIErrorHook.exchange(&RecordError);
    }
    void TearDown() override { UIErrorHook.store(Saved); }

    TZoneTestHost Host;
    TVTZonePage &Page = *Host.Active;
    TZoneList &Root = *Page.Zones;
    TUIErrorHook Saved = nullptr;
};

QString Names(const TZoneList &list)
{
    QString names;
    for (int i = 0; i < list.GetCount(); ++i)
        names += list.GetItems(i)->ZoneName();
    return names;
}

} // namespace

TEST_F(ZoneModel, LevelsFollowTheTreeAndRemoveOfAStrangerChangesNothing)
{
    TZone *a = AddZone(Root, "a");
    TZone *b = AddZone(*a->Zones, "b");
    TZone *c = AddZone(*b->Zones, "c");
    TZone *d = b->Zones->Insert(0);
    TZone *e = c->Zones->Add();
    EXPECT_EQ(a->Level, 0);
    EXPECT_EQ(b->Level, 1);
    EXPECT_EQ(c->Level, 2);
    EXPECT_EQ(d->Level, 2);
    EXPECT_EQ(e->Level, 3);
    EXPECT_EQ(e->Parent, c);
    EXPECT_EQ(b->Zones->IndexOf(c), 1);

    // Heights of 0 or less are ignored.
    c->SetHeight(0);
    c->SetHeight(-5);
    EXPECT_EQ(c->Height(), 30);

    Page.NeedRebuild = false;
    TZoneList other(&Page, nullptr);
    TZone *stranger = other.Add();
    Page.NeedRebuild = false;
    EXPECT_EQ(Root.Remove(stranger), -1);
    EXPECT_FALSE(Page.NeedRebuild);
    EXPECT_EQ(b->Zones->Remove(c), 1);
    EXPECT_TRUE(Page.NeedRebuild);
    EXPECT_EQ(b->Zones->GetCount(), 1);

    // A bad index is reported and changes nothing.
    EXPECT_EQ(Root.GetItems(5), nullptr);
    Root.Delete(-1);
    EXPECT_EQ(Root.GetCount(), 1);
    ASSERT_EQ(Reported.size(), 2u);
    EXPECT_TRUE(Reported[0].startsWith("VTUI_Lists TZoneList.GetItems"));
}

TEST_F(ZoneModel, SelectReportsTheOthersDeselectionFromThePageFirst)
{
    TZone *a = AddZone(Root, "A");
    TZone *b = AddZone(*a->Zones, "B"); // under a collapsed parent
    a->SetSelected(true);
    Host.Record(Page);
    const int repaints = Host.Repaints;

    const struct {
        bool MultiSelect;
        std::vector<QString> Log;
    } cases[] = {
        {false, {"vP sel A=0", "pP sel A=0", "vV sel B=1", "pV sel B=1"}},
        {true, {"vV sel B=1", "pV sel B=1"}},
    };
    for (const auto &c : cases) {
        Host.Log.clear();
        b->SetSelected(false);
        a->SetSelected(true);
        Host.Log.clear();
        Page.MultiSelect = c.MultiSelect;
        b->SetSelected(true);
        EXPECT_EQ(Host.Log, c.Log) << c.MultiSelect;
        EXPECT_EQ(a->Selected(), c.MultiSelect);
        EXPECT_EQ(Page.GetSelected(), c.MultiSelect ? a : b);
    }
    EXPECT_GT(Host.Repaints, repaints);
    EXPECT_EQ(Host.UpdateCount, 0);
    std::vector<TZone *> selected;
    Page.GetSelectedList(selected);
    EXPECT_EQ(selected, (std::vector<TZone *>{a, b}));
}

TEST_F(ZoneModel, ExpandingAGrandchildKeepsItsAncestorsAndCollapsesTheRest)
{
    TZone *r1 = AddZone(Root, "R1");
    TZone *c1 = AddZone(*r1->Zones, "C1");
    TZone *g1 = AddZone(*c1->Zones, "G1");
    AddZone(*g1->Zones, "X");
    TZone *c2 = AddZone(*r1->Zones, "C2");
    AddZone(*c2->Zones, "G2");
    TZone *r2 = AddZone(Root, "R2");
    AddZone(*r2->Zones, "Y");
    for (TZone *z : {r1, c1, c2, r2})
        z->SetExpanded(true);
    EXPECT_EQ(Page.GetTotalZoneCount(true), 7);
    EXPECT_EQ(Page.GetTotalZoneCount(false), 8);

    // The pointer rests on R2: expanding resets the hover and fades it.
    RebuildDisplay(Page, {0, 0, 200, 300});
    r2->MouseOver = true;
    r2->HitTestIndex = 3;
    Page.SetMultiExpand(false);
    Host.Record(Page);
    g1->SetExpanded(true);
    EXPECT_EQ(Host.Log, (std::vector<QString>{"vP exp C2=0", "pP exp C2=0", "vP exp R2=0",
                                              "pP exp R2=0", "vV exp G1=1", "pV exp G1=1"}));
    EXPECT_TRUE(r1->Expanded() && c1->Expanded() && g1->Expanded());
    EXPECT_FALSE(c2->Expanded() || r2->Expanded());
    EXPECT_FALSE(r2->MouseOver);
    EXPECT_EQ(r2->HitTestIndex, -1);
    EXPECT_EQ(r2->Shade, 10);
    EXPECT_TRUE(Host.ShadeRunning);

    // Collapsing reports the zone twice: from the page's walk, then its own.
    Host.Log.clear();
    g1->SetExpanded(false);
    EXPECT_EQ(Host.Log,
              (std::vector<QString>{"vP exp G1=0", "pP exp G1=0", "vV exp G1=0", "pV exp G1=0"}));
}

TEST_F(ZoneModel, FadesWalkOnlyTheFadingZonesAndStopWhenDone)
{
    TZone *a = AddZone(Root, "a");
    TZone *b = AddZone(Root, "b");
    AddZone(Root, "c");
    a->StartFade();
    for (int i = 0; i < 5; ++i)
        Page.ShadeTick();
    b->StartFade();
    EXPECT_EQ(Page.FadingZones.size(), 2u);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Page.ShadeTick());
    EXPECT_EQ(a->Shade + b->Shade, 0);
    EXPECT_TRUE(Page.FadingZones.empty());
    EXPECT_FALSE(Page.ShadeTick());

    // Without fading the hover goes at once.
    Host.Shading = false;
    a->StartFade();
    EXPECT_EQ(a->Shade, 0);
    EXPECT_TRUE(Page.FadingZones.empty());
}

TEST_F(ZoneModel, RangedSortsKeepOutsideRowsAndReportBadRanges)
{
    auto byName = [](TZone *x, TZone *y) { return x->ZoneName().compare(y->ZoneName()); };
    const struct {
        int First, Last;
        QString After;
        bool Reported;
    } cases[] = {
        {0, 4, "13579", false}, {1, 4, "51379", false}, {2, 2, "53917", false},
        {-1, 3, "53917", true}, {2, 5, "53917", true},  {3, 1, "53917", true},
    };
    for (const auto &c : cases) {
        Reported.clear();
        Root.Clear();
        for (const char *n : {"5", "3", "9", "1", "7"})
            AddZone(Root, n);
        Page.NeedRebuild = false;
        Root.SortListEx(byName, c.First, c.Last);
        EXPECT_EQ(Names(Root), c.After) << c.First << ".." << c.Last;
        EXPECT_EQ(Reported.size(), c.Reported ? 1u : 0u) << c.First << ".." << c.Last;
        EXPECT_EQ(Page.NeedRebuild, !c.Reported) << c.First << ".." << c.Last;
    }
    // The plain-function forms, and a list of one that sorts nothing.
    Root.Sort([](TZone *x, TZone *y) { return y->ZoneName().compare(x->ZoneName()); });
    EXPECT_EQ(Names(Root), "97531");
    Root.SortEx([](TZone *x, TZone *y) { return x->ZoneName().compare(y->ZoneName()); }, 1, 4);
    EXPECT_EQ(Names(Root), "91357");
    // A long list comes out in order; a compare that contradicts itself
    // neither overruns the list nor loses a zone.
    Root.Clear();
    for (int i = 0; i < 2000; ++i)
        AddZone(Root, QString::number((i * 7919) % 2003).rightJustified(4, '0'));
    Root.SortList(byName);
    for (int i = 1; i < Root.GetCount(); ++i)
        ASSERT_LE(Root.GetItems(i - 1)->ZoneName(), Root.GetItems(i)->ZoneName());
    for (int answer : {-1, 1}) {
        Root.SortList([answer](TZone *, TZone *) { return answer; });
        EXPECT_EQ(Root.GetCount(), 2000);
    }
    TZoneList one(&Page, nullptr);
    AddZone(one, "x");
    Reported.clear();
    one.SortEx(nullptr, 5, 9);
    EXPECT_TRUE(Reported.empty());
}

TEST_F(ZoneModel, BlinkTimerOpensAndClosesByTheActivePage)
{
    TZone *a = AddZone(Root, "a");
    TZone *b = AddZone(Root, "b");
    TVTZonePage *other = Host.Pages.Add();
    TZone *x = AddZone(*other->Zones, "x");
    int blinks = 0;
    Host.Events.OnBlinkZone = [&](TZoneSender s, TZone *, const TRect &) {
        EXPECT_EQ(s.Kind, TZoneSender::View);
        ++blinks;
    };

    a->SetBlinking(true);
    EXPECT_TRUE(Host.BlinkOpen);
    EXPECT_TRUE(a->BlinkTick);
    b->SetBlinking(true);
    a->BlinkState = 1;
    a->SetBlinking(false);
    EXPECT_EQ(a->BlinkState, 0);
    EXPECT_TRUE(Host.BlinkOpen); // b still blinks
    b->SetBlinking(false);
    EXPECT_FALSE(Host.BlinkOpen);
    EXPECT_EQ(blinks, 4);

    // A zone of an inactive page opens the timer; clearing it closes the
    // timer only when the active page has no blinking zone.
    x->SetBlinking(true);
    EXPECT_TRUE(Host.BlinkOpen);
    a->SetBlinking(true);
    x->SetBlinking(false);
    EXPECT_TRUE(Host.BlinkOpen);
    x->SetBlinking(true);
    a->SetBlinking(false);
    EXPECT_FALSE(Host.BlinkOpen);

    // The tick marks only displayed blinking zones; a freed zone leaves the set.
    b->SetBlinking(true);
    b->BlinkTick = false;
    EXPECT_FALSE(Page.BlinkTimerTick());
    RebuildDisplay(Page, {0, 0, 200, 300});
    EXPECT_TRUE(Page.BlinkTimerTick());
    EXPECT_TRUE(b->BlinkTick);
    EXPECT_EQ(Page.GetBlinkingZoneCount(), 1);
    Root.Delete(1);
    EXPECT_EQ(Page.GetBlinkingZoneCount(), 0);
    EXPECT_EQ(Page.DisplayList, (std::vector<TZone *>{a}));
}

TEST_F(ZoneModel, ChainedHandlersRunViewFirstThenSavedThenOwn)
{
    TZone *a = AddZone(Root, "a");
    std::vector<QString> order;
    Host.Events.OnClickZone = [&](TZoneSender, TZone *, const TRect &, int) {
        order.push_back("view");
    };
    Page.Events.OnClickZone = [&](TZoneSender, TZone *, const TRect &, int) {
        order.push_back("saved");
    };
    // A controller attaches: saves the page's handler, installs its own that
    // passes each event on first, and while running replaces itself.
    auto saved = Page.Events.OnClickZone;
    Page.Events.OnClickZone = [&, saved](TZoneSender s, TZone *z, const TRect &r, int i) {
        saved(s, z, r, i);
        order.push_back(QStringLiteral("own %1").arg(i));
        Page.Events.OnClickZone = saved;
    };
    FireZoneEvent(&Host, Page, &TZoneEvents::OnClickZone, TZoneSender{TZoneSender::View, &Page}, a,
                  a->ClientRect(), 2);
    EXPECT_EQ(order, (std::vector<QString>{"view", "saved", "own 2"}));

    // An out parameter passes through both handlers.
    Host.Events.OnZoneHitTest = [](TZoneSender, TZone *, const TRect &, int, int, int &index) {
        index += 1;
    };
    Page.Events.OnZoneHitTest = [](TZoneSender, TZone *, const TRect &, int, int, int &index) {
        index *= 10;
    };
    int index = -1;
    FireZoneEvent(&Host, Page, &TZoneEvents::OnZoneHitTest, TZoneSender{}, a, a->ClientRect(), 1, 1,
                  index);
    EXPECT_EQ(index, 0);
}

TEST_F(ZoneModel, AssignCopiesTheRowButNotItsPlace)
{
    TZone *group = AddZone(Root, "g");
    TZone *source = AddZone(*group->Zones, "row", 52);
    AddZone(*source->Zones, "child");
    source->Data = {3, 1234567890123};
    source->ZoneKind = 7;
    source->SetSelected(true);
    TZone *copy = AddZone(Root, "");
    Page.NeedRebuild = false;
    copy->Assign(*source);
    EXPECT_EQ(copy->ZoneName(), "row");
    EXPECT_EQ(copy->Height(), 52);
    EXPECT_EQ(copy->Data, (TZoneData{3, 1234567890123}));
    EXPECT_EQ(copy->ZoneKind, 7);
    EXPECT_TRUE(copy->Selected());
    EXPECT_EQ(copy->Level, 0);
    EXPECT_EQ(copy->Zones->GetCount(), 0);
    EXPECT_FALSE(Page.NeedRebuild);
}
