#pragma once
// Unit WebAppSettingFrm: which account and password a web application's
// placeholders stand for: the user's own account and login password, the
// own account with a password of the user's, or an account and password of
// the user's. The manager keeps the choice in WebApps.xml and uploads it.
// One window per application id.

#include "DialogParts.h"
#include "WebAppDialogParts.h"

class TVTButton;
class TVTEdit;
class TVTRadioButton;

inline constexpr const char *WebAppSettingFrmUnit = "WebAppSettingFrm";

class TfrmWebAppSetting : public TDialogFrame<TVTToolForm>
{
public:
    TfrmWebAppSetting(TClientSession &session, const TWebAppDialogLinks &links,
                      QWidget *parent = nullptr);

    void LoadData(const TWebAppItem &app);
    qint32 AppId() const { return FAppId; }

    // Stands for the login password, which is never shown.
    static inline const QString PasswordFiller = QString(17, QLatin1Char('0'));

    TVTPanel *pnGroupText1;
    TVTRadioButton *btnLoginType1;
    TVTRadioButton *btnLoginType2;
    TVTRadioButton *btnLoginType3;
    TVTEdit *edtUserName;
    TVTEdit *edtPassword;
    TVTButton *btnOK;
    TVTButton *btnCancel;

    void btnLoginType1Click();
    void btnLoginType2Click();
    void btnLoginType3Click();
    void btnOKClick();
    void btnCancelClick();

private:
    TClientSession &FSession;
    TWebAppDialogLinks FLinks;
    qint32 FAppId = 0;
};

void OpenWebAppSettingForm(TClientSession &session, qint32 appId,
                           const TWebAppDialogLinks &links = {});
TfrmWebAppSetting *FindWebAppSettingForm(qint32 appId);
void CloseAllWebAppSettingForms();
