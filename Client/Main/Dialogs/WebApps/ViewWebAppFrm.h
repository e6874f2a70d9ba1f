#pragma once
// Unit ViewWebAppFrm: one web application shown read-only: its icon, name,
// address, introduction ("无" without one) and its request method over its
// form data. One window per application id.

#include "DialogParts.h"
#include "WebAppDialogParts.h"

class TVTButton;
class TVTEdit;
class TVTImageBox;
class TVTMemo;

inline constexpr const char *ViewWebAppFrmUnit = "ViewWebAppFrm";

class TfrmViewWebApp : public TDialogFrame<TVTToolForm>
{
public:
    explicit TfrmViewWebApp(TClientSession &session, QWidget *parent = nullptr);

    void LoadData(const TWebAppItem &app);
    qint32 AppId() const { return FAppId; }

    TVTImageBox *imgboxWebApp;
    TVTEdit *edtWebAppName;
    TVTEdit *edtWebAppURL;
    TVTPanel *pnlGroupText1;
    TVTMemo *mmIntroduction;
    TVTPanel *pnlGroupText2;
    TVTMemo *mmPostData;
    TVTButton *btnClose;

private:
    TClientSession &FSession;
    qint32 FAppId = 0;
};

void OpenViewWebAppForm(TClientSession &session, qint32 appId,
                        const TWebAppDialogLinks &links = {});
TfrmViewWebApp *FindViewWebAppForm(qint32 appId);
void CloseAllViewWebAppForms();
