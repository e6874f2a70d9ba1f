#pragma once
// Unit AddWebAppFrm: the dialog that defines a new web application and
// sends it, with its icon file, to the server; the catalogue changes when
// the server answers. One at a time; it keeps what was typed while open and
// starts empty when opened again after closing.

#include "WebAppEditForm.h"

inline constexpr const char *AddWebAppFrmUnit = "AddWebAppFrm";

class TfrmAddWebApp : public TWebAppEditForm
{
public:
    explicit TfrmAddWebApp(TClientSession &session, const TWebAppDialogLinks &links = {},
                           QWidget *parent = nullptr);

    void btnOKClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void OpenAddWebAppForm(TClientSession &session, const TWebAppDialogLinks &links = {});
TfrmAddWebApp *FindAddWebAppForm();
void CloseAddWebAppForm();
