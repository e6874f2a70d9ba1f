#pragma once
// The layout and checks the add and edit dialogs of a web application
// share (AddWebAppFrm, ModifyWebAppFrm): name, category, introduction, icon,
// address, method, form data, browser, window size, shortcut and the
// open-after-login choice.

#include "DialogParts.h"
#include "WebAppDialogParts.h"

class QLabel;
class TClientSession;
class TVTButton;
class TVTCheckBox;
class TVTComboBox;
class TVTEdit;
class TVTImageBox;
class TVTMemo;
class TVTRadioButton;

// What the controls hold, as the manager takes it: texts trimmed, sizes as
// numbers (0 for a text that is none).
struct TWebAppFields {
    QString Name;
    QString Category;
    QString Introduction;
    QString Url;
    qint16 Method = 0; // 1: POST
    QString PostData;
    qint16 Popup = 0;
    qint16 ClientWebBrowser = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    qint16 ShortCut = 0;

    bool operator==(const TWebAppFields &) const = default;
};

// The record's values as the dialogs show them.
TWebAppFields WebAppFieldsOf(const TWebAppItem &app);
// Delphi's StrToIntDef(text, 0).
qint32 NumberOrZero(const QString &text);

class TWebAppEditForm : public TDialogFrame<TVTToolForm>
{
public:
    TWebAppEditForm(TClientSession &session, const TWebAppDialogLinks &links, const char *unit,
                    QWidget *parent = nullptr);

    TVTEdit *edtAppName;
    TVTEdit *edtCategory;
    TVTMemo *mmIntroduction;
    TVTImageBox *imgboxAppImage;
    TVTButton *btnLoadAppImage;
    TVTMemo *mmAppUrl;
    TVTRadioButton *btnGET;
    TVTRadioButton *btnPOST;
    TVTMemo *mmPostData;
    TVTComboBox *cbClientWebBrowser;
    TVTEdit *edtWebBrowserWidth;
    TVTEdit *edtWebBrowserHeight;
    TVTComboBox *cbShortCut;
    TVTCheckBox *chkPopup;
    TVTButton *btnOK;
    TVTButton *btnCancel;

    // The chosen icon file (or, editing, the cached picture).
    QString AppImageFile;

    TWebAppFields Fields() const;
    void ShowFields(const TWebAppFields &fields);
    // The icon box shows file, when it is one.
    void ShowIcon(const QString &file);

    // "更改图标": the user picks an icon file.
    void btnLoadAppImageClick();
    virtual void btnOKClick() = 0;
    void btnCancelClick();

protected:
    // The required name, category, address and icon, in that order: the
    // first one missing is told and focused; false then.
    bool CheckFields();
    // After a new icon file was chosen.
    virtual void IconChosen() {}
    TErrorSite Site(const char *method) const;

    TClientSession &FSession;
    TWebAppDialogLinks FLinks;

private:
    QLabel *Caption(const QString &text, int x, int y);
    const char *FUnit;
};
