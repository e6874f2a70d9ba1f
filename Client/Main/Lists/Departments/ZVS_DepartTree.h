#pragma once
// The department tree views' shared controller: the organisation's
// departments and users as a tree of zones on one page of the main window's
// organisation view. Users come first on each level, by order index (larger
// first) and then by name; departments after them in the tree's order. Rows
// follow the presence and profile changes the session reports; presence is
// no sort key, so a change redraws and moves nothing.
//
// Zones hold (kind, id); every act looks the user or department up again.
// The two views (the whole organisation, the own unit) differ in what they
// fill and in the expansion after a fill. Main thread only.

#include "DepartmentReads.h"
#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTUI_RowActivation.h"
#include "ZVS_Base.h"

#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class IDialogWizard;
class TClientSession;
class TCurrentUser;
class TDepartmentManager;

// What the department views use of the rest of the program beyond the
// session (the tree and the own user).
struct TDepartViewLinks {
    // Chats, SMS, the own profile and the cards; none: nothing opens.
    IDialogWizard *Wizard = nullptr;
    // The data module's row menus, when it exists.
    std::function<IRowMenus *()> Menus;
};

class TZVS_DepartTree : public TZVS_Base, public IVTRowActivation
{
public:
    static constexpr int DepartKind = 0;
    static constexpr int UserKind = 1;
    static constexpr int ZoneHeight = 28;
    static constexpr int LevelIndent = 10;
    static constexpr int SmsReserve = 40;
    // Fills on the session's LoggedIn (see InitZVS).
    static constexpr bool FillsOnLogin = true;

    TZVS_DepartTree(TClientSession &session, TVTZoneView *owner, TDepartViewLinks links,
                    const char *unit, const char *className, TDepartView view);

    // Fills the page again from the department manager (after a login).
    void InitWhenLoginSuccess();
    bool NoData() const { return FNoData; }
    void SetLinks(TDepartViewLinks links) { FLinks = std::move(links); }

    // Geometry, from a zone's rect and level (C: the frame corner size).
    static TRect SmsButtonRect(const TRect &zone);
    static TRect FaceSquare(const TRect &zone, int level, int corner);
    static QString SmsHint(const QString &mobile);

    // The copies the rows are drawn from, and the tree's shape (a
    // department's rows are made when it first opens).
    const TDepartTreeCopy &Tree() const { return FTree; }

    // ---- IVTRowActivation: the user rows at any depth, while the page shows.
    bool RowsShown() const override;
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool PointAtFace(const QString &key) override;

protected:
    // What the page shows.
    virtual TDepartTreeCopy Read(TDepartmentManager &departs) = 0;
    // After a fill, under the zone-list lock.
    virtual void AfterFill(TZoneList &zones) { (void)zones; }
    // Opens every department above the user's zones, making their rows.
    void ExpandToUser(TZoneList &zones, qint32 userId);

    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnExpandZone(TZoneSender sender, TZone *zone, const TRect &rect, bool expanded) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect) override;
    void OnPaintTimer(TZoneSender sender, TZone *zone, const TRect &rect, bool &handle,
                      bool &redraw) override;
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override;

    TErrorSite Site(const char *method) const;
    const TCurrentUser *Own() const;
    TClientSession &FSession;

private:
    void Fill();
    void PresenceChanged(const QList<qint64> &userIds);
    void Repaint();
    void DrawDepartment(QPainter &graphics, const TZone &zone, const QRect &rect);
    void DrawUser(QPainter &graphics, TZone &zone, const QRect &rect);
    quint8 OwnStatus() const;
    qint32 OwnUserId() const;
    TDepartmentManager *Departments() const;
    QString MobileOf(qint32 userId) const;
    // The rows of a department zone, made from its shape once.
    void LoadChildren(TZone &zone);
    void OpenUser(qint32 userId);
    // The user zone of key; null for none. Under the zone-list lock.
    TZone *UserZone(TZoneList &zones, const QString &key) const;

    TDepartViewLinks FLinks;
    const char *FUnit;
    QString FClassName;
    TDepartView FView;
    TDepartTreeCopy FTree;
    // The shapes of the departments with rows below them, by zone tag.
    std::vector<TDepartShapeNode *> FShapes;
    bool FNoData = true;
    TBitmapPtr FSmsIcon, FNoDataImage;
    // A burst of presence pushes is drawn once.
    QTimer FCountsTimer;
};

// Calls each(zone) on every zone of zones at any depth, parents first,
// until it returns true; without recursion (a hostile tree may be deep).
template <class Each> bool EachDepartZone(TZoneList &zones, Each &&each)
{
    std::vector<std::pair<TZoneList *, int>> stack{{&zones, 0}};
    while (!stack.empty()) {
        auto &[list, index] = stack.back();
        if (index >= list->Count()) {
            stack.pop_back();
            continue;
        }
        TZone *zone = list->Items(index++);
        if (each(zone))
            return true;
        if (zone->Zones && zone->Zones->Count() > 0)
            stack.emplace_back(zone->Zones.get(), 0);
    }
    return false;
}
