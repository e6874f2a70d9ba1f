#pragma once
// The recent-items view (unit ZVS_RecentItems): the user's recent
// conversations with contacts, groups and rooms, one 56-pixel row each, the
// most recent first, over the whole zone view of the main window's recent
// tab. A conversation reported again moves to the top; a row blinks while a
// message of its conversation waits; the card shows on a row's picture; a
// double click opens the conversation; each kind pops its own menu.
//
// Zones hold (item type, sid); every use reads the item and its contact,
// group or room again, so no zone outlives its item, also across a login's
// refill. Main thread only.

#include "ClientSession.h"
#include "ContactMarks.h"
#include "GroupListReads.h"
#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTUI_RowActivation.h"
#include "ZVS_ConversationList.h"

#include <functional>
#include <optional>

class IDialogWizard;

// What the view uses of the rest of the program beyond the session (which
// gives its recent items, people, own user and the server's time).
struct TRecentViewLinks {
    IDialogWizard *Wizard = nullptr;
    std::function<IRowMenus *()> Menus;
};

class TZVS_RecentItems : public TZVS_ConversationList, public IVTRowActivation
{
public:
    static constexpr int ZoneHeight = 56;

    TZVS_RecentItems(TClientSession &session, TVTZoneView *owner, TRecentViewLinks links);

    void InitWhenLoginSuccess();
    // The sid of the item of the last context menu.
    std::optional<qint64> PopupSid() const { return FPopupSid; }
    void SetLinks(TRecentViewLinks links) { FLinks = std::move(links); }

    static TRect PictureSquare(const TRect &zone, int corner);

    // ---- IVTRowActivation: rows keyed by item type and sid.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override;

private:
    TRecentItemManager *Recents() const;
    std::optional<TRecentCopy> Read(qint64 sid) const;
    qint32 OwnUserId() const;
    quint8 OwnStatus() const;
    // The sid of the item of type and id, when the manager holds it.
    std::optional<qint64> SidOf(int type, qint64 id) const;
    void Added(int type, qint64 id);
    void Removed(int type, qint64 id);
    // Blinks the row of type and id; every row when type is 0.
    void Blink(int type, qint64 id, bool blinking);
    void Open(TZone &zone);
    void DrawContact(QPainter &graphics, const TRecentContactCopy &contact, const QRect &rect,
                     bool selected);
    void DrawGroup(QPainter &graphics, const TGroupCopy &group, bool room, const QRect &rect,
                   bool selected);
    static TZone *SidZone(TZoneList &zones, qint64 sid);

    TRecentViewLinks FLinks;
    std::optional<qint64> FPopupSid;
    TContactMarks FMarks;
    TBitmapPtr FGroupPicture, FRoomPicture;
};

// Puts the view on the whole zone view (one instance, however often).
TZVS_RecentItems *InitZVS_RecentItems(TClientSession &session, TVTZoneView *view,
                                      TRecentViewLinks links);
