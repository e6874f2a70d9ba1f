#include "AddrLstCardFields.h"

#include "VTCore_RosterCommon.h"
#include "VTUI_BaseForm.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Panels.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QPainter>
#include <array>

namespace
{

enum TColumn { Left, Right, Wide };

struct TFieldPlace {
    const char *Name;
    const char16_t *Label;
    QString TAddrLstCard::*Field; // null: the sex combo
    TColumn Column;
    int Y;
};

// In tab order; the description memo comes last.
const std::array<TFieldPlace, 18> Places{{
    {"edtActualName", u"姓名:", &TAddrLstCard::ActualName, Left, 37},
    {"cbSex", u"性别:", nullptr, Right, 37},
    {"edtMobile", u"手机:", &TAddrLstCard::Mobile, Left, 62},
    {"edtEmail", u"邮箱1:", &TAddrLstCard::Email, Right, 62},
    {"edtQQ", u"QQ:", &TAddrLstCard::QQ, Left, 87},
    {"edtEmail2", u"邮箱2:", &TAddrLstCard::Email2, Right, 87},
    {"edtCompanyName", u"单位:", &TAddrLstCard::CompanyName, Wide, 149},
    {"edtDepartName", u"部门:", &TAddrLstCard::DepartName, Wide, 175},
    {"edtJobTitle", u"职务:", &TAddrLstCard::JobTitle, Left, 200},
    {"edtTelephone", u"电话:", &TAddrLstCard::Telephone, Right, 200},
    {"edtFax", u"传真:", &TAddrLstCard::Fax, Left, 225},
    {"edtZipCode", u"邮编:", &TAddrLstCard::ZipCode, Right, 225},
    {"edtAddress", u"地址:", &TAddrLstCard::Address, Wide, 250},
    {"edtHomePage", u"主页:", &TAddrLstCard::HomePage, Wide, 276},
    {"edtHomeAddress", u"住宅地址:", &TAddrLstCard::HomeAddress, Wide, 302},
    {"edtHomeTelephone", u"住宅电话:", &TAddrLstCard::HomeTelephone, Left, 328},
    {"edtHomeZipCode", u"住宅邮编:", &TAddrLstCard::HomeZipCode, Right, 328},
    {"edtPersonalHomePage", u"个人主页:", &TAddrLstCard::PersonalHomePage, Wide, 353},
}};

const QString SexItems[] = {QStringLiteral(u"请选择"), QStringLiteral(u"男"),
                            QStringLiteral(u"女")};

void AddLabel(QWidget *form, const char16_t *caption, int x, int y)
{
    auto *label = new TVTLabel(form);
    label->SetCaption(QString::fromUtf16(caption));
    placeDesignChild(label, x, y + 3, 66, 20);
}

TVTPanel *CaptionPanel(QWidget *form, const char *name, const QString &caption, int y)
{
    auto *panel = new TVTPanel(form);
    panel->setObjectName(QLatin1String(name));
    placeDesignChild(panel, 8, y, 481, 25);
    panel->OnCustomPaint = [panel, caption](QObject *, QPainter &graphics, const QRect &) {
        PaintAddrLstCaption(graphics, *panel, caption);
    };
    return panel;
}

void MakeRequired(TVTEdit *edit)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(RequiredFieldColor));
    edit->setPalette(palette);
}

} // namespace

std::optional<TAddrLstRefusal>
CheckAddrLstCard(const QString &name, const QString &mobile,
                 const std::function<bool(const QString &text, bool isMobile)> &taken)
{
    const QString trimmedName = TrimText(name);
    const QString trimmedMobile = TrimText(mobile);
    if (trimmedName.isEmpty())
        return TAddrLstRefusal{QStringLiteral(u"“真实姓名”不能为空！"), false};
    if (taken && taken(trimmedName, false))
        return TAddrLstRefusal{QStringLiteral(u"姓名“%1”已存在，请重新输入！").arg(trimmedName),
                               false};
    if (trimmedMobile.isEmpty())
        return TAddrLstRefusal{QStringLiteral(u"“手机”不能为空！"), true};
    if (taken && taken(trimmedMobile, true))
        return TAddrLstRefusal{
            QStringLiteral(u"手机号码“%1”已存在，请重新输入！").arg(trimmedMobile), true};
    return std::nullopt;
}

