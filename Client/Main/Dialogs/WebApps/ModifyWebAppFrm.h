#pragma once
// Unit ModifyWebAppFrm: the add dialog's twin that edits one application.
// A new icon is sent at once (Cancel does not take it back); OK sends the
// other values only when one of them changed, and an application whose
// picture is not cached then needs a new icon first. One window per
// application id.

#include "WebAppEditForm.h"

inline constexpr const char *ModifyWebAppFrmUnit = "ModifyWebAppFrm";

class TfrmModifyWebApp : public TWebAppEditForm
{
public:
    TfrmModifyWebApp(TClientSession &session, const TWebAppDialogLinks &links,
                     QWidget *parent = nullptr);

    void LoadData(const TWebAppItem &app);
    qint32 AppId() const { return FAppId; }
    void btnOKClick() override;

protected:
    void IconChosen() override;

private:
    qint32 FAppId = 0;
    TWebAppFields FLoaded;
};

void OpenModifyWebAppForm(TClientSession &session, qint32 appId,
                          const TWebAppDialogLinks &links = {});
TfrmModifyWebApp *FindModifyWebAppForm(qint32 appId);
void CloseAllModifyWebAppForms();
