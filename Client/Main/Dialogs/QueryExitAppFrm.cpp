#include "QueryExitAppFrm.h"

#include "ClientSession.h"
#include "DialogParts.h"
#include "ShellButton.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_DesignLayout.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace
{

TfrmQueryExitApp *gQueryExitApp = nullptr;

TErrorSite Site(const char *method)
{
    return {MainPackage, QueryExitAppFrmUnit, method};
}

} // namespace

TfrmQueryExitApp::TfrmQueryExitApp(TClientSession &session, TQueryExitAppHost host, QWidget *parent)
    : TDialogFrame(parent), FSession(session), FHost(std::move(host))
{
    setWindowTitle(QStringLiteral(u"退出"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    // This class's frame and buttons first: the design size and the
    // children's places depend on them.
    InitFormParams();
    SetDesignClientSize(384, 136);

    chkDontAskMeNextTime = Transparent(new QCheckBox(QStringLiteral(u"下次不再提示"), this));
    placeDesignChild(chkDontAskMeNextTime, 17, 103, 112, 17);
    VTLabel1 = Transparent(new QLabel(QStringLiteral(u"当主面板关闭时:"), this));
    VTLabel1->setTextFormat(Qt::PlainText);
    placeDesignChild(VTLabel1, 17, 19, 104, 17);
    rbtnMinAppWhenCloseMainWnd =
        Transparent(new QRadioButton(QStringLiteral(u"最小化到系统通知区域，不退出程序"), this));
    placeDesignChild(rbtnMinAppWhenCloseMainWnd, 64, 45, 249, 17);
    rbtnExitAppWhenCloseMainWnd = Transparent(new QRadioButton(QStringLiteral(u"退出程序"), this));
    placeDesignChild(rbtnExitAppWhenCloseMainWnd, 64, 68, 97, 17);
    rbtnMinAppWhenCloseMainWnd->setChecked(true);
    btnOK = new TShellButton(QStringLiteral(u"确定"), this);
    placeDesignChild(btnOK, 214, 100, 75, 25);
    btnCancel = new TShellButton(QStringLiteral(u"取消"), this);
    placeDesignChild(btnCancel, 297, 100, 75, 25);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { btnOKClick(); });
    SetDefaultButton(btnOK);
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { btnCancelClick(); });
    EnableTopMost();
}

void TfrmQueryExitApp::LoadFromOptions()
{
    Guarded(Site("TfrmQueryExitApp.LoadFromOptions"), [&] {
        const TSystemConfig *config = FSession.SystemConfig();
        const bool exitApp = config && config->GeneralOptions.ExitAppWhenCloseMainWnd;
        rbtnMinAppWhenCloseMainWnd->setChecked(!exitApp);
        rbtnExitAppWhenCloseMainWnd->setChecked(exitApp);
    });
}

void TfrmQueryExitApp::btnOKClick()
{
    Guarded(Site("TfrmQueryExitApp.btnOKClick"), [&] {
        const bool exitApp = rbtnExitAppWhenCloseMainWnd->isChecked();
        if (TSystemConfig *config = FSession.SystemConfig()) {
            TGeneralOptions &options = config->GeneralOptions;
            options.QueryWhenCloseMainWnd = !chkDontAskMeNextTime->isChecked();
            options.ExitAppWhenCloseMainWnd = exitApp;
            config->SaveData();
        }
        if (exitApp) {
            if (FHost.ClearLoginData)
                FHost.ClearLoginData(true);
            if (FHost.Terminate)
                FHost.Terminate();
            return;
        }
        if (FHost.HideMainForm)
            FHost.HideMainForm();
        hide();
    });
}

void TfrmQueryExitApp::btnCancelClick()
{
    Guarded(Site("TfrmQueryExitApp.btnCancelClick"), [&] { hide(); });
}

void ShowQueryExitAppForm(TClientSession &session, const TQueryExitAppHost &host)
{
    Guarded(Site("ShowQueryExitAppForm"), [&] {
        if (!gQueryExitApp) {
            gQueryExitApp = new TfrmQueryExitApp(session, host);
            gQueryExitApp->LoadFromOptions();
            CentreOnScreen(gQueryExitApp);
        }
        BringWindowForward(gQueryExitApp);
    });
}

TfrmQueryExitApp *QueryExitAppForm()
{
    return gQueryExitApp;
}

void FreeQueryExitAppForm()
{
    Guarded(Site("FreeQueryExitAppForm"), [&] { delete std::exchange(gQueryExitApp, nullptr); });
}