void PaintAddrLstCaption(QPainter &graphics, const QWidget &panel, const QString &caption)
{
    graphics.setFont(panel.font());
    graphics.setPen(Qt::black);
    const QFontMetrics metrics(panel.font());
    const int textWidth = metrics.horizontalAdvance(caption);
    graphics.drawText(2, 4, textWidth + 2, metrics.height(), Qt::AlignLeft | Qt::AlignTop, caption);
    const int length = panel.width() - textWidth - 50;
    if (length > 0)
        TSkinHelper::DrawGradientFrame(graphics,
                                       QRect(textWidth + 10, panel.height() / 2, length, 1),
                                       ColorToArgb(SkinManager().CurrentTheme.Color), 80, false);
}

TAddrLstCardFields::TAddrLstCardFields(QWidget *form)
{
    pnlGroupText1 = CaptionPanel(form, "pnlGroupText1", QStringLiteral(u"基本资料"), 8);
    pnlGroupText2 = CaptionPanel(form, "pnlGroupText2", QStringLiteral(u"更多资料"), 120);
    cbSex = nullptr;
    for (const TFieldPlace &place : Places) {
        const int labelX = place.Column == Right ? 255 : 17;
        const int x = place.Column == Right ? 321 : 85;
        const int width = place.Column == Wide ? 397 : 161;
        AddLabel(form, place.Label, labelX, place.Y);
        if (!place.Field) {
            cbSex = new TVTComboBox(form);
            cbSex->setObjectName(QLatin1String(place.Name));
            placeDesignChild(cbSex, x, place.Y, width, 22);
            cbSex->SetEditMode(false);
            cbSex->SetItems(QStringList(std::begin(SexItems), std::end(SexItems)));
            cbSex->SetItemIndex(0);
            continue;
        }
        auto *edit = new TVTEdit(form);
        edit->setObjectName(QLatin1String(place.Name));
        placeDesignChild(edit, x, place.Y, width, 22);
        FEdits.emplace_back(place.Field, edit);
    }
    AddLabel(form, u"其他说明:", 17, 378);
    mmDescription = new TVTMemo(form);
    mmDescription->setObjectName(QStringLiteral("mmDescription"));
    placeDesignChild(mmDescription, 85, 378, 397, 57);
    edtActualName = Edit(&TAddrLstCard::ActualName);
    edtMobile = Edit(&TAddrLstCard::Mobile);
    MakeRequired(edtActualName);
    MakeRequired(edtMobile);
}

TVTEdit *TAddrLstCardFields::Edit(QString TAddrLstCard::*field) const
{
    for (const auto &[member, edit] : FEdits)
        if (member == field)
            return edit;
    return nullptr;
}

TAddrLstCard TAddrLstCardFields::Card() const
{
    TAddrLstCard card;
    for (const auto &[member, edit] : FEdits)
        card.*member = TrimText(edit->Text());
    card.Description = TrimText(mmDescription->Text());
    const int sex = cbSex->ItemIndex();
    card.Sex = quint8(sex >= 0 && sex <= 2 ? sex : 0);
    return card;
}

void TAddrLstCardFields::Load(const TAddrLstCard &card)
{
    for (const auto &[member, edit] : FEdits)
        edit->SetText(card.*member);
    mmDescription->SetText(card.Description);
    cbSex->SetItemIndex(card.Sex <= 2 ? card.Sex : 0);
}

bool TAddrLstCardFields::Check(TAddressListManager *list, qint32 skipItemId) const
{
    const auto refusal = CheckAddrLstCard(
        edtActualName->Text(), edtMobile->Text(), [&](const QString &text, bool isMobile) {
            if (!list)
                return false;
            return bool(isMobile ? list->FindItemByMobile(text, skipItemId)
                                 : list->FindItemByActualName(text, skipItemId));
        });
    if (!refusal)
        return true;
    Prompts().VTMessageBox(refusal->Text, mbOk, miWarning);
    TVTEdit *edit = refusal->OnMobile ? edtMobile : edtActualName;
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

void SetAddrLstFrame(TVTBaseSkinForm &form)
{
    form.SetBorderStyle(TFormBorderStyle::bsSingle);
    form.SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
}
