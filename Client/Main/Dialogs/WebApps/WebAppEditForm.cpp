#include "WebAppEditForm.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"

#include <QFileInfo>
#include <QLabel>

namespace
{

const QString NameMissing = QStringLiteral(u"应用名称不能为空！");
const QString CategoryMissing = QStringLiteral(u"应用分类不能为空！");
const QString UrlMissing = QStringLiteral(u"应用地址不能为空！");
const QString IconMissing = QStringLiteral(u"应用图标不能为空！");

template <typename W> W *Named(W *widget, const char *name, int x, int y, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    placeDesignChild(widget, x, y, width, height);
    return widget;
}

TVTButton *Button(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *button = Named(new TVTButton(parent), name, x, y, 70, 24);
    button->SetCaption(caption);
    return button;
}

TVTComboBox *Choices(QWidget *parent, const char *name, const QStringList &items, int x, int y)
{
    auto *combo = Named(new TVTComboBox(parent), name, x, y, 160, 22);
    combo->SetEditMode(false);
    combo->SetItems(items);
    combo->SetItemIndex(0);
    return combo;
}

template <typename C>
C *Captioned(QWidget *parent, const char *name, const QString &caption, int x, int y, int width)
{
    auto *control = Named(new C(parent), name, x, y, width, 20);
    control->SetCaption(caption);
    return control;
}

} // namespace

TWebAppFields WebAppFieldsOf(const TWebAppItem &app)
{
    return {app.AppName,
            app.Category,
            app.Introduction,
            app.AppUrl,
            qint16(app.Method ? 1 : 0),
            app.PostData,
            qint16(app.Popup == 1 ? 1 : 0),
            app.ClientWebBrowser,
            app.WebBrowserWidth,
            app.WebBrowserHeight,
            app.ShortCut};
}

qint32 NumberOrZero(const QString &text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

TWebAppEditForm::TWebAppEditForm(TClientSession &session, const TWebAppDialogLinks &links,
                                 const char *unit, QWidget *parent)
    : TDialogFrame(parent), FSession(session), FLinks(links), FUnit(unit)
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    SetDesignClientSize(480, 412);

    Caption(QStringLiteral(u"应用名称:"), 14, 21);
    edtAppName = Named(new TVTEdit(this), "edtAppName", 79, 18, 274, 22);
    Caption(QStringLiteral(u"应用分类:"), 14, 49);
    edtCategory = Named(new TVTEdit(this), "edtCategory", 79, 46, 274, 22);
    Caption(QStringLiteral(u"应用介绍:"), 14, 77);
    mmIntroduction = Named(new TVTMemo(this), "mmIntroduction", 79, 74, 274, 60);
    imgboxAppImage = Named(new TVTImageBox(this), "imgboxAppImage", 375, 18, 80, 80);
    btnLoadAppImage = Button(this, "btnLoadAppImage", QStringLiteral(u"更改图标"), 380, 104);
    Caption(QStringLiteral(u"应用地址:"), 14, 143);
    mmAppUrl = Named(new TVTMemo(this), "mmAppUrl", 79, 140, 394, 60);
    Caption(QStringLiteral(u"请求方式:"), 14, 209);
    btnGET = Captioned<TVTRadioButton>(this, "btnGET", QStringLiteral("GET"), 79, 208, 70);
    btnPOST = Captioned<TVTRadioButton>(this, "btnPOST", QStringLiteral("POST"), 160, 208, 70);
    btnGET->SetChecked(true);
    Caption(QStringLiteral(u"POST参数:"), 14, 234);
    mmPostData = Named(new TVTMemo(this), "mmPostData", 79, 231, 394, 60);
    Caption(QStringLiteral(u"浏览器:"), 14, 300);
    cbClientWebBrowser = Choices(this, "cbClientWebBrowser",
                                 {QStringLiteral(u"系统默认"), QStringLiteral(u"客户端嵌入"),
                                  QStringLiteral(u"客户端嵌入(弹出:系统默认)")},
                                 79, 297);
    Caption(QStringLiteral(u"宽:"), 262, 300);
    edtWebBrowserWidth = Named(new TVTEdit(this), "edtWebBrowserWidth", 289, 297, 73, 22);
    Caption(QStringLiteral(u"高:"), 372, 300);
    edtWebBrowserHeight = Named(new TVTEdit(this), "edtWebBrowserHeight", 399, 297, 73, 22);
    edtWebBrowserWidth->SetText(QStringLiteral("0"));
    edtWebBrowserHeight->SetText(QStringLiteral("0"));
    Caption(QStringLiteral(u"快捷方式:"), 14, 328);
    cbShortCut = Choices(
        this, "cbShortCut",
        {QStringLiteral(u"应用列表"), QStringLiteral(u"用户信息栏"), QStringLiteral(u"快速启动栏")},
        79, 325);
    cbShortCut->setEnabled(false);
    chkPopup =
        Captioned<TVTCheckBox>(this, "chkPopup", QStringLiteral(u"登录后自动弹出"), 262, 330, 130);
    btnOK = Button(this, "btnOK", QStringLiteral(u"确定"), 326, 382);
    btnCancel = Button(this, "btnCancel", QStringLiteral(u"取消"), 402, 382);

    btnLoadAppImage->OnClick = [this](QObject *) { btnLoadAppImageClick(); };
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel->OnClick = [this](QObject *) { btnCancelClick(); };
}

