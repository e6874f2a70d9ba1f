#pragma once
// A page of a zone view: its root zone list, layout switches, rebuild flag,
// display list, scroll state and its own set of event handlers, plus the
// interface through which the model reaches the view that shows it.

#include "VTUI_Zone.h"
#include "VTUI_ZoneGeometry.h"

#include <QRect>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class QPainter;

// Who fires an event: the view, or the page (the draw events and the
// automatic deselection and collapse). Page is always the page concerned.
struct TZoneSender {
    enum TKind { View, Page } Kind = View;
    TVTZonePage *Source = nullptr;
};

// The events of a view and, once more, of each page. Kept in one structure
// so that list controllers can save a set, install their own and chain.
struct TZoneEvents {
    std::function<void(TZoneSender, QPainter &, TZone *, const QRect &)> OnDrawZone;
    std::function<void(TZoneSender, QPainter &, const QRect &)> OnDrawClient;
    std::function<void(TZoneSender, TZone *, const TRect &, int)> OnClickZone;
    std::function<void(TZoneSender, TZone *, const TRect &, int)> OnDblClickZone;
    std::function<void(TZoneSender, TZone *, const TRect &, bool)> OnSelectZone;
    std::function<void(TZoneSender, TZone *, const TRect &, bool)> OnExpandZone;
    std::function<void(TZoneSender, TZone *, const TRect &, int, int)> OnZonePopup;
    std::function<void(TZoneSender)> OnClientClick;
    std::function<void(TZoneSender, int, int)> OnClientPopup;
    // (sender, zone, rect, var AHandle, var ARedraw)
    std::function<void(TZoneSender, TZone *, const TRect &, bool &, bool &)> OnPaintTimer;
    std::function<void(TZoneSender, TZone *, TRect &)> OnAdjustZoneRect;
    std::function<void(TZoneSender, TZone *, const TRect &)> OnBlinkZone;
    // (sender, zone, rect, X, Y, var AHitTestIndex)
    std::function<void(TZoneSender, TZone *, const TRect &, int, int, int &)> OnZoneHitTest;
    std::function<void(TZoneSender, const QRect &, int, int, int &)> OnClientHitTest;
    // Pages only: the add button of the head strip.
    std::function<void(TZoneSender)> OnAddBtnClick;
};

// What the model needs of the view that shows its pages. The view widget
// implements it; tests give a recording fake.
class IZoneViewHost
{
public:
    virtual ~IZoneViewHost() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0; // repaints when the count reaches 0
    virtual void Redraw() = 0;    // repaints unless inside an update
    virtual TZoneEvents &ViewEvents() = 0;
    virtual TVTZonePage *ActivePage() const = 0;
    virtual bool ShadeTimerEnable() const = 0;
    virtual void StartShadeTimer() = 0;
    virtual void OpenBlinkTimer() = 0;
    virtual void CloseBlinkTimer() = 0;
};

// Fires an event on the view and then on the page, with the same arguments.
template <typename Handler, typename... Args>
void FireZoneEvent(IZoneViewHost *view, TVTZonePage &page, Handler TZoneEvents::*event,
                   Args &&...args);

class TVTZonePage
{
public:
    explicit TVTZonePage(IZoneViewHost *view);
    ~TVTZonePage();
    TVTZonePage(const TVTZonePage &) = delete;
    TVTZonePage &operator=(const TVTZonePage &) = delete;

    void MarkRebuild() { NeedRebuild = true; }

    void SetAutoClearSelection(bool value);
    void SetZoneSpace(int value);
    void SetMultiExpand(bool value);
    void SetShowAddButton(bool value);
    void SetCaption(const QString &value);
    bool AutoClearSelection() const { return FAutoClearSelection; }
    int ZoneSpace() const { return FZoneSpace; }
    bool MultiExpand() const { return FMultiExpand; }
    bool ShowAddButton() const { return FShowAddButton; }
    const QString &Caption() const { return FCaption; }

