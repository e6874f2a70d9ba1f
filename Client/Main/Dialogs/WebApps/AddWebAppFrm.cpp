#include "AddWebAppFrm.h"

#include "ClientSession.h"
#include "VTUI_Images.h"

#include <QMouseEvent>

namespace
{

TSingleWindow<TfrmAddWebApp> &Window()
{
    static TSingleWindow<TfrmAddWebApp> window(AddWebAppFrmUnit);
    return window;
}

} // namespace

TfrmAddWebApp::TfrmAddWebApp(TClientSession &session, const TWebAppDialogLinks &links,
                             QWidget *parent)
    : TWebAppEditForm(session, WebAppDialogLinks(session, links), AddWebAppFrmUnit, parent)
{
    setObjectName(QStringLiteral("frmAddWebApp"));
    setWindowTitle(QStringLiteral(u"添加应用"));
    // A click on the icon chooses one too.
    imgboxAppImage->installEventFilter(this);
}

bool TfrmAddWebApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgboxAppImage && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        btnLoadAppImageClick();
        return true;
    }
    return TWebAppEditForm::eventFilter(watched, event);
}

void TfrmAddWebApp::btnOKClick()
{
    Guarded(Site("TfrmAddWebApp.btnOKClick"), [&] {
        if (!CheckFields())
            return;
        const TWebAppFields f = Fields();
        if (TWebAppManager *apps = FSession.WebApps())
            apps->AddWebApp(f.Name, f.Category, f.Introduction, AppImageFile, f.Url, f.Method,
                            f.PostData, f.Popup, f.ClientWebBrowser, f.Width, f.Height, f.ShortCut);
        close();
    });
}

void OpenAddWebAppForm(TClientSession &session, const TWebAppDialogLinks &links)
{
    Guarded({MainPackage, AddWebAppFrmUnit, "OpenAddWebAppForm"},
            [&] { Window().Open([&] { return new TfrmAddWebApp(session, links); }); });
}

TfrmAddWebApp *FindAddWebAppForm()
{
    return Window().Find();
}

void CloseAddWebAppForm()
{
    Guarded({MainPackage, AddWebAppFrmUnit, "CloseAddWebAppForm"}, [&] { Window().Close(); });
}
