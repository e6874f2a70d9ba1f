#include "SelFontFrm.h"

#include "ChatFontColors.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPointer>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, SelFontFrmUnit, method};
}

QIcon PackageIcon(const QString &name)
{
    QIcon icon;
    ResourceManager().GetImageByName(name, icon);
    return icon;
}

// Selects the item equal to text; nothing when there is none.
void SelectItem(TVTComboBox *box, const QString &text)
{
    const qsizetype index = box->Items().indexOf(text);
    if (index >= 0)
        box->SetItemIndex(int(index));
}

} // namespace

TfrmSelFont::TfrmSelFont(QWidget *owner)
    : TVTSkinPopupForm(owner), cbFontName(new TVTComboBox(this)),
      cbFontColor(new TVTComboBox(this)), cbFontSize(new TVTComboBox(this)),
      btnFontStyle_B(new TVTSpeedButton(this)), btnFontStyle_I(new TVTSpeedButton(this)),
      btnFontStyle_U(new TVTSpeedButton(this))
{
    setObjectName(QStringLiteral("frmSelFont"));
    resize(375, 39);
    FormCreate();
}

void TfrmSelFont::FormCreate()
{
    FUpdating = true;
    Guarded(Site("TfrmSelFont.FormCreate"), [&] {
        cbFontName->setGeometry(8, 8, 121, 22);
        cbFontColor->setGeometry(134, 8, 78, 22);
        cbFontSize->setGeometry(217, 8, 66, 22);
        const struct {
            TVTSpeedButton *Button;
            int Left;
            const char *Icon;
            const char *Method;
        } styles[] = {
            {btnFontStyle_B, 289, "FontStyle_B", "TfrmSelFont.btnFontStyle_BClick"},
            {btnFontStyle_I, 317, "FontStyle_I", "TfrmSelFont.btnFontStyle_IClick"},
            {btnFontStyle_U, 345, "FontStyle_U", "TfrmSelFont.btnFontStyle_UClick"},
        };
        for (const auto &style : styles) {
            style.Button->setGeometry(style.Left, 8, 24, 22);
            style.Button->SetHoldDown(true);
            style.Button->SetIcon(PackageIcon(
                QStringLiteral("BaseChatForm\\FontStyleButton\\%1.ico").arg(style.Icon)));
            style.Button->OnClick = [this, method = style.Method](QObject *) {
                ControlChanged(method);
            };
        }
        for (TVTComboBox *box : {cbFontName, cbFontColor, cbFontSize}) {
            box->SetStyleName(QStringLiteral("0"));
            box->SetEditMode(false);
        }
        cbFontName->OnChange = [this](QObject *) {
            ControlChanged("TfrmSelFont.cbFontNameChange");
        };
        cbFontColor->OnChange = [this](QObject *) {
            ControlChanged("TfrmSelFont.cbFontColorChange");
        };
        cbFontSize->OnChange = [this](QObject *) {
            ControlChanged("TfrmSelFont.cbFontSizeChange");
        };

        QStringList families;
        for (const QString &family : QFontDatabase::families())
            families.prepend(family);
        cbFontName->SetItems(families);
        SelectItem(cbFontName, UIFontName);
        QStringList sizes;
        for (int size = MinSize; size <= MaxSize; ++size)
            sizes.append(QString::number(size));
        cbFontSize->SetItems(sizes);
        SelectItem(cbFontSize, QString::number(UIFontSize));
        QStringList colors;
        for (TColor color : ChatFontColors::Table())
            colors.append(ChatFontColors::ColorToString(color));
        cbFontColor->SetItems(colors);
        cbFontColor->OnCustomDrawItem = [this](QWidget *, QPainter &graphics, TZone *zone,
                                               const QRect &rect) {
            Guarded(Site("TfrmSelFont.cbFontColorCustomDrawItem"),
                    [&] { DrawColor(graphics, zone->ZoneName(), rect); });
        };
        cbFontColor->OnCustomDrawText = [this](QObject *, QPainter &graphics, const QRect &rect) {
            Guarded(Site("TfrmSelFont.cbFontColorCustomDrawText"),
                    [&] { DrawColor(graphics, cbFontColor->Text(), rect); });
        };
        FUpdating = false;
    });
}

void TfrmSelFont::DrawColor(QPainter &graphics, const QString &text, const QRect &rect) const
{
    TColor color = clBlack;
    if (text.isEmpty() || !ChatFontColors::StringToColor(text, color))
        return;
    graphics.fillRect(QRect(rect.x() + 2, rect.y() + 2, rect.width() - 5, rect.height() - 5),
                      ColorToQColor(color));
}

void TfrmSelFont::SetSelectedFont(const FontSpec &font)
{
    FUpdating = true;
    Guarded(Site("TfrmSelFont.SetSelectedFont"), [&] {
        FSelectedFont = font;
        cbFontName->SetText(font.Family);
        cbFontSize->SetText(QString::number(font.Size));
        cbFontColor->SetText(ChatFontColors::ColorToString(font.Color));
        if (font.Bold)
            btnFontStyle_B->SetDown(true);
        if (font.Italic)
            btnFontStyle_I->SetDown(true);
        if (font.Underline)
            btnFontStyle_U->SetDown(true);
    });
    FUpdating = false;
}

void TfrmSelFont::WriteToSelectedFont()
{
    Guarded(Site("TfrmSelFont.WriteToSelectedFont"), [&] {
        FSelectedFont.Family = cbFontName->Text();
        bool ok = false;
        const int size = cbFontSize->Text().trimmed().toInt(&ok);
        // A size that is no number stops here, the family already written.
        if (!ok)
            return;
        FSelectedFont.Size = size;
        TColor color = FSelectedFont.Color;
        if (!ChatFontColors::StringToColor(cbFontColor->Text(), color))
            return;
        FSelectedFont.Color = color;
        FSelectedFont.Bold = btnFontStyle_B->Down();
        FSelectedFont.Italic = btnFontStyle_I->Down();
        FSelectedFont.Underline = btnFontStyle_U->Down();
        FSelectedFont.Strikeout = false;
    });
}

void TfrmSelFont::ControlChanged(const char *method)
{
    Guarded(TErrorSite{MainPackage, SelFontFrmUnit, method}, [&] {
        if (FUpdating)
            return;
        WriteToSelectedFont();
        if (OnChange)
            OnChange(this);
    });
}

void TfrmSelFont::WillClose()
{
    Guarded(Site("TfrmSelFont.WillClose"), [&] {
        TVTSkinPopupForm::WillClose();
        WriteToSelectedFont();
        if (OnChange)
            OnChange(this);
    });
}
