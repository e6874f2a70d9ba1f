#include "VTUI_Zone.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_ZonePage.h"

#include <utility>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ListsUnit, method};
}

// Holds the view's update counter for the length of a setter.
class TUpdateScope
{
public:
    explicit TUpdateScope(IZoneViewHost *view) : FView(view)
    {
        if (FView)
            FView->BeginUpdate();
    }
    ~TUpdateScope()
    {
        if (FView)
            FView->EndUpdate();
    }
    TUpdateScope(const TUpdateScope &) = delete;
    TUpdateScope &operator=(const TUpdateScope &) = delete;

private:
    IZoneViewHost *FView;
};

} // namespace

TZone::TZone(TVTZonePage *page, TZone *parent)
    : ZoneView(page ? page->ZoneView : nullptr), Page(page), Parent(parent)
{
    Zones = std::make_unique<TZoneList>(page, this);
}

TZone::~TZone()
{
    // The children go first, then the page forgets this zone in its timer
    // sets and display list so no timer or paint touches freed memory.
    Zones.reset();
    if (Page) {
        Page->BlinkingZones.erase(this);
        Page->FadingZones.erase(this);
        if (InDisplayList)
            std::erase(Page->DisplayList, this);
        if (!Page->LaidOut.empty())
            Page->MarkRebuild();
    }
}

void TZone::Assign(const TZone &source)
{
    UIGuarded(Site("TZone.Assign"), [&] {
        FZoneName = source.FZoneName;
        Width = source.Width;
        FHeight = source.FHeight;
        FVisible = source.FVisible;
        FSelected = source.FSelected;
        FExpanded = source.FExpanded;
        MouseOver = source.MouseOver;
        MouseDown = source.MouseDown;
        BlinkTick = source.BlinkTick;
        BlinkState = source.BlinkState;
        Data = source.Data;
        Tag = source.Tag;
        ZoneKind = source.ZoneKind;
        // The page's blinking set follows the copied flag.
        if (Page) {
            if (source.FBlinking)
                Page->BlinkingZones.insert(this);
            else
                Page->BlinkingZones.erase(this);
        }
        FBlinking = source.FBlinking;
    });
}

TRect TZone::ClientRect() const
{
    return Page ? ZoneRect.Offset(-Page->ScrollX, -Page->ScrollY) : ZoneRect;
}

void TZone::StartFade()
{
    if (!ZoneView || !ZoneView->ShadeTimerEnable())
        return;
    Shade = 10;
    if (Page)
        Page->FadingZones.insert(this);
    ZoneView->StartShadeTimer();
}

void TZone::ChangeAndMark(const std::function<void()> &store)
{
    {
        TUpdateScope update(ZoneView);
        store();
    }
    if (Page)
        Page->MarkRebuild();
}

void TZone::SetZoneName(const QString &value)
{
    UIGuarded(Site("TZone.SetZoneName"), [&] {
        if (value != FZoneName)
            ChangeAndMark([&] { FZoneName = value; });
    });
}

void TZone::SetHeight(int value)
{
    UIGuarded(Site("TZone.SetHeight"), [&] {
        if (value > 0 && value != FHeight)
            ChangeAndMark([&] { FHeight = value; });
    });
}

void TZone::SetVisible(bool value)
{
    UIGuarded(Site("TZone.SetVisible"), [&] {
        if (value != FVisible)
            ChangeAndMark([&] { FVisible = value; });
    });
}

void TZone::SetSelected(bool value)
{
    UIGuarded(Site("TZone.SetSelected"), [&] {
        if (value == FSelected)
            return;
        {
            TUpdateScope update(ZoneView);
            if (Page && !Page->MultiSelect)
                Page->ResetSelectedZones();
            FSelected = value;
            if (Page)
                FireZoneEvent(ZoneView, *Page, &TZoneEvents::OnSelectZone,
                              TZoneSender{TZoneSender::View, Page}, this, ClientRect(), value);
        }
        if (Page)
            Page->MarkRebuild();
    });
}

void TZone::SetExpanded(bool value)
{
    UIGuarded(Site("TZone.SetExpanded"), [&] {
        if (value == FExpanded)
            return;
        {
            TUpdateScope update(ZoneView);
            std::vector<const TZone *> ancestors;
            for (const TZone *up = Parent; up; up = up->Parent)
                ancestors.push_back(up);
            if (Page && !Page->MultiExpand())
                Page->ResetExpandedZones(ancestors);
            FExpanded = value;
            if (Page) {
                Page->ResetMouseOverZones();
                FireZoneEvent(ZoneView, *Page, &TZoneEvents::OnExpandZone,
                              TZoneSender{TZoneSender::View, Page}, this, ClientRect(), value);
            }
        }
        if (Page)
            Page->MarkRebuild();
    });
}

void TZone::SetBlinking(bool value)
{
    UIGuarded(Site("TZone.SetBlinking"), [&] {
        if (value == FBlinking)
            return;
        {
            TUpdateScope update(ZoneView);
            FBlinking = value;
            if (value) {
                BlinkTick = true;
                if (Page)
                    Page->BlinkingZones.insert(this);
                if (ZoneView)
                    ZoneView->OpenBlinkTimer();
            } else {
                BlinkState = 0;
                if (Page)
                    Page->BlinkingZones.erase(this);
                if (ZoneView) {
                    const TVTZonePage *active = ZoneView->ActivePage();
                    if (!active || active->BlinkingZones.empty())
                        ZoneView->CloseBlinkTimer();
                }
            }
            if (Page)
                FireZoneEvent(ZoneView, *Page, &TZoneEvents::OnBlinkZone,
                              TZoneSender{TZoneSender::View, Page}, this, ClientRect());
        }
        if (Page)
            Page->MarkRebuild();
    });
}

