// The actions of the system, user and tray menus.
#include "MainDM.h"

#include "ClientSession.h"
#include "MainDM_Menus.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_PopupMenu.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QCoreApplication>

#define VT_DM_BIND(name)                                                                           \
    Bind("ac" #name, "TdmMain.OnActionExecute_" #name, &TdmMain::OnActionExecute_##name)

void TdmMain::BindUserActions()
{
    VT_DM_BIND(HomePage);
    VT_DM_BIND(BBS);
    VT_DM_BIND(BugReport);
    VT_DM_BIND(SoftUpdate);
    VT_DM_BIND(About);
    VT_DM_BIND(StatusOnline);
    VT_DM_BIND(StatusLeave);
    VT_DM_BIND(StatusBusy);
    VT_DM_BIND(StatusQuiet);
    VT_DM_BIND(StatusHide);
    VT_DM_BIND(StatusOffline);
    VT_DM_BIND(OpenMainForm);
    VT_DM_BIND(ClosingVolume);
    VT_DM_BIND(UserProfile);
    VT_DM_BIND(Config);
    VT_DM_BIND(ChangePassword);
    VT_DM_BIND(UserRoot);
    VT_DM_BIND(Logout);
    VT_DM_BIND(ExitApp);
}

void TdmMain::OnActionExecute_HomePage()
{
    Desktop().OpenUrl(::HomePageURL);
}

void TdmMain::OnActionExecute_BBS()
{
    Desktop().OpenUrl(::BBSURL);
}

void TdmMain::OnActionExecute_BugReport()
{
    Desktop().OpenUrl(::BugReportURL);
}

void TdmMain::OnActionExecute_SoftUpdate()
{
    Desktop().StartProgram(UpdaterFileName);
}

void TdmMain::OnActionExecute_About()
{
    Wizard().OpenAboutForm();
}

void TdmMain::ChangeStatus(quint8 status)
{
    if (TCurrentUser *own = Session().CurrentUser())
        own->ChangeLoginStatus(status);
}

void TdmMain::OnActionExecute_OpenMainForm()
{
    if (MainForm.Logined && MainForm.Logined()) {
        if (MainForm.ShowMainForm)
            MainForm.ShowMainForm();
    } else if (MainForm.OpenLoginForm) {
        MainForm.OpenLoginForm(QRect(), false);
    }
}

void TdmMain::OnActionExecute_ClosingVolume()
{
    TSystemConfig *config = Session().SystemConfig();
    if (!config)
        return;
    config->SoundOptions.Enable = !config->SoundOptions.Enable;
    config->SaveData();
    if (MainForm.MakeTrayIconHint)
        MainForm.MakeTrayIconHint();
}

void TdmMain::OnActionExecute_UserProfile()
{
    Wizard().OpenUserProfileForm(QString());
}

void TdmMain::OnActionExecute_Config()
{
    Wizard().OpenConfigForm(QString());
}

void TdmMain::OnActionExecute_ChangePassword()
{
    if (::ChangePasswordOnWeb)
        Desktop().OpenUrl(::ChangePasswordURL);
    else
        Wizard().OpenChangePasswordForm();
}

void TdmMain::OnActionExecute_UserRoot()
{
    if (const TCurrentUser *own = Session().CurrentUser())
        Desktop().OpenFolder(own->GetUserRoot());
}

void TdmMain::OnActionExecute_Logout()
{
    if (MainForm.ClearLoginData)
        MainForm.ClearLoginData(false);
    Menu(QStringLiteral("ppmTrayIcon"))->UseCustomColor = true;
    if (MainForm.OpenLoginForm)
        MainForm.OpenLoginForm(MainForm.Bounds ? MainForm.Bounds() : QRect(), false);
}

void TdmMain::OnActionExecute_ExitApp()
{
    if (MainForm.ClearLoginData)
        MainForm.ClearLoginData(true);
    if (MainForm.Terminate)
        MainForm.Terminate();
    else
        QCoreApplication::quit();
}
