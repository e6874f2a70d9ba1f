#include "ZVS_WebAppList.h"

#include "ClientSession.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "ZVS_CategoryRows.h"
#include "uDialogWizard.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <set>
#include <string>

namespace
{

constexpr TColor Grey = 0x7F7F7F;

} // namespace

TZVS_WebAppList::TZVS_WebAppList(TClientSession &session, TVTZoneView *owner,
                                 TWebAppViewLinks links, const char *unit, const char *className,
                                 TWebAppsView view)
    : TZVS_Base(owner, &session), FSession(session), FLinks(std::move(links)), FUnit(unit),
      FClassName(QLatin1String(className)), FView(view)
{
    Guarded(Site("Create"), [&] {
        TResourceManager &resources = ResourceManager();
        FNoDataImage =
            resources.GetImageByName(QStringLiteral("MainForm\\NoData\\NoData_WebApps.png"));
        FLargeIcon = resources.GetImageByName(QStringLiteral("WebAppImages\\webapp_large.png"));
        FSmallIcon = resources.GetImageByName(QStringLiteral("WebAppImages\\webapp_small.png"));
        connect(&FSession, &TClientSession::LoggedIn, this, [this] { InitWhenLoginSuccess(); });
        connect(&FSession, &TClientSession::WebAppsLoaded, this, [this] {
            Fill(FView == TWebAppsView::Own ? TWebAppFilter::Own : TWebAppFilter::Public);
        });
        connect(&FSession, &TClientSession::WebAppsCleared, this, [this] { Clear(); });
        connect(&FSession, &TClientSession::WebAppImageDownloaded, this,
                [this] { IconsArrived(); });
    });
}

TErrorSite TZVS_WebAppList::Site(const char *method) const
{
    // "Class.Method" as the report prints it; the texts live for the program.
    static std::set<std::string> names;
    const std::string name = FClassName.toStdString() + '.' + method;
    return {MainPackage, FUnit, names.insert(name).first->c_str()};
}

TWebAppManager *TZVS_WebAppList::Catalogue() const
{
    return FSession.WebApps();
}

qint32 TZVS_WebAppList::OwnUserId() const
{
    return FSession.CurrentUserId();
}

void TZVS_WebAppList::InitWhenLoginSuccess()
{
    Guarded(Site("InitWhenLoginSuccess"), [&] {
        if (const TSystemConfig *config = FSession.SystemConfig()) {
            FLargeShow = config->GeneralOptions.ZVS_WebApps_LargeShow;
            FShowAppURL = config->GeneralOptions.ZVS_WebApps_ShowAppURL;
        }
    });
    Fill(FView == TWebAppsView::Own ? TWebAppFilter::Own : TWebAppFilter::PublicAtLogin);
}

void TZVS_WebAppList::Fill(TWebAppFilter filter)
{
    Guarded(Site("OnClient_GetWebAppsExecute"), [&] {
        TWebAppManager *apps = Catalogue();
        std::vector<TWebAppCopy> copies =
            apps ? ReadWebAppCopies(*apps, filter, OwnUserId()) : std::vector<TWebAppCopy>{};
        FPopupZone.reset();
        TVTZoneView *view = ZoneView();
        if (view)
            view->BeginUpdate();
        TZoneList *zones = LockZoneList();
        if (zones)
            zones->Clear();
        FApps = std::move(copies);
        FCategories = GroupWebApps(FApps);
        FNoData = true;
        if (zones) {
            for (size_t c = 0; c < FCategories.size(); ++c) {
                TZone *category = zones->Add();
                category->SetZoneName(FCategories[c].Name);
                category->SetHeight(CategoryHeight);
                category->Data = {CategoryKind, qint64(c)};
                category->SetExpanded(true);
                if (!category->Zones)
                    continue;
                for (const size_t index : FCategories[c].Apps) {
                    TZone *app = category->Zones->Add();
                    app->SetHeight(FLargeShow ? LargeHeight : SmallHeight);
                    app->Data = {AppKind, FApps[index].AppId};
                }
            }
            FNoData = zones->Count() == 0;
            UnLockZoneList();
        } else {
            FNoData = FCategories.empty();
        }
        if (view)
            view->EndUpdate();
    });
}

void TZVS_WebAppList::Clear()
{
    Guarded(Site("OnClient_ClearWebAppsExecute"), [&] {
        // The no-data mark stays as it was until the next refill.
        FPopupZone.reset();
        if (TZoneList *zones = LockZoneList()) {
            zones->Clear();
            UnLockZoneList();
        }
        FApps.clear();
        FCategories.clear();
        Repaint();
    });
}

