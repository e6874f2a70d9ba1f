#include "ZVS_Base.h"

#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QPainter>
#include <QWidget>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ZVS_BaseUnit, method};
}

const QString StyleFolder = QStringLiteral("ControlStyle\\ZoneView\\Default\\");

// Calls visit with each of the twelve events both modes hook.
template <class Visit> void EachHooked(Visit &&visit)
{
    visit(&TZoneEvents::OnAdjustZoneRect);
    visit(&TZoneEvents::OnClickZone);
    visit(&TZoneEvents::OnDblClickZone);
    visit(&TZoneEvents::OnExpandZone);
    visit(&TZoneEvents::OnSelectZone);
    visit(&TZoneEvents::OnBlinkZone);
    visit(&TZoneEvents::OnZonePopup);
    visit(&TZoneEvents::OnClientPopup);
    visit(&TZoneEvents::OnDrawZone);
    visit(&TZoneEvents::OnDrawClient);
    visit(&TZoneEvents::OnPaintTimer);
    visit(&TZoneEvents::OnZoneHitTest);
}

// Calls the saved handler when there is one.
template <class Handler, class... Args> void Forward(const Handler &saved, Args &&...args)
{
    if (saved)
        saved(std::forward<Args>(args)...);
}

} // namespace

TZVS_Base::TZVS_Base(TVTZoneView *owner, TClientSession *session) : QObject(owner)
{
    if (session)
        connect(session, &TClientSession::LoggedOut, this, [this] { FPopupZone.reset(); });
    Guarded(Site("TZVS_Base.Create"), [&] {
        TSkinManager &skin = SkinManager();
        const auto load = [&](const char *name) {
            return skin.GetStyleImageByName(StyleFolder + QLatin1String(name));
        };
        ZoneHover = load("ZoneHover.png");
        ZoneDown = load("ZoneDown.png");
        ZoneSelected = load("ZoneSelected.png");
        Collapsed = load("Collapsed.png");
        Expanded = load("Expanded.png");
        LargeFrame_Normal = load("LargeFrame_Normal.png");
        LargeFrame_Active = load("LargeFrame_Active.png");
        SmallFrame_Normal = load("SmallFrame_Normal.png");
        SmallFrame_Active = load("SmallFrame_Active.png");
        FrameCornerSize =
            skin.GetStyleInt32ByName(StyleFolder + QStringLiteral("FrameCornerSize"), 3);
        ButtonHover = load("ButtonHover.png");
        ButtonDown = load("ButtonDown.png");
    });
}

// The view (or page) is going with its controller: nothing to hand back.
TZVS_Base::~TZVS_Base() = default;

void TZVS_Base::Restore(TZoneEvents &events, const TZoneEvents &saved)
{
    EachHooked([&](auto slot) { events.*slot = saved.*slot; });
}

void TZVS_Base::SaveAndInstall(TZoneEvents &events)
{
    EachHooked([&](auto slot) { FSaved.*slot = events.*slot; });
    FHookedEvents = &events;
    events.OnAdjustZoneRect = [this](TZoneSender s, TZone *zone, TRect &rect) {
        OnAdjustZoneRect(s, zone, rect);
    };
    events.OnClickZone = [this](TZoneSender s, TZone *zone, const TRect &rect, int hit) {
        OnClickZone(s, zone, rect, hit);
    };
    events.OnDblClickZone = [this](TZoneSender s, TZone *zone, const TRect &rect, int hit) {
        OnDblClickZone(s, zone, rect, hit);
    };
    events.OnExpandZone = [this](TZoneSender s, TZone *zone, const TRect &rect, bool value) {
        OnExpandZone(s, zone, rect, value);
    };
    events.OnSelectZone = [this](TZoneSender s, TZone *zone, const TRect &rect, bool value) {
        OnSelectZone(s, zone, rect, value);
    };
    events.OnBlinkZone = [this](TZoneSender s, TZone *zone, const TRect &rect) {
        OnBlinkZone(s, zone, rect);
    };
    events.OnZonePopup = [this](TZoneSender s, TZone *zone, const TRect &rect, int x, int y) {
        OnZonePopup(s, zone, rect, x, y);
    };
    events.OnClientPopup = [this](TZoneSender s, int x, int y) { OnClientPopup(s, x, y); };
    events.OnDrawZone = [this](TZoneSender s, QPainter &graphics, TZone *zone, const QRect &rect) {
        OnDrawZone(s, graphics, zone, rect);
    };
    events.OnDrawClient = [this](TZoneSender s, QPainter &graphics, const QRect &rect) {
        OnDrawClient(s, graphics, rect);
    };
    events.OnPaintTimer = [this](TZoneSender s, TZone *zone, const TRect &rect, bool &handle,
                                 bool &redraw) { OnPaintTimer(s, zone, rect, handle, redraw); };
    events.OnZoneHitTest = [this](TZoneSender s, TZone *zone, const TRect &rect, int x, int y,
                                  int &hit) { OnZoneHitTest(s, zone, rect, x, y, hit); };
}

void TZVS_Base::SetZoneView(TVTZoneView *view)
{
    Guarded(Site("TZVS_Base.SetZoneView"), [&] {
        // The twelve go back where they came from (a page or a view).
        if (FHookedEvents) {
            Restore(*FHookedEvents, FSaved);
            Restore(FSaved, TZoneEvents{});
            FHookedEvents = nullptr;
        }
        FZoneView = view;
        if (view)
            SaveAndInstall(view->Events);
    });
}

