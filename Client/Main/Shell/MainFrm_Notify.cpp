// The main window's answers to the engine's notifications. For now the login
// results: a failure's text goes to the login error box, a success fills the
// user area. Reconnection, the tray's flashing and the lists' refreshes
// follow here.
#include "MainFrm.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_EventData.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Btns.h"
#include "uDialogWizard.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

} // namespace

void TfrmMain::InstallBindingEvents()
{
    const auto subscribe = [this](const char *topic, const char *method,
                                  std::function<void(TBindingEvent *)> handler) {
        FBindingEvents.push_back(std::make_unique<TBindingEvent>(
            QLatin1String(topic),
            [method, handler = std::move(handler)](TBindingEvent *sender) {
                Guarded(Site(method), [&] { handler(sender); });
            },
            true));
    };
    subscribe("Client:OnConnectError", "TfrmMain.OnClient_ConnectErrorExecute",
              [this](TBindingEvent *) { LoginFailed(ConnectErrorText); });
    subscribe("Client:OnLoginTimeOut", "TfrmMain.OnClient_LoginTimeOutExecute",
              [this](TBindingEvent *) { LoginFailed(LoginTimeOutText); });
    subscribe("Client:OnLoginError", "TfrmMain.OnClient_LoginErrorExecute",
              [this](TBindingEvent *sender) {
                  LoginFailed(LoginErrorText(EventDataToInt(sender->Data)));
              });
    subscribe("Client:OnLoginSuccess", "TfrmMain.OnClient_LoginSuccessExecute",
              [this](TBindingEvent *) { OnLoginSuccess(); });
    subscribe("Client:OnChangeSignature", "TfrmMain.OnClient_ChangeSignatureExecute",
              [this](TBindingEvent *) {
                  if (TVelotalkClient *engine = VelotalkClient())
                      UpdateSignCaption(engine->CurrentUser().Signature);
              });
}

void TfrmMain::UnInstallBindingEvents()
{
    FBindingEvents.clear();
}

void TfrmMain::LoginFailed(const QString &text)
{
    FLastLoginFailureText = text;
    DebugOutput::WriteLine(QStringLiteral("Login failed: ") + text);
    if (IDialogWizard *wizard = DialogWizard())
        wizard->OpenLoginErrorForm(text);
}

void TfrmMain::OnLoginSuccess()
{
    Guarded(Site("TfrmMain.OnLoginSuccess"), [&] {
        TVelotalkClient *engine = VelotalkClient();
        if (!engine)
            return;
        FLogined = true;
        FShowMailBox = false;
        const TCurrentUser &user = engine->CurrentUser();
        btnUser->SetCaption(user.GetShowName(false));
        UpdateSignCaption(user.Signature);
        ChangeBaseTextColor();
        UpdateBtnUser(user.LoginStatus);
        UpdateImgBoxFace(true);
        AlignTopRightButtons();
        MakeTrayIconHint();
    });
}