void TZVS_WebAppList::IconsArrived()
{
    Guarded(Site("OnClient_DownloadWebAppImageExecute"), [&] {
        TWebAppManager *apps = Catalogue();
        if (!apps)
            return;
        const std::map<qint32, QImage> icons = ReadWebAppIcons(*apps);
        for (TWebAppCopy &app : FApps)
            if (const auto found = icons.find(app.AppId); found != icons.end())
                app.Icon = found->second;
        Repaint();
    });
}

void TZVS_WebAppList::Repaint()
{
    if (TVTZoneView *view = ZoneView())
        view->Redraw();
}

void TZVS_WebAppList::SetLargeShow(bool large)
{
    Guarded(Site("SetLargeShow"), [&] {
        if (FLargeShow == large)
            return;
        FLargeShow = large;
        RebuildZoneHeight();
        SaveViewStyle();
    });
}

void TZVS_WebAppList::SetShowAppURL(bool show)
{
    Guarded(Site("SetShowAppURL"), [&] {
        if (FShowAppURL == show)
            return;
        FShowAppURL = show;
        Repaint();
        SaveViewStyle();
    });
}

void TZVS_WebAppList::SaveViewStyle()
{
    if (TSystemConfig *config = FSession.SystemConfig()) {
        config->GeneralOptions.ZVS_WebApps_LargeShow = FLargeShow;
        config->GeneralOptions.ZVS_WebApps_ShowAppURL = FShowAppURL;
        config->SaveData();
    }
}

void TZVS_WebAppList::RebuildZoneHeight()
{
    TVTZoneView *view = ZoneView();
    if (view)
        view->BeginUpdate();
    if (TZoneList *zones = LockZoneList()) {
        for (int c = 0; c < zones->Count(); ++c) {
            const TZone *category = zones->Items(c);
            for (int i = 0; category->Zones && i < category->Zones->Count(); ++i) {
                TZone *app = category->Zones->Items(i);
                app->SetHeight(FLargeShow || app->Selected() ? LargeHeight : SmallHeight);
            }
        }
        UnLockZoneList();
    }
    if (view)
        view->EndUpdate();
}

const TWebAppCopy *TZVS_WebAppList::AppOf(const TZone &zone) const
{
    if (zone.Data.Kind != AppKind)
        return nullptr;
    for (const TWebAppCopy &app : FApps)
        if (app.AppId == zone.Data.Id)
            return &app;
    return nullptr;
}

bool TZVS_WebAppList::OpenWebApp(qint32 appId)
{
    return Guarded(
        Site("OpenWebApp"),
        [&] {
            // Any application of the catalogue: the quick-launch ones are not
            // listed after a login, yet open through this view.
            TWebAppManager *apps = Catalogue();
            const std::optional<TWebAppLogin> login =
                apps ? ReadWebAppLogin(*apps, appId) : std::nullopt;
            if (!login)
                return false;
            const TCurrentUser *own = FSession.CurrentUser();
            const QString loginName = own ? own->UserName : QString();
            TWebAppOpening opening;
            opening.AppId = appId;
            opening.AppName = login->App.Name;
            opening.ClientWebBrowser = login->App.ClientWebBrowser;
            if (FLinks.Wizard)
                opening.OpenBrowser = [wizard = FLinks.Wizard](qint32 id, const QString &url) {
                    wizard->OpenWebAppBrowserForm(id, url);
                };
            if (FView == TWebAppsView::Own) {
                opening.Address = FillWebAppLogin(
                    login->App.Url, login->LoginType,
                    {loginName, FSession.LoginParams().Password, login->UserName, login->Password});
                opening.BrowserBuildsAddress = true;
            } else {
                opening.Address = login->App.Url;
                opening.SignOn = true;
                opening.HandOffName = FLinks.HandOffAppName;
                opening.LoginName = loginName;
            }
            return ::OpenWebApp(SessionOpenerHost(FSession, FLinks.Opener), opening, this);
        },
        false);
}

// ---- Events.

void TZVS_WebAppList::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnClickZone"), [&] {
        if (!zone || !ClickGroupedRow(*zone, CategoryKind))
            return;
    });
}

void TZVS_WebAppList::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                     int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    if (zone && zone->Data.Kind == AppKind)
        OpenWebApp(qint32(zone->Data.Id));
}

void TZVS_WebAppList::OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                   bool selected)
{
    TZVS_Base::OnSelectZone(sender, zone, rect, selected);
    Guarded(Site("OnSelectZone"), [&] {
        if (zone && zone->Data.Kind == AppKind && !FLargeShow)
            zone->SetHeight(selected ? LargeHeight : SmallHeight);
    });
}

