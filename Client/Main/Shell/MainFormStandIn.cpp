#include "MainFormStandIn.h"

#include "DebugOutput.h"
#include "LoginFrm.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_EventData.h"
#include "VTUI_BaseForm.h"
#include "uDialogWizard.h"

#include <QTimer>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, MainFormStandInUnit, method};
}

} // namespace

QString LoginErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral(u"不支持该客户端版本！");
    case 3:
        return QStringLiteral(u"无效登录参数！");
    case 6:
        return QStringLiteral(u"登录超时！");
    case 9:
    case 10:
        return QStringLiteral(u"帐号或密码错误！");
    case 11:
        return QStringLiteral(u"帐号已冻结！");
    case 12:
        return QStringLiteral(u"错误令牌！");
    case 13:
        return QStringLiteral(u"当前在线人数达到最大值！");
    default:
        return QStringLiteral(u"未知错误！");
    }
}

TfrmMainStandIn::TfrmMainStandIn() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DontShowOnScreen);
    const auto subscribe = [this](const char *topic, std::function<void(TBindingEvent *)> handler) {
        FBindingEvents.push_back(std::make_unique<TBindingEvent>(
            QLatin1String(topic),
            [handler = std::move(handler)](TBindingEvent *sender) {
                Guarded(Site("TfrmMainStandIn.LoginFailed"), [&] { handler(sender); });
            },
            true));
    };
    subscribe("Client:OnConnectError", [this](TBindingEvent *) { LoginFailed(ConnectErrorText); });
    subscribe("Client:OnLoginTimeOut", [this](TBindingEvent *) { LoginFailed(LoginTimeOutText); });
    subscribe("Client:OnLoginError", [this](TBindingEvent *sender) {
        LoginFailed(LoginErrorText(EventDataToInt(sender->Data)));
    });
}

TfrmMainStandIn::~TfrmMainStandIn() = default;

void TfrmMainStandIn::LoginFailed(const QString &text)
{
    FLastFailureText = text;
    DebugOutput::WriteLine(QStringLiteral("Login failed: ") + text);
    if (IDialogWizard *wizard = DialogWizard())
        wizard->OpenLoginErrorForm(text);
}

void TfrmMainStandIn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // As the main window's reveal completes: the login window goes, outside
    // the handler that showed this one.
    QTimer::singleShot(TVTBaseSkinForm::RevealDelayMs, this, [] { CloseLoginForm(); });
}
