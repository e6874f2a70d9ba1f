#include "VTUI_ZoneGeometry.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_ZonePage.h"

#include <QtCore/qnamespace.h>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ListsUnit, method};
}

// The stacking pass: every zone whose ancestors are all visible and
// expanded, one under the other.
class TStacker
{
public:
    TStacker(TVTZonePage &page, const TRect &area) : FPage(page), FArea(area) {}

    void Walk(const TZoneList &list)
    {
        const int count = list.GetCount();
        for (int i = 0; i < count; ++i) {
            TZone *zone = list.GetItems(i);
            if (!zone->Visible())
                continue;
            // Hidden items count for first and last.
            zone->ListPosition = i == count - 1 ? zlpLast : i == 0 ? zlpFirst : zlpMiddle;
            Place(zone);
            if (zone->Expanded() && zone->Zones->GetCount() > 0)
                Walk(*zone->Zones);
        }
    }

private:
    void Place(TZone *zone)
    {
        const bool first = FPage.LaidOut.empty();
        const int top = first ? FArea.Top : FLastBottom + FPage.ZoneSpace();
        const int right = FPage.FullWidth ? FArea.Right : FArea.Left + zone->Width;
        zone->ZoneRect = {FArea.Left, top, right, top + zone->Height()};
        FLastBottom = zone->ZoneRect.Bottom;
        FPage.LaidOut.push_back(zone);
        ++FPage.VisibleCount;
        if (!FPage.FullWidth)
            FPage.MaxWidth = std::max(FPage.MaxWidth, zone->Width);
        FPage.TotalHeight += zone->Height() + (first ? 0 : FPage.ZoneSpace());
    }

    TVTZonePage &FPage;
    TRect FArea;
    int FLastBottom = 0;
};

void Stack(TVTZonePage &page, const TRect &area)
{
    page.LaidOut.clear();
    page.VisibleCount = 0;
    page.MaxWidth = 0;
    page.TotalHeight = 0;
    TStacker(page, area).Walk(*page.Zones);
    page.LaidOutFor = area;
    page.NeedRebuild = false;

    const int w = area.Width();
    const int h = area.Height();
    const bool wider = page.MaxWidth > w;
    const bool taller = page.TotalHeight > h;
    page.HorzBarVisible = wider || (taller && page.MaxWidth >= w - ZoneBarSize);
    page.VertBarVisible = taller || (wider && page.TotalHeight >= h - ZoneBarSize);

    if (page.HorzBarVisible) {
        page.HorzSmallChange = 1;
        page.HorzMin = 0;
        page.HorzMax = page.MaxWidth - ZoneClientWidth(page, area);
    }
    if (page.VertBarVisible) {
        page.VertSmallChange = page.VisibleCount > 0 ? page.TotalHeight / page.VisibleCount : 1;
        page.VertMin = 0;
        page.VertMax = page.TotalHeight - ZoneClientHeight(page, area);
        // The rows give the bar its room.
        for (TZone *zone : page.LaidOut)
            zone->ZoneRect.Right -= ZoneBarSize;
    }
}

void ClampPositions(TVTZonePage &page)
{
    page.HorzPos = page.HorzBarVisible ? std::clamp(page.HorzPos, 0, std::max(page.HorzMax, 0)) : 0;
    page.VertPos = page.VertBarVisible ? std::clamp(page.VertPos, 0, std::max(page.VertMax, 0)) : 0;
}

