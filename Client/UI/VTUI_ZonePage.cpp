#include "VTUI_ZonePage.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"

#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    // The page's methods report under the view's class name.
    return {VTUI_ListsUnit, method};
}

template <typename Visit> void ForEachZone(const TZoneList &list, Visit &&visit)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        TZone *zone = list.GetItems(i);
        visit(zone);
        ForEachZone(*zone->Zones, visit);
    }
}

int CountZones(const TZoneList &list, bool expandedOnly)
{
    int count = list.GetCount();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TZone *zone = list.GetItems(i);
        if (zone->Zones->GetCount() > 0 && (!expandedOnly || zone->Expanded()))
            count += CountZones(*zone->Zones, expandedOnly);
    }
    return count;
}

} // namespace

TVTZonePage::TVTZonePage(IZoneViewHost *view) : ZoneView(view)
{
    Zones = std::make_unique<TZoneList>(this, nullptr);
}

TVTZonePage::~TVTZonePage()
{
    // The tree goes while the sets its zones leave are still alive.
    Zones.reset();
}

void TVTZonePage::RedrawView()
{
    if (ZoneView)
        ZoneView->Redraw();
}

void TVTZonePage::SetAutoClearSelection(bool value)
{
    if (value == FAutoClearSelection)
        return;
    FAutoClearSelection = value;
    RedrawView();
}

void TVTZonePage::SetZoneSpace(int value)
{
    if (value == FZoneSpace)
        return;
    FZoneSpace = value;
    MarkRebuild();
    RedrawView();
}

void TVTZonePage::SetMultiExpand(bool value)
{
    if (value == FMultiExpand)
        return;
    FMultiExpand = value;
    MarkRebuild();
    RedrawView();
}

void TVTZonePage::SetShowAddButton(bool value)
{
    if (value == FShowAddButton)
        return;
    FShowAddButton = value;
    RedrawView();
}

void TVTZonePage::SetCaption(const QString &value)
{
    FCaption = value;
    RedrawView();
}

TZone *TVTZonePage::GetSelected() const
{
    return UIGuarded(Site("TVTZoneView.GetSelected"), [&]() -> TZone * {
        TZone *found = nullptr;
        ForEachZone(*Zones, [&](TZone *zone) {
            if (!found && zone->Selected())
                found = zone;
        });
        return found;
    });
}

void TVTZonePage::GetSelectedList(std::vector<TZone *> &list) const
{
    UIGuarded(Site("TVTZoneView.GetSelectedList"), [&] {
        ForEachZone(*Zones, [&](TZone *zone) {
            if (zone->Selected())
                list.push_back(zone);
        });
    });
}

int TVTZonePage::GetTotalZoneCount(bool expandedOnly) const
{
    return UIGuarded(Site("TVTZoneView.GetTotalZoneCount"),
                     [&] { return CountZones(*Zones, expandedOnly); });
}

void TVTZonePage::ResetSelectedZones()
{
    UIGuarded(Site("TVTZoneView.ResetSelectedZones"), [&] {
        ForEachZone(*Zones, [&](TZone *zone) {
            if (!zone->FSelected)
                return;
            // Written directly: the setter would start this walk again.
            zone->FSelected = false;
            FireZoneEvent(ZoneView, *this, &TZoneEvents::OnSelectZone,
                          TZoneSender{TZoneSender::Page, this}, zone, zone->ClientRect(), false);
        });
    });
}

void TVTZonePage::ResetExpandedZones(const std::vector<const TZone *> &keep)
{
    UIGuarded(Site("TVTZoneView.ResetExpandedZones"), [&] {
        if (FMultiExpand)
            return;
        ForEachZone(*Zones, [&](TZone *zone) {
            if (!zone->FExpanded || std::find(keep.begin(), keep.end(), zone) != keep.end())
                return;
            zone->FExpanded = false;
            FireZoneEvent(ZoneView, *this, &TZoneEvents::OnExpandZone,
                          TZoneSender{TZoneSender::Page, this}, zone, zone->ClientRect(), false);
        });
    });
}

void TVTZonePage::ResetMouseOverZones()
{
    UIGuarded(Site("TVTZoneView.ResetMouseOverZones"), [&] {
        for (TZone *zone : DisplayList) {
            if (!zone->MouseOver)
                continue;
            zone->MouseOver = false;
            zone->MouseDown = false;
            zone->HitTestIndex = -1;
            zone->StartFade();
        }
    });
}

TRect TVTZonePage::AdjustedRect(TZone *zone)
{
    TRect rect = zone->ClientRect();
    FireZoneEvent(ZoneView, *this, &TZoneEvents::OnAdjustZoneRect,
                  TZoneSender{TZoneSender::Page, this}, zone, rect);
    return rect;
}

TZone *TVTZonePage::GetZoneFromPoint(int x, int y)
{
    return UIGuarded(Site("TVTZoneView.GetZoneFromPoint"), [&]() -> TZone * {
        // By index: a handler of OnAdjustZoneRect may free a zone, which
        // leaves the display list at once.
        for (size_t i = 0; i < DisplayList.size(); ++i) {
            TZone *zone = DisplayList[i];
            if (AdjustedRect(zone).Contains(x, y))
                return zone;
        }
        return nullptr;
    });
}

bool TVTZonePage::ShadeTick()
{
    return UIGuarded(Site("TVTZoneView.OnShadeTimerEvent"), [&] {
        bool changed = false;
        for (auto it = FadingZones.begin(); it != FadingZones.end();) {
            TZone *zone = *it;
            if (zone->Shade > 0) {
                --zone->Shade;
                changed = true;
            }
            it = zone->Shade > 0 ? std::next(it) : FadingZones.erase(it);
        }
        return changed;
    });
}

bool TVTZonePage::BlinkTimerTick()
{
    return UIGuarded(Site("TVTZoneView.OnBlinkTimerEvent"), [&] {
        bool any = false;
        for (TZone *zone : BlinkingZones) {
            if (zone->InDisplayList) {
                zone->BlinkTick = true;
                any = true;
            }
        }
        return any;
    });
}

// ---------------------------------------------------------------------------

TVTZonePage *TVTZonePageList::Add()
{
    return UIGuarded(Site("TVTZonePageList.Add"), [&]() -> TVTZonePage * {
        FList.push_back(std::make_unique<TVTZonePage>(ZoneView));
        return FList.back().get();
    });
}

void TVTZonePageList::Clear()
{
    UIGuarded(Site("TVTZonePageList.Clear"), [&] {
        std::vector<std::unique_ptr<TVTZonePage>> pages;
        pages.swap(FList);
        for (auto &page : pages)
            UIGuarded(Site("TVTZonePageList.Clear"), [&] { page.reset(); });
    });
}

TVTZonePage *TVTZonePageList::Items(int index) const
{
    return index >= 0 && index < Count() ? FList[size_t(index)].get() : nullptr;
}

int TVTZonePageList::IndexOf(const TVTZonePage *page) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == page)
            return int(i);
    return -1;
}
