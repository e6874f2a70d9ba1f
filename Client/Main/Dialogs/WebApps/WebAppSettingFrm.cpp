#include "WebAppSettingFrm.h"

#include "ClientSession.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "WindowRegistry.h"

#include <QLabel>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, WebAppSettingFrmUnit, method};
}

TWindowRegistry<qint32, TfrmWebAppSetting> &Registry()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry = new TWindowRegistry<qint32, TfrmWebAppSetting>(WebAppSettingFrmUnit);
    return *registry;
}

TVTRadioButton *LoginType(QWidget *parent, const char *name, const QString &caption, int y)
{
    auto *button = new TVTRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, 24, y, 220, 20);
    return button;
}

TVTEdit *Field(QWidget *parent, const char *name, const QString &caption, int y, int maxLength)
{
    auto *label = Transparent(new QLabel(caption, parent));
    label->setTextFormat(Qt::PlainText);
    placeDesignChild(label, 56, y + 3, 62, 17);
    auto *edit = new TVTEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setEnabled(false);
    placeDesignChild(edit, 120, y, 218, 22);
    return edit;
}

TVTButton *Button(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *button = new TVTButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, x, 212, 70, 24);
    return button;
}

} // namespace

TfrmWebAppSetting::TfrmWebAppSetting(TClientSession &session, const TWebAppDialogLinks &links,
                                     QWidget *parent)
    : TDialogFrame(parent), FSession(session), FLinks(WebAppDialogLinks(session, links))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"应用登录设置"));
    InitFormParams();
    SetDesignClientSize(384, 243);
    pnGroupText1 =
        NewSectionPanel(this, "pnGroupText1", QStringLiteral(u"帐号与密码"), 8, 8, 369, 21);
    btnLoginType1 = LoginType(this, "btnLoginType1", QStringLiteral(u"使用当前帐号与密码"), 48);
    btnLoginType2 =
        LoginType(this, "btnLoginType2", QStringLiteral(u"使用当前帐号与自定义密码"), 71);
    btnLoginType3 = LoginType(this, "btnLoginType3", QStringLiteral(u"使用自定义帐号与密码"), 94);
    btnLoginType1->SetChecked(true);
    edtUserName = Field(this, "edtUserName", QStringLiteral(u"登录帐号:"), 130, 20);
    edtPassword = Field(this, "edtPassword", QStringLiteral(u"登录密码:"), 158, 50);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOK = Button(this, "btnOK", QStringLiteral(u"确定"), 231);
    btnCancel = Button(this, "btnCancel", QStringLiteral(u"取消"), 307);

    btnLoginType1->OnClick = [this](QObject *) { btnLoginType1Click(); };
    btnLoginType2->OnClick = [this](QObject *) { btnLoginType2Click(); };
    btnLoginType3->OnClick = [this](QObject *) { btnLoginType3Click(); };
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel->OnClick = [this](QObject *) { btnCancelClick(); };
}

void TfrmWebAppSetting::btnLoginType1Click()
{
    Guarded(Site("TfrmWebAppSetting.btnLoginType1Click"), [&] {
        edtUserName->SetText(WebAppLoginName(FSession));
        edtUserName->setEnabled(false);
        edtPassword->SetText(PasswordFiller);
        edtPassword->setEnabled(false);
    });
}

void TfrmWebAppSetting::btnLoginType2Click()
{
    Guarded(Site("TfrmWebAppSetting.btnLoginType2Click"), [&] {
        edtUserName->SetText(WebAppLoginName(FSession));
        edtUserName->setEnabled(false);
        edtPassword->clear();
        edtPassword->setEnabled(true);
    });
}

void TfrmWebAppSetting::btnLoginType3Click()
{
    Guarded(Site("TfrmWebAppSetting.btnLoginType3Click"), [&] {
        edtUserName->clear();
        edtUserName->setEnabled(true);
        edtPassword->clear();
        edtPassword->setEnabled(true);
    });
}

void TfrmWebAppSetting::LoadData(const TWebAppItem &app)
{
    FAppId = app.AppId;
    setObjectName(QStringLiteral("frmWebAppSetting_%1").arg(app.AppId));
    switch (app.LoginType) {
    case 0:
        btnLoginType1->SetChecked(true);
        btnLoginType1Click();
        break;
    case 1:
        btnLoginType2->SetChecked(true);
        btnLoginType2Click();
        break;
    case 2:
        btnLoginType3->SetChecked(true);
        btnLoginType3Click();
        break;
    default:
        break;
    }
    // The stored values win over what the button put there.
    edtUserName->SetText(app.UserName);
    edtPassword->SetText(app.Password);
}

void TfrmWebAppSetting::btnOKClick()
{
    Guarded(Site("TfrmWebAppSetting.btnOKClick"), [&] {
        const QString userName = edtUserName->Text().trimmed();
        const QString password = edtPassword->Text().trimmed();
        if (btnLoginType3->Checked() && userName.isEmpty())
            return RefuseInput(QStringLiteral(u"请输入自定义的登录帐号！"), edtUserName);
        if ((btnLoginType2->Checked() || btnLoginType3->Checked()) && password.isEmpty())
            return RefuseInput(QStringLiteral(u"请输入自定义的登录密码！"), edtPassword);
        const qint32 loginType = btnLoginType3->Checked() ? 2 : btnLoginType2->Checked() ? 1 : 0;
        if (TWebAppManager *apps = FSession.WebApps())
            apps->SaveLocalSetting(FAppId, loginType, userName, password);
        close();
    });
}

void TfrmWebAppSetting::btnCancelClick()
{
    Guarded(Site("TfrmWebAppSetting.btnCancelClick"), [&] { close(); });
}

void OpenWebAppSettingForm(TClientSession &session, qint32 appId, const TWebAppDialogLinks &links)
{
    Guarded(Site("OpenWebAppSettingForm"), [&] {
        OpenWebAppWindow<TfrmWebAppSetting>(
            Registry(), session, appId, links,
            [&](const TWebAppDialogLinks &filled, const TWebAppItem &app) {
                auto *form = new TfrmWebAppSetting(session, filled);
                form->LoadData(app);
                CentreOnScreen(form);
                return form;
            });
    });
}

TfrmWebAppSetting *FindWebAppSettingForm(qint32 appId)
{
    return Registry().Find(appId);
}

void CloseAllWebAppSettingForms()
{
    Guarded(Site("CloseAllWebAppSettingForms"), [] { Registry().CloseAll(); });
}
