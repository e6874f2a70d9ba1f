#pragma once
// The web-application views' shared controller: the catalogue's
// applications of one view, grouped by category (in the catalogue's order of
// first appearance, names compared without letter case), on one page of the
// main window's application view. Rows are copies read under the
// catalogue's lock; the login choice is read only when an application opens.
// Large rows show the icon, name, introduction and, on demand, the address;
// small rows grow to the large layout while selected.
//
// The two views (the organisation's, the user's own) differ in what they
// list, how they open an application and which menu items show. Main thread
// only.

#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTUI_RowActivation.h"
#include "WebAppOpener.h"
#include "WebAppViewReads.h"
#include "ZVS_Base.h"

#include <functional>
#include <optional>
#include <vector>

class IDialogWizard;
class TClientSession;
class TWebAppManager;

// What the application views use of the rest of the program.
struct TWebAppViewLinks {
    // The application windows; none: they do not open.
    IDialogWizard *Wizard = nullptr;
    // The data module's row menus, when it exists.
    std::function<IRowMenus *()> Menus;
    // The opener's seams; empty members: the session's.
    TWebOpenerHost Opener;
    // The organisation's application that gets "?loginid=<login name>"
    // instead of the sign-on; empty: none (the hand-off is off).
    QString HandOffAppName;
};

class TZVS_WebAppList : public TZVS_Base, public IVTRowActivation
{
public:
    static constexpr int CategoryKind = 0;
    static constexpr int AppKind = 1;
    static constexpr int CategoryHeight = 26;
    static constexpr int LargeHeight = 56;
    static constexpr int SmallHeight = 30;
    // Fills on the session's LoggedIn (see InitZVS).
    static constexpr bool FillsOnLogin = true;

    TZVS_WebAppList(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links,
                    const char *unit, const char *className, TWebAppsView view);

    // The login refill: the view options, then the list without the
    // quick-launch applications of the organisation.
    void InitWhenLoginSuccess();
    bool NoData() const { return FNoData; }
    bool LargeShow() const { return FLargeShow; }
    bool ShowAppURL() const { return FShowAppURL; }
    // Each saves both options; nothing when unchanged.
    void SetLargeShow(bool large);
    void SetShowAppURL(bool show);
    // Opens the catalogue's application appId by this view's rules; false
    // when there is none or its address was refused.
    bool OpenWebApp(qint32 appId);
    void SetLinks(TWebAppViewLinks links) { FLinks = std::move(links); }
    const std::vector<TWebAppCopy> &Apps() const { return FApps; }
    const std::vector<TWebAppCategory> &Categories() const { return FCategories; }

    // ---- IVTRowActivation: the application rows, while the page shows.
    bool RowsShown() const override;
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnClientPopup(TZoneSender sender, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect) override;

    TErrorSite Site(const char *method) const;
    TWebAppsView View() const { return FView; }
    TClientSession &FSession;
    TWebAppViewLinks FLinks;

private:
    void Fill(TWebAppFilter filter);
    void Clear();
    void IconsArrived();
    void Repaint();
    void SaveViewStyle();
    void RebuildZoneHeight();
    TWebAppManager *Catalogue() const;
    qint32 OwnUserId() const;
    const TWebAppCopy *AppOf(const TZone &zone) const;
    TWebAppsViewState State() const { return {FLargeShow, FShowAppURL}; }
    void DrawApp(QPainter &graphics, const TZone &zone, const QRect &rect);

    const char *FUnit;
    QString FClassName;
    TWebAppsView FView;
    std::vector<TWebAppCopy> FApps;
    std::vector<TWebAppCategory> FCategories;
    bool FNoData = true;
    bool FLargeShow = true;
    bool FShowAppURL = false;
    TBitmapPtr FNoDataImage, FLargeIcon, FSmallIcon;
};
