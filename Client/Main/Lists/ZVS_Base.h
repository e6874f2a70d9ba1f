#pragma once
// Unit ZVS_Base: the controller every list view of the main window derives
// from. A zone view only draws, hit-tests and fires events; a controller
// takes over the events of one page of a view (SetZonePage) or of a whole
// view (SetZoneView), keeps the handlers it displaced, calls them first on
// every event and hands them back exactly when it leaves. It also holds the
// zone view's style pictures and draws the highlight every row shares.
//
// Owned by the zone view it serves (a QObject child), so the two die
// together; a controller being freed does not hand the handlers back.
// Main thread only.

#include "VTUI_Resource.h"
#include "VTUI_RowPainter.h"
#include "VTUI_ZonePage.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;
class TClientSession;
class TVTPopupMenu;
class TVTZoneView;

inline constexpr const char *ZVS_BaseUnit = "ZVS_Base";

class TZVS_Base : public QObject
{
public:
    // owner: the zone view the controller is freed with (may be null).
    // session: when given, the row a menu was popped up over is forgotten
    // as its login ends, so a left-over menu finds nothing to act for.
    explicit TZVS_Base(TVTZoneView *owner, TClientSession *session = nullptr);
    ~TZVS_Base() override;

    TVTZoneView *ZoneView() const { return FZoneView; }
    TVTZonePage *ZonePage() const { return FZonePage; }
    // The row the last menu was popped up over (none: over the client area,
    // the row gone, or the login ended).
    std::optional<TZoneData> PopupZone() const { return FPopupZone; }

    // View mode: the twelve zone and client events of view; null detaches.
    // A saved add-button handler of an earlier page stays saved.
    virtual void SetZoneView(TVTZoneView *view);
    // Page mode: the page's twelve events and its add button; null detaches.
    virtual void SetZonePage(TVTZonePage *page);

    // The base highlight of a zone (the row painter's background): the
    // selected picture (nine-grid, corner 8) and nothing else; else the
    // theme colour at alpha 40 while a button is down or the pointer is over
    // it; else, while the view fades, the fade's alpha.
    void DrawZoneHighlight(QPainter &graphics, const TZone &zone, const QRect &rect) const;

    // The style pictures, read once when the controller is made.
    TBitmapPtr ZoneHover, ZoneDown, ZoneSelected, Collapsed, Expanded;
    TBitmapPtr LargeFrame_Normal, LargeFrame_Active, SmallFrame_Normal, SmallFrame_Active;
    TBitmapPtr ButtonHover, ButtonDown;
    int FrameCornerSize = 3;
    // Rows, faces and the highlight, in the same pictures.
    TVTRowPainter Painter;

protected:
    // Each calls the displaced handler (when there was one) with the same
    // arguments; overrides call the inherited handler first.
    virtual void OnAdjustZoneRect(TZoneSender sender, TZone *zone, TRect &rect);
    virtual void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest);
    virtual void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest);
    virtual void OnExpandZone(TZoneSender sender, TZone *zone, const TRect &rect, bool expanded);
    virtual void OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected);
    virtual void OnBlinkZone(TZoneSender sender, TZone *zone, const TRect &rect);
    virtual void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y);
    virtual void OnClientPopup(TZoneSender sender, int x, int y);
    // The displaced handler, then the highlight.
    virtual void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone, const QRect &rect);
    virtual void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect);
    virtual void OnPaintTimer(TZoneSender sender, TZone *zone, const TRect &rect, bool &handle,
                              bool &redraw);
    virtual void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                               int &hitTest);
    virtual void OnAddBtnClick(TZoneSender sender);

    // The zone list of the attached page (or of the view's active page),
    // under the view's lock; null when detached. Pair with UnLockZoneList.
    TZoneList *LockZoneList() const;
    void UnLockZoneList() const;

    // The displaced handlers, as saved.
    const TZoneEvents &Saved() const { return FSaved; }

    std::optional<TZoneData> FPopupZone;

    // Pops menu (none: nothing) up at the view point (x, y).
    void PopupMenuAt(TVTPopupMenu *menu, int x, int y) const;
    // A popup over a row (nothing over none): keeps the row's data as the
    // popup zone, then pops the menu prepare gives for the row up at the
    // view point (x, y).
    void PopupRowMenu(TZone *zone, int x, int y,
                      const std::function<TVTPopupMenu *(TZone &zone)> &prepare);

private:
    // The twelve events both modes hook; the add button is the page's alone.
    void SaveAndInstall(TZoneEvents &events);
    static void Restore(TZoneEvents &events, const TZoneEvents &saved);

    TVTZoneView *FZoneView = nullptr;
    TVTZonePage *FZonePage = nullptr;
    // Where the twelve saved handlers came from: the page or the view.
    TZoneEvents *FHookedEvents = nullptr;
    TZoneEvents FSaved;
};

// The frame of the window holding view (the main window for its lists),
// beside which a card opens; empty without a view.
QRect HostGeometry(const QWidget *view);