// ---------------------------------------------------------------------------

TZoneList::TZoneList(TVTZonePage *page, TZone *parent)
    : ZoneView(page ? page->ZoneView : nullptr), Page(page), Parent(parent)
{
}

TZoneList::~TZoneList() = default;

void TZoneList::MarkPage()
{
    if (Page)
        Page->MarkRebuild();
}

TZone *TZoneList::Add()
{
    return Insert(GetCount());
}

TZone *TZoneList::Insert(int index)
{
    return UIGuarded(Site("TZoneList.Insert"), [&]() -> TZone * {
        if (index < 0 || index > GetCount())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
        auto zone = std::make_unique<TZone>(Page, Parent);
        zone->Level = Parent ? Parent->Level + 1 : 0;
        TZone *added = zone.get();
        FList.insert(FList.begin() + index, std::move(zone));
        MarkPage();
        return added;
    });
}

void TZoneList::Delete(int index)
{
    UIGuarded(Site("TZoneList.Delete"), [&] {
        if (index < 0 || index >= GetCount())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
        // Out of the list before it is freed, so its destructor sees a
        // consistent tree.
        std::unique_ptr<TZone> zone = std::move(FList[size_t(index)]);
        FList.erase(FList.begin() + index);
        MarkPage();
    });
}

int TZoneList::Remove(TZone *zone)
{
    return UIGuarded(
        Site("TZoneList.Remove"),
        [&] {
            const int index = IndexOf(zone);
            if (index >= 0)
                Delete(index);
            return index;
        },
        -1);
}

int TZoneList::IndexOf(const TZone *zone) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == zone)
            return int(i);
    return -1;
}

TZone *TZoneList::GetItems(int index) const
{
    return UIGuarded(Site("TZoneList.GetItems"), [&]() -> TZone * {
        if (index < 0 || index >= GetCount())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
        return FList[size_t(index)].get();
    });
}

void TZoneList::Move(int currentIndex, int newIndex)
{
    UIGuarded(Site("TZoneList.Move"), [&] {
        if (currentIndex < 0 || currentIndex >= GetCount() || newIndex < 0 ||
            newIndex >= GetCount())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(newIndex));
        if (currentIndex == newIndex)
            return;
        std::unique_ptr<TZone> zone = std::move(FList[size_t(currentIndex)]);
        FList.erase(FList.begin() + currentIndex);
        FList.insert(FList.begin() + newIndex, std::move(zone));
        MarkPage();
    });
}

void TZoneList::Clear()
{
    UIGuarded(Site("TZoneList.Clear"), [&] {
        // Taken out whole (erasing from the front one by one is quadratic on
        // a long list), then freed from the front.
        std::vector<std::unique_ptr<TZone>> zones;
        zones.swap(FList);
        for (auto &zone : zones) {
            // A zone that fails while being freed does not stop the clearing.
            UIGuarded(Site("TZoneList.Clear"), [&] { zone.reset(); });
        }
        MarkPage();
    });
}

void TZoneList::Sort(TZoneCompareFunc compare)
{
    SortEx(compare, 0, GetCount() - 1);
}

void TZoneList::SortList(const TZoneCompare &compare)
{
    SortListEx(compare, 0, GetCount() - 1);
}

void TZoneList::SortEx(TZoneCompareFunc compare, int first, int last)
{
    UIGuarded(Site("TZoneList.SortEx"), [&] { SortListEx(TZoneCompare(compare), first, last); });
}

void TZoneList::SortListEx(const TZoneCompare &compare, int first, int last)
{
    UIGuarded(Site("TZoneList.SortListEx"), [&] {
        if (GetCount() < 2)
            return;
        if (first < 0 || last >= GetCount() || first > last)
            throw Exception(QStringLiteral("Sort range %1..%2 outside the list of %3 zones")
                                .arg(first)
                                .arg(last)
                                .arg(GetCount()));
        if (!compare)
            throw Exception(QStringLiteral("No compare function"));
        QuickSort(compare, first, last);
        MarkPage();
    });
}

// Middle pivot, swaps across the pivot; the order of equal zones is not
// kept. The scans stop at the range's ends even for a compare that
// contradicts itself, and the smaller part is sorted first (recursion) and
// the larger one in the loop, so a long list cannot run out of stack; the
// parts are disjoint, so that order does not change the result.
void TZoneList::QuickSort(const TZoneCompare &compare, int first, int last)
{
    while (first < last) {
        int left = first;
        int right = last;
        TZone *pivot = FList[size_t((first + last) / 2)].get();
        do {
            while (left < last && compare(FList[size_t(left)].get(), pivot) < 0)
                ++left;
            while (right > first && compare(FList[size_t(right)].get(), pivot) > 0)
                --right;
            if (left <= right) {
                if (left != right)
                    std::swap(FList[size_t(left)], FList[size_t(right)]);
                ++left;
                --right;
            }
        } while (left <= right);
        if (right - first < last - left) {
            if (first < right)
                QuickSort(compare, first, right);
            first = left;
        } else {
            if (left < last)
                QuickSort(compare, left, last);
            last = right;
        }
    }
}
