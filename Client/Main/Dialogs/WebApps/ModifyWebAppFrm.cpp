#include "ModifyWebAppFrm.h"

#include "ClientSession.h"
#include "WindowRegistry.h"

namespace
{

TWindowRegistry<qint32, TfrmModifyWebApp> &Registry()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry = new TWindowRegistry<qint32, TfrmModifyWebApp>(ModifyWebAppFrmUnit);
    return *registry;
}

} // namespace

TfrmModifyWebApp::TfrmModifyWebApp(TClientSession &session, const TWebAppDialogLinks &links,
                                   QWidget *parent)
    : TWebAppEditForm(session, WebAppDialogLinks(session, links), ModifyWebAppFrmUnit, parent)
{
    setWindowTitle(QStringLiteral(u"修改应用"));
}

void TfrmModifyWebApp::LoadData(const TWebAppItem &app)
{
    FAppId = app.AppId;
    setObjectName(QStringLiteral("frmModifyWebApp_%1").arg(app.AppId));
    FLoaded = WebAppFieldsOf(app);
    ShowFields(FLoaded);
    AppImageFile = CachedWebAppIcon(app.AppImage);
    ShowIcon(AppImageFile);
}

void TfrmModifyWebApp::IconChosen()
{
    if (TWebAppManager *apps = FSession.WebApps())
        apps->ChangeWebAppImage(FAppId, AppImageFile);
}

void TfrmModifyWebApp::btnOKClick()
{
    Guarded(Site("TfrmModifyWebApp.btnOKClick"), [&] {
        const TWebAppFields f = Fields();
        if (f == FLoaded) {
            close();
            return;
        }
        if (!CheckFields())
            return;
        if (TWebAppManager *apps = FSession.WebApps())
            apps->ModifyWebApp(FAppId, f.Name, f.Category, f.Introduction, f.Url, f.Method,
                               f.PostData, f.Popup, f.ClientWebBrowser, f.Width, f.Height,
                               f.ShortCut);
        close();
    });
}

void OpenModifyWebAppForm(TClientSession &session, qint32 appId, const TWebAppDialogLinks &links)
{
    Guarded({MainPackage, ModifyWebAppFrmUnit, "OpenModifyWebAppForm"}, [&] {
        OpenWebAppWindow<TfrmModifyWebApp>(
            Registry(), session, appId, links,
            [&](const TWebAppDialogLinks &filled, const TWebAppItem &app) {
                auto *form = new TfrmModifyWebApp(session, filled);
                form->LoadData(app);
                CentreOnScreen(form);
                return form;
            });
    });
}

TfrmModifyWebApp *FindModifyWebAppForm(qint32 appId)
{
    return Registry().Find(appId);
}

void CloseAllModifyWebAppForms()
{
    Guarded({MainPackage, ModifyWebAppFrmUnit, "CloseAllModifyWebAppForms"},
            [] { Registry().CloseAll(); });
}