void TZVS_WebAppList::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("OnZonePopup"), [&] {
        if (!zone)
            return;
        FPopupZone = zone->Data;
        IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
        if (!menus)
            return;
        TVTPopupMenu *menu = nullptr;
        if (zone->Data.Kind == CategoryKind) {
            menu = menus->PrepareWebAppsMenu(FView, TWebAppRowKind::Category, State(), {});
        } else {
            zone->SetSelected(true);
            const TWebAppCopy *app = AppOf(*zone);
            if (!app)
                return;
            menu = menus->PrepareWebAppsMenu(FView, TWebAppRowKind::App, State(),
                                             {app->AppId, app->Url, app->Method, app->PostData});
        }
        TVTZoneView *view = ZoneView();
        if (menu)
            menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    });
}

void TZVS_WebAppList::OnClientPopup(TZoneSender sender, int x, int y)
{
    TZVS_Base::OnClientPopup(sender, x, y);
    Guarded(Site("OnClientPopup"), [&] {
        IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
        TVTPopupMenu *menu =
            menus ? menus->PrepareWebAppsMenu(FView, TWebAppRowKind::Empty, State(), {}) : nullptr;
        TVTZoneView *view = ZoneView();
        if (menu)
            menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    });
}

// ---- Drawing.

void TZVS_WebAppList::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                 const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("OnDrawZone"), [&] {
        if (!zone)
            return;
        if (zone->Data.Kind == CategoryKind)
            DrawCategoryRow(graphics, *this, *zone, rect, rect.x(), rect.x() + 16);
        else
            DrawApp(graphics, *zone, rect);
    });
}

void TZVS_WebAppList::DrawApp(QPainter &graphics, const TZone &zone, const QRect &rect)
{
    const TWebAppCopy *app = AppOf(zone);
    if (!app)
        return;
    const int c = FrameCornerSize;
    const int left = rect.x();
    const int top = rect.y();
    const bool large = FLargeShow || zone.Selected();
    const int side = large ? 40 : 20;
    const int dy = large ? 4 : 2;
    const QRect square(left + c + 6, top + c + dy, side, side);
    graphics.fillRect(square, Qt::white);
    const TBitmapPtr &frame = large ? (zone.Selected() ? LargeFrame_Active : LargeFrame_Normal)
                                    : (zone.Selected() ? SmallFrame_Active : SmallFrame_Normal);
    if (frame && !frame->isNull())
        TSkinHelper::DrawBackground(graphics, *frame,
                                    QRect(left + 6, top + dy, 2 * c + side, 2 * c + side), {}, c);
    const TBitmapPtr &fallback = large ? FLargeIcon : FSmallIcon;
    if (!app->Icon.isNull())
        graphics.drawImage(square, app->Icon);
    else if (fallback && !fallback->isNull())
        graphics.drawImage(square, *fallback);
    if (large) {
        const int width = rect.width() - 56;
        DrawPixelLine(graphics, QRect(left + 54, top + 4, width, 22), app->Name, clBlack);
        if (!app->Introduction.isEmpty())
            DrawPixelLine(graphics, QRect(left + 54, top + 20, width, 18), app->Introduction, Grey);
        if (FShowAppURL && !app->Url.isEmpty())
            DrawPixelLine(graphics, QRect(left + 54, top + 35, width, 18), app->Url, Grey);
        return;
    }
    TTextPair pair;
    pair.Text = app->Name;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.TextFont.Size = 12;
    pair.Detail = app->Introduction;
    pair.DetailFont = TVTRowPainter::Font({}, Grey);
    pair.DetailFont.Size = 12;
    pair.Gap = 4;
    pair.Elide = true;
    TVTRowPainter::DrawTextPair(graphics, rect, left + 34, left + rect.width() - 2, pair);
}

void TZVS_WebAppList::OnDrawClient(TZoneSender, QPainter &graphics, const QRect &rect)
{
    // No displaced handler runs here: the page's client area is this view's.
    Guarded(Site("OnDrawClient"), [&] {
        if (FNoData && FNoDataImage && !FNoDataImage->isNull())
            graphics.drawImage(
                QPoint(rect.x() + (rect.width() - FNoDataImage->width()) / 2, rect.y() + 60),
                *FNoDataImage);
    });
}

// ---- Row activation.

bool TZVS_WebAppList::RowsShown() const
{
    const TVTZoneView *view = ZoneView();
    return view && ZonePage() && view->ActivePage() == ZonePage();
}

std::vector<TVTActivationRow> TZVS_WebAppList::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    for (const TWebAppCategory &category : FCategories)
        for (const size_t index : category.Apps)
            rows.push_back({RowKeyText(AppKind, FApps[index].AppId), FApps[index].Name});
    return rows;
}

bool TZVS_WebAppList::ActivateRow(const QString &key)
{
    for (const TWebAppCopy &app : FApps)
        if (RowKeyText(AppKind, app.AppId) == key) {
            // A refused address was told to the user: the row was still there.
            OpenWebApp(app.AppId);
            return true;
        }
    return false;
}