    // Tree queries over the whole tree, depth first (hidden and collapsed
    // zones included).
    TZone *GetSelected() const;
    void GetSelectedList(std::vector<TZone *> &list) const;
    int GetTotalZoneCount(bool expandedOnly) const;
    int GetBlinkingZoneCount() const { return int(BlinkingZones.size()); }

    // Deselects every zone (the page as sender), collapses every expanded
    // zone not in keep unless MultiExpand, and drops the hover of every
    // displayed zone (fading it out when the view fades).
    void ResetSelectedZones();
    void ResetExpandedZones(const std::vector<const TZone *> &keep);
    void ResetMouseOverZones();

    // The first displayed zone whose rectangle, after OnAdjustZoneRect,
    // contains the client point; nullptr when none.
    TZone *GetZoneFromPoint(int x, int y);
    // A displayed zone's rectangle after OnAdjustZoneRect (view, then page).
    TRect AdjustedRect(TZone *zone);

    // One shade step for each fading zone; true when one changed.
    bool ShadeTick();
    // Sets BlinkTick on every displayed blinking zone; true when there was one.
    bool BlinkTimerTick();

    IZoneViewHost *ZoneView = nullptr;
    std::unique_ptr<TZoneList> Zones;
    bool NeedRebuild = true;
    bool FullWidth = true;
    bool MultiSelect = false;
    TRect TabRect;
    int ClientHitTestIndex = -1;
    TZoneEvents Events;

    // Written by the display rebuild (VTUI_ZoneGeometry).
    bool DisplayBuilt = false;
    int VisibleCount = 0;
    std::vector<TZone *> DisplayList;
    // Every laid-out zone in display order, for the binary search of the
    // display list.
    std::vector<TZone *> LaidOut;
    TRect LaidOutFor; // the zone area the layout was made for
    int MaxWidth = 0;
    int TotalHeight = 0;
    bool HorzBarVisible = false;
    bool VertBarVisible = false;
    int HorzSmallChange = 0;
    int VertSmallChange = 0;
    int ScrollX = 0;
    int ScrollY = 0;
    TRect HorzBarRect, HorzUpRect, HorzDownRect, HorzThumbRect;
    int HorzThumbSize = 0, HorzThumbPos = 0, HorzThumbTravel = 0;
    TRect VertBarRect, VertUpRect, VertDownRect, VertThumbRect;
    int VertThumbSize = 0, VertThumbPos = 0, VertThumbTravel = 0;
    // Pressed and hover state of the arrows and thumbs.
    TScrollPartFlags HorzParts, VertParts;
    int HorzDragX = 0, HorzDragY = 0, HorzGrabOffset = 0;
    int VertDragX = 0, VertDragY = 0, VertGrabOffset = 0;
    int HorzPos = 0, HorzMin = 0, HorzMax = 0;
    int VertPos = 0, VertMin = 0, VertMax = 0;

    // The zones that blink and the zones that fade, so the timers walk only
    // them. A zone leaves both when it is freed.
    std::unordered_set<TZone *> BlinkingZones;
    std::unordered_set<TZone *> FadingZones;

private:
    void RedrawView();

    QString FCaption;
    int FZoneSpace = 0;
    bool FMultiExpand = true;
    bool FAutoClearSelection = true;
    bool FShowAddButton = false;
};

class TVTZonePageList
{
public:
    explicit TVTZonePageList(IZoneViewHost *view) : ZoneView(view) {}
    TVTZonePage *Add();
    void Clear();
    int Count() const { return int(FList.size()); }
    TVTZonePage *Items(int index) const;
    int IndexOf(const TVTZonePage *page) const;

    IZoneViewHost *ZoneView = nullptr;

private:
    std::vector<std::unique_ptr<TVTZonePage>> FList;
};

template <typename Handler, typename... Args>
void FireZoneEvent(IZoneViewHost *view, TVTZonePage &page, Handler TZoneEvents::*event,
                   Args &&...args)
{
    // Copies: a handler may replace itself (a controller attaching) while it runs.
    if (view) {
        if (const Handler handler = view->ViewEvents().*event)
            handler(args...);
    }
    if (const Handler handler = page.Events.*event)
        handler(args...);
}