void LayOutBars(TVTZonePage &page, const TRect &area)
{
    // A hidden bar keeps no rectangles: a stale one would swallow the hover
    // of the rows beneath it.
    if (page.HorzBarVisible) {
        const TRect bar{area.Left, area.Bottom - ZoneBarSize,
                        area.Left + ZoneClientWidth(page, area), area.Bottom};
        page.HorzBarRect = bar;
        page.HorzUpRect = {bar.Left, bar.Top, bar.Left + ZoneBarSize, bar.Top + ZoneBarSize};
        page.HorzDownRect = {bar.Right - ZoneBarSize, bar.Top, bar.Right, bar.Bottom};
        const TZoneThumb thumb = ZoneThumbGeometry(bar.Width(), ZoneClientWidth(page, area),
                                                   page.MaxWidth, page.HorzPos, page.HorzMax);
        page.HorzThumbSize = thumb.Size;
        page.HorzThumbTravel = thumb.Travel;
        page.HorzThumbPos = thumb.Pos;
        const int left = page.HorzUpRect.Right + 1 + thumb.Pos;
        page.HorzThumbRect = {left, page.HorzUpRect.Top, left + thumb.Size - 2,
                              page.HorzUpRect.Bottom};
    } else {
        page.HorzBarRect = page.HorzUpRect = page.HorzDownRect = page.HorzThumbRect = {};
        page.HorzThumbSize = page.HorzThumbTravel = page.HorzThumbPos = 0;
    }
    if (page.VertBarVisible) {
        const TRect bar{area.Right - ZoneBarSize, area.Top, area.Right,
                        area.Top + ZoneClientHeight(page, area)};
        page.VertBarRect = bar;
        page.VertUpRect = {bar.Left, bar.Top, bar.Left + ZoneBarSize, bar.Top + ZoneBarSize};
        page.VertDownRect = {bar.Left, bar.Bottom - ZoneBarSize, bar.Right, bar.Bottom};
        const TZoneThumb thumb = ZoneThumbGeometry(bar.Height(), ZoneClientHeight(page, area),
                                                   page.TotalHeight, page.VertPos, page.VertMax);
        page.VertThumbSize = thumb.Size;
        page.VertThumbTravel = thumb.Travel;
        page.VertThumbPos = thumb.Pos;
        const int top = page.VertUpRect.Bottom + 1 + thumb.Pos;
        page.VertThumbRect = {bar.Left, top, bar.Right, top + thumb.Size - 2};
    } else {
        page.VertBarRect = page.VertUpRect = page.VertDownRect = page.VertThumbRect = {};
        page.VertThumbSize = page.VertThumbTravel = page.VertThumbPos = 0;
    }
}

// The rows that meet the window at the final position. The stacked rows
// run downwards, so the first is found by binary search; a negative gap
// breaks that order and falls back to a walk.
void PickDisplayList(TVTZonePage &page, const TRect &area)
{
    for (TZone *zone : page.DisplayList)
        zone->InDisplayList = false;
    page.DisplayList.clear();

    const int windowTop = area.Top + page.VertPos;
    const int windowBottom = windowTop + ZoneClientHeight(page, area);
    auto meets = [&](const TZone *zone) {
        return zone->ZoneRect.Bottom >= windowTop && zone->ZoneRect.Top < windowBottom;
    };
    auto from = page.LaidOut.begin();
    if (page.ZoneSpace() >= 0) {
        from = std::partition_point(page.LaidOut.begin(), page.LaidOut.end(),
                                    [&](const TZone *z) { return z->ZoneRect.Bottom < windowTop; });
    }
    for (auto it = from; it != page.LaidOut.end(); ++it) {
        TZone *zone = *it;
        if (page.ZoneSpace() >= 0 && zone->ZoneRect.Top >= windowBottom)
            break;
        if (meets(zone)) {
            zone->InDisplayList = true;
            page.DisplayList.push_back(zone);
        }
    }
}

} // namespace

int ZoneClientHeight(const TVTZonePage &page, const TRect &displayRect)
{
    return displayRect.Height() - (page.HorzBarVisible ? ZoneBarSize : 0);
}

int ZoneClientWidth(const TVTZonePage &page, const TRect &displayRect)
{
    return displayRect.Width() - (page.VertBarVisible ? ZoneBarSize : 0);
}

void RebuildDisplay(TVTZonePage &page, const TRect &displayRect)
{
    UIGuarded(Site("TVTZoneView.RebuildDisplay"), [&] {
        page.DisplayBuilt = true;
        if (page.NeedRebuild || page.LaidOutFor != displayRect)
            Stack(page, displayRect);
        ClampPositions(page);
        LayOutBars(page, displayRect);
        PickDisplayList(page, displayRect);
        page.ScrollX = page.HorzPos;
        page.ScrollY = page.VertPos;
    });
}

TZoneThumb ZoneThumbGeometry(int barLength, int visible, int content, int position, int max)
{
    TZoneThumb thumb;
    const int track = barLength - 2 * ZoneBarSize;
    thumb.Size = content > 0 ? int(qint64(visible) * track / content) : ZoneMinThumb;
    thumb.Size = std::max(thumb.Size, ZoneMinThumb);
    thumb.Travel = track - thumb.Size;
    // A bar shown with nothing to scroll, or a thumb longer than its track,
    // keeps the thumb at the start.
    thumb.Pos = max > 0 && thumb.Travel > 0 ? int(qint64(thumb.Travel) * position / max) : 0;
    return thumb;
}

