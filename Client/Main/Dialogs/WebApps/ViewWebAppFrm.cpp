#include "ViewWebAppFrm.h"

#include "VTUI_Btns.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"

#include <QFileInfo>
#include <QLabel>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ViewWebAppFrmUnit, method};
}

TWindowRegistry<qint32, TfrmViewWebApp> &Registry()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry = new TWindowRegistry<qint32, TfrmViewWebApp>(ViewWebAppFrmUnit);
    return *registry;
}

TVTMemo *ReadOnlyMemo(QWidget *parent, const char *name, int x, int y)
{
    auto *memo = new TVTMemo(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    placeDesignChild(memo, x, y, 307, 76);
    return memo;
}

TVTEdit *ReadOnlyField(QWidget *parent, const char *name, const QString &caption, int y)
{
    auto *label = Transparent(new QLabel(caption, parent));
    label->setTextFormat(Qt::PlainText);
    placeDesignChild(label, 69, y + 3, 60, 17);
    auto *edit = new TVTEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    placeDesignChild(edit, 131, y, 245, 22);
    return edit;
}

} // namespace

TfrmViewWebApp::TfrmViewWebApp(TClientSession &session, QWidget *parent)
    : TDialogFrame(parent), FSession(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    SetDesignClientSize(392, 362);
    imgboxWebApp = new TVTImageBox(this);
    imgboxWebApp->setObjectName(QStringLiteral("imgboxWebApp"));
    imgboxWebApp->SetShowFrame(false);
    placeDesignChild(imgboxWebApp, 15, 14, 40, 40);
    edtWebAppName = ReadOnlyField(this, "edtWebAppName", QStringLiteral(u"应用名称:"), 11);
    edtWebAppURL = ReadOnlyField(this, "edtWebAppURL", QStringLiteral(u"应用地址:"), 36);
    pnlGroupText1 =
        NewSectionPanel(this, "pnlGroupText1", QStringLiteral(u"应用介绍"), 7, 68, 373, 25);
    mmIntroduction = ReadOnlyMemo(this, "mmIntroduction", 69, 97);
    pnlGroupText2 =
        NewSectionPanel(this, "pnlGroupText2", QStringLiteral(u"请求方式"), 7, 179, 373, 25);
    mmPostData = ReadOnlyMemo(this, "mmPostData", 69, 210);
    btnClose = new TVTButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->SetCaption(QStringLiteral(u"关闭"));
    placeDesignChild(btnClose, 314, 333, 70, 24);
    btnClose->OnClick = [this](QObject *) {
        Guarded(Site("TfrmViewWebApp.btnCloseClick"), [&] { close(); });
    };
}

void TfrmViewWebApp::LoadData(const TWebAppItem &app)
{
    FAppId = app.AppId;
    setObjectName(QStringLiteral("frmViewWebApp_%1").arg(app.AppId));
    setWindowTitle(QStringLiteral(u"应用信息 - ") + app.AppName);
    Guarded(Site("TfrmViewWebApp.LoadPicture"), [&] {
        const QString cached = app.Icon.isNull() ? QString() : CachedWebAppIcon(app.AppImage);
        if (!cached.isEmpty() && QFileInfo(cached).isFile() && imgboxWebApp->LoadFromFile(cached))
            return;
        if (const TBitmapPtr picture =
                ResourceManager().GetImageByName(QStringLiteral("WebAppImages\\webapp_large.png")))
            imgboxWebApp->LoadFromGPImage(*picture, false);
    });
    edtWebAppName->SetText(app.AppName);
    edtWebAppURL->SetText(app.AppUrl);
    mmIntroduction->SetText(app.Introduction.isEmpty() ? QStringLiteral(u"无") : app.Introduction);
    mmPostData->SetText((app.Method ? QStringLiteral("POST:\n") : QStringLiteral("GET:\n")) +
                        app.PostData);
}

void OpenViewWebAppForm(TClientSession &session, qint32 appId, const TWebAppDialogLinks &links)
{
    Guarded(Site("OpenViewWebAppForm"), [&] {
        OpenWebAppWindow<TfrmViewWebApp>(Registry(), session, appId, links,
                                         [&](const TWebAppDialogLinks &, const TWebAppItem &app) {
                                             auto *form = new TfrmViewWebApp(session);
                                             form->LoadData(app);
                                             CentreOnScreen(form);
                                             return form;
                                         });
    });
}

TfrmViewWebApp *FindViewWebAppForm(qint32 appId)
{
    return Registry().Find(appId);
}

void CloseAllViewWebAppForms()
{
    Guarded(Site("CloseAllViewWebAppForms"), [] { Registry().CloseAll(); });
}