QLabel *TWebAppEditForm::Caption(const QString &text, int x, int y)
{
    auto *label = Transparent(new QLabel(text, this));
    label->setTextFormat(Qt::PlainText);
    placeDesignChild(label, x, y, 64, 17);
    return label;
}

TErrorSite TWebAppEditForm::Site(const char *method) const
{
    return {MainPackage, FUnit, method};
}

TWebAppFields TWebAppEditForm::Fields() const
{
    return {edtAppName->Text().trimmed(),
            edtCategory->Text().trimmed(),
            mmIntroduction->Text().trimmed(),
            mmAppUrl->Text().trimmed(),
            qint16(btnPOST->Checked() ? 1 : 0),
            mmPostData->Text().trimmed(),
            qint16(chkPopup->Checked() ? 1 : 0),
            qint16(cbClientWebBrowser->ItemIndex()),
            NumberOrZero(edtWebBrowserWidth->Text()),
            NumberOrZero(edtWebBrowserHeight->Text()),
            qint16(cbShortCut->ItemIndex())};
}

void TWebAppEditForm::ShowFields(const TWebAppFields &fields)
{
    edtAppName->SetText(fields.Name);
    edtCategory->SetText(fields.Category);
    mmIntroduction->SetText(fields.Introduction);
    mmAppUrl->SetText(fields.Url);
    (fields.Method ? btnPOST : btnGET)->SetChecked(true);
    mmPostData->SetText(fields.PostData);
    cbClientWebBrowser->SetItemIndex(fields.ClientWebBrowser);
    edtWebBrowserWidth->SetText(QString::number(fields.Width));
    edtWebBrowserHeight->SetText(QString::number(fields.Height));
    cbShortCut->SetItemIndex(fields.ShortCut);
    chkPopup->SetChecked(fields.Popup == 1);
}

void TWebAppEditForm::ShowIcon(const QString &file)
{
    if (QFileInfo(file).isFile())
        imgboxAppImage->LoadFromFile(file);
}

bool TWebAppEditForm::CheckFields()
{
    const TWebAppFields fields = Fields();
    if (fields.Name.isEmpty())
        return RefuseInput(NameMissing, edtAppName), false;
    if (fields.Category.isEmpty())
        return RefuseInput(CategoryMissing, edtCategory), false;
    if (fields.Url.isEmpty())
        return RefuseInput(UrlMissing, mmAppUrl), false;
    if (!QFileInfo(AppImageFile).isFile())
        return RefuseInput(IconMissing, nullptr), false;
    return true;
}

void TWebAppEditForm::btnLoadAppImageClick()
{
    Guarded(Site("btnLoadAppImageClick"), [&] {
        const QString file = FLinks.ChooseIcon ? FLinks.ChooseIcon(this) : QString();
        if (file.isEmpty())
            return;
        AppImageFile = file;
        ShowIcon(file);
        IconChosen();
    });
}

void TWebAppEditForm::btnCancelClick()
{
    Guarded(Site("btnCancelClick"), [&] { close(); });
}