int ZoneThumbToPosition(int thumbPos, int travel, int max)
{
    if (travel <= 0 || max <= 0)
        return 0;
    return std::clamp(int(qint64(thumbPos) * max / travel), 0, max);
}

void GrabVertThumb(TVTZonePage &page, int y)
{
    page.VertDragY = y;
    page.VertGrabOffset = y - page.VertThumbPos - ZoneBarSize;
}

bool DragVertThumb(TVTZonePage &page, int y)
{
    if (y == page.VertDragY)
        return false;
    page.VertDragY = y;
    page.VertThumbPos =
        std::clamp(y - page.VertGrabOffset - ZoneBarSize, 0, std::max(page.VertThumbTravel, 0));
    if (page.VertThumbTravel <= 0)
        return false;
    const int pos = ZoneThumbToPosition(page.VertThumbPos, page.VertThumbTravel, page.VertMax);
    const bool changed = pos != page.VertPos;
    page.VertPos = pos;
    return changed;
}

void GrabHorzThumb(TVTZonePage &page, int x)
{
    page.HorzDragX = x;
    page.HorzGrabOffset = x - page.HorzThumbPos - ZoneBarSize;
}

bool DragHorzThumb(TVTZonePage &page, int x)
{
    if (x == page.HorzDragX)
        return false;
    page.HorzDragX = x;
    page.HorzThumbPos =
        std::clamp(x - page.HorzGrabOffset - ZoneBarSize, 0, std::max(page.HorzThumbTravel, 0));
    if (page.HorzThumbTravel <= 0)
        return false;
    const int pos = ZoneThumbToPosition(page.HorzThumbPos, page.HorzThumbTravel, page.HorzMax);
    const bool changed = pos != page.HorzPos;
    page.HorzPos = pos;
    return changed;
}

bool HitScrollParts(const TRect &bar, const TRect &up, const TRect &thumb, const TRect &down, int x,
                    int y, bool mouseDown, bool mouseIn, TScrollPartFlags &flags)
{
    if (!bar.Contains(x, y))
        return false;
    auto set = [&](int which) {
        flags.UpDown = which == 0 && mouseDown;
        flags.UpHover = which == 0 && mouseIn;
        flags.ThumbDown = which == 1 && mouseDown;
        flags.ThumbHover = which == 1 && mouseIn;
        flags.DownDown = which == 2 && mouseDown;
        flags.DownHover = which == 2 && mouseIn;
    };
    if (up.Contains(x, y))
        set(0);
    else if (thumb.Contains(x, y))
        set(1);
    else if (down.Contains(x, y))
        set(2);
    return true;
}

bool ScrollVertBy(TVTZonePage &page, int pixels)
{
    if (!page.VertBarVisible)
        return false;
    const int pos = std::clamp(page.VertPos + pixels, 0, std::max(page.VertMax, 0));
    const bool changed = pos != page.VertPos;
    page.VertPos = pos;
    return changed;
}

bool ScrollHorzBy(TVTZonePage &page, int pixels)
{
    if (!page.HorzBarVisible)
        return false;
    const int pos = std::clamp(page.HorzPos + pixels, 0, std::max(page.HorzMax, 0));
    const bool changed = pos != page.HorzPos;
    page.HorzPos = pos;
    return changed;
}

TZoneKeyAction ZoneKeyAction(int qtKey)
{
    using K = TZoneKeyAction;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return {K::DblClick, 0};
    case Qt::Key_PageUp:
        return {K::ScrollVert, -100};
    case Qt::Key_PageDown:
        return {K::ScrollVert, 100};
    case Qt::Key_Up:
        return {K::ScrollVert, -10};
    case Qt::Key_Down:
        return {K::ScrollVert, 10};
    case Qt::Key_Left:
        return {K::ScrollHorz, -1};
    case Qt::Key_Right:
        return {K::ScrollHorz, 1};
    default:
        return {};
    }
}

int TZoneWheel::Take(int angleDeltaY)
{
    constexpr int Notch = 120;
    FRest += angleDeltaY;
    const int notches = FRest / Notch; // toward zero: the rest keeps its sign
    FRest -= notches * Notch;
    return -notches * ZoneWheelStep;
}
