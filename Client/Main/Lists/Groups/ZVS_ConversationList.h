#pragma once
// What the group, room, recent-item and web-visitor views share above the
// list controller: the zone-list protocol every change runs under, the
// no-data picture of a list without rows, the repaint and the server's
// present time for the rows' times. Main thread only.

#include "ClientSession.h"
#include "DateTime.h"
#include "VTBugReport.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Base.h"

#include <QPointer>
#include <functional>

class TZVS_ConversationList : public TZVS_Base
{
public:
    TZVS_ConversationList(TClientSession &session, TVTZoneView *owner, const char *unit);

    // True while the list holds no zone (from the last change on).
    bool NoData() const { return FNoData; }

protected:
    // change(zones) on the list of the attached page (or the view's active
    // page) inside an update, with the list locked; then NoData is read
    // again. Nothing when detached; a failing change is reported.
    template <class Change> void UnderProtocol(Change &&change)
    {
        TVTZoneView *view = ZoneView();
        if (!view)
            return;
        view->BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            Guarded(Site("UnderProtocol"), [&] { change(*zones); });
            FNoData = zones->Count() == 0;
            UnLockZoneList();
        }
        view->EndUpdate();
    }
    // test(zones) under the list's lock, without an update; false when
    // detached. A change only some notices need asks here first, so that
    // the others paint nothing.
    template <class Test> bool ListSays(Test &&test) const
    {
        TZoneList *zones = LockZoneList();
        if (!zones)
            return false;
        const bool says = test(*zones);
        UnLockZoneList();
        return says;
    }
    // Sets the blinking of the row find(zones) gives, painting only when it
    // changes (a second message to a blinking row paints nothing).
    template <class Find> void SetRowBlinking(Find &&find, bool blinking)
    {
        if (!ListSays([&](TZoneList &zones) {
                const TZone *zone = find(zones);
                return zone && zone->Blinking() != blinking;
            }))
            return;
        UnderProtocol([&](TZoneList &zones) {
            if (TZone *zone = find(zones))
                zone->SetBlinking(blinking);
        });
    }
    // Every row, and every row below one, stops blinking.
    void StopAllBlinking();
    // A row's drawing after the base's (nothing over no zone): its blink
    // stepped a tick, then draw.
    void DrawBlinkingRow(TZone *zone, const std::function<void(TZone &zone)> &draw);
    // Asks for one paint at the next turn of the event loop: a burst of
    // notices paints once.
    void Repaint();
    TErrorSite Site(const char *method) const;
    // The server's present time (local): the session's server clock, else
    // the machine's.
    TDateTime ServerNow() const;
    // The picture drawn while the list is empty ("MainForm\NoData\...");
    // none: the base's client drawing.
    void SetNoDataImage(const QString &name);
    void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect) override;

    TClientSession &FSession;

private:
    const char *FUnit;
    bool FNoData = true;
    TBitmapPtr FNoDataImage;
};

// The one pattern of every list's init procedure: the list's one instance
// leaves where it is and takes the new links, or is made with view as its
// owner; then it goes on page (page mode) or on the whole view (view mode,
// page null).
template <class View, class Links>
View *AttachListView(QPointer<View> &instance, TClientSession &session, TVTZoneView *view,
                     TVTZonePage *page, Links links, const TErrorSite &site)
{
    return Guarded(site, [&]() -> View * {
        if (instance) {
            if (page)
                instance->SetZonePage(nullptr);
            else
                instance->SetZoneView(nullptr);
            instance->SetLinks(std::move(links));
        } else if (view) {
            instance = new View(session, view, std::move(links));
        }
        if (instance && page)
            instance->SetZonePage(page);
        else if (instance && view)
            instance->SetZoneView(view);
        return instance.data();
    });
}
