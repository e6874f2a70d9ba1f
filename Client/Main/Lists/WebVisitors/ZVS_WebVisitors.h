#pragma once
// The web-visitor view (unit ZVS_WebVisitors): the organisation's web-site
// visitors of the web-visitor manager, one 56-pixel row each, the latest
// arrival first, on the one page of the main window's visitor tab. A
// beginning session (also every message a visitor writes) adds the row if
// missing, re-sorts and brings the visitor's conversation up; an ending one
// re-sorts; a removal drops the row and closes the conversation. A repaint
// every ten seconds moves "HH:MM" on to "昨天" after midnight.
//
// Zones hold the visitor id; every use reads the visitor again. Main thread
// only.

#include "ClientSession.h"
#include "GroupListReads.h"
#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTUI_RowActivation.h"
#include "ZVS_ConversationList.h"

#include <QTimer>
#include <functional>
#include <optional>

class IDialogWizard;

// What the view uses of the rest of the program beside the session (whose
// web-visitor manager it reads); unset members fall back to the program's.
struct TVisitorViewLinks {
    IDialogWizard *Wizard = nullptr;
    std::function<IRowMenus *()> Menus;
};

class TZVS_WebVisitors : public TZVS_ConversationList, public IVTRowActivation
{
public:
    static constexpr int ZoneHeight = 56;
    static constexpr int IdleInterval = 10000;

    TZVS_WebVisitors(TClientSession &session, TVTZoneView *owner, TVisitorViewLinks links);

    void InitWhenLoginSuccess();
    std::optional<qint32> PopupId() const { return FPopupId; }
    void SetLinks(TVisitorViewLinks links) { FLinks = std::move(links); }
    // The ten-second repaint.
    void OnIdleTimer();
    const QTimer &IdleTimer() const { return FIdleTimer; }

    // The texts of a row: the visits, and whether they show in green.
    static QString VisitText(const TVisitorCopy &visitor);
    static QString CountText(const TVisitorCopy &visitor);
    // The time at the row's right against the server's present time.
    QString TimeText(const TVisitorCopy &visitor) const;

    // ---- IVTRowActivation: rows keyed by visitor id.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;

private:
    std::vector<TVisitorCopy> Visitors() const;
    std::optional<TVisitorCopy> Visitor(qint32 id) const;
    void Sort(TZoneList &zones);
    void Began(qint32 id);
    void Ended();
    void Removed(qint32 id);
    void Clear();
    void Open(qint32 id);

    TVisitorViewLinks FLinks;
    std::optional<qint32> FPopupId;
    TBitmapPtr FPicture;
    QTimer FIdleTimer;
};

TZVS_WebVisitors *InitZVS_WebVisitors(TClientSession &session, TVTZonePage *page,
                                      TVisitorViewLinks links);