void TZVS_Base::SetZonePage(TVTZonePage *page)
{
    Guarded(Site("TZVS_Base.SetZonePage"), [&] {
        if (FHookedEvents) {
            Restore(*FHookedEvents, FSaved);
            Restore(FSaved, TZoneEvents{});
            FHookedEvents = nullptr;
        }
        if (FZonePage) {
            FZonePage->Events.OnAddBtnClick = FSaved.OnAddBtnClick;
            FSaved.OnAddBtnClick = nullptr;
        }
        FZonePage = page;
        FZoneView = page ? dynamic_cast<TVTZoneView *>(page->ZoneView) : nullptr;
        if (!page)
            return;
        SaveAndInstall(page->Events);
        FSaved.OnAddBtnClick = page->Events.OnAddBtnClick;
        page->Events.OnAddBtnClick = [this](TZoneSender s) { OnAddBtnClick(s); };
    });
}

TZoneList *TZVS_Base::LockZoneList() const
{
    if (!FZoneView)
        return nullptr;
    return FZoneView->LockZoneList(FZonePage);
}

void TZVS_Base::UnLockZoneList() const
{
    if (FZoneView)
        FZoneView->UnLockZoneList();
}

void TZVS_Base::DrawZoneHighlight(QPainter &graphics, const TZone &zone, const QRect &rect) const
{
    Painter.DrawBackground(graphics, rect,
                           RowStateOf(zone, FZoneView && FZoneView->ShadeTimerEnable()));
}

void TZVS_Base::OnAdjustZoneRect(TZoneSender sender, TZone *zone, TRect &rect)
{
    Guarded(Site("TZVS_Base.OnAdjustZoneRect"),
            [&] { Forward(FSaved.OnAdjustZoneRect, sender, zone, rect); });
}

void TZVS_Base::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    Guarded(Site("TZVS_Base.OnClickZone"),
            [&] { Forward(FSaved.OnClickZone, sender, zone, TRect(rect), hitTest); });
}

void TZVS_Base::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    Guarded(Site("TZVS_Base.OnDblClickZone"),
            [&] { Forward(FSaved.OnDblClickZone, sender, zone, TRect(rect), hitTest); });
}

void TZVS_Base::OnExpandZone(TZoneSender sender, TZone *zone, const TRect &rect, bool expanded)
{
    Guarded(Site("TZVS_Base.OnExpandZone"),
            [&] { Forward(FSaved.OnExpandZone, sender, zone, TRect(rect), expanded); });
}

void TZVS_Base::OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected)
{
    Guarded(Site("TZVS_Base.OnSelectZone"),
            [&] { Forward(FSaved.OnSelectZone, sender, zone, TRect(rect), selected); });
}

void TZVS_Base::OnBlinkZone(TZoneSender sender, TZone *zone, const TRect &rect)
{
    Guarded(Site("TZVS_Base.OnBlinkZone"),
            [&] { Forward(FSaved.OnBlinkZone, sender, zone, TRect(rect)); });
}

void TZVS_Base::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    Guarded(Site("TZVS_Base.OnZonePopup"),
            [&] { Forward(FSaved.OnZonePopup, sender, zone, TRect(rect), x, y); });
}

void TZVS_Base::PopupRowMenu(TZone *zone, int x, int y,
                             const std::function<TVTPopupMenu *(TZone &zone)> &prepare)
{
    if (!zone)
        return;
    FPopupZone = zone->Data;
    PopupMenuAt(prepare(*zone), x, y);
}

void TZVS_Base::PopupMenuAt(TVTPopupMenu *menu, int x, int y) const
{
    if (!menu)
        return;
    TVTZoneView *view = ZoneView();
    menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
}

void TZVS_Base::OnClientPopup(TZoneSender sender, int x, int y)
{
    Guarded(Site("TZVS_Base.OnClientPopup"), [&] { Forward(FSaved.OnClientPopup, sender, x, y); });
}

void TZVS_Base::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone, const QRect &rect)
{
    Guarded(Site("TZVS_Base.OnDrawZone"), [&] {
        Forward(FSaved.OnDrawZone, sender, graphics, zone, QRect(rect));
        if (zone)
            DrawZoneHighlight(graphics, *zone, rect);
    });
}

void TZVS_Base::OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect)
{
    Guarded(Site("TZVS_Base.OnDrawClient"),
            [&] { Forward(FSaved.OnDrawClient, sender, graphics, QRect(rect)); });
}

void TZVS_Base::OnPaintTimer(TZoneSender sender, TZone *zone, const TRect &rect, bool &handle,
                             bool &redraw)
{
    Guarded(Site("TZVS_Base.OnPaintTimer"),
            [&] { Forward(FSaved.OnPaintTimer, sender, zone, TRect(rect), handle, redraw); });
}

void TZVS_Base::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                              int &hitTest)
{
    Guarded(Site("TZVS_Base.OnZoneHitTest"),
            [&] { Forward(FSaved.OnZoneHitTest, sender, zone, TRect(rect), x, y, hitTest); });
}

void TZVS_Base::OnAddBtnClick(TZoneSender sender)
{
    Guarded(Site("TZVS_Base.OnAddBtnClick"), [&] { Forward(FSaved.OnAddBtnClick, sender); });
}

QRect HostGeometry(const QWidget *view)
{
    return view ? view->window()->frameGeometry() : QRect();
}
