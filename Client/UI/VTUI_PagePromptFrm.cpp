#include "VTUI_PagePromptFrm.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QStringList>
#include <memory>

namespace
{

constexpr const char *Unit = "VTUI_PagePromptFrm";
constexpr QSize Client{260, 103};

} // namespace

int PagePromptEntry(const QString &text, int page)
{
    bool number = false;
    const int typed = text.trimmed().toInt(&number, 10);
    return number ? typed : page;
}

TfrmPagePrompt::TfrmPagePrompt(QWidget *owner)
    : FOwner(owner), FTitle(new TVTLabel(this)), FPageBox(new TVTComboBox(this)),
      FOk(new TVTButton(this)), FCancel(new TVTButton(this))
{
    setObjectName(QStringLiteral("frmPagePrompt"));
    setWindowTitle(QStringLiteral(u"页面跳转"));
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
    SetDesignClientSize(Client.width(), Client.height());

    FTitle->setObjectName(QStringLiteral("lblTitle"));
    FTitle->SetCaption(QStringLiteral(u"请选择一个跳转页面:"));
    placeDesignChild(FTitle, 27, 27, 120, 18);
    FPageBox->setObjectName(QStringLiteral("cbPage"));
    FPageBox->SetEditMode(true);
    FPageBox->Edit()->setMaxLength(MaxEntryLength);
    placeDesignChild(FPageBox, 151, 24, 81, 22);
    FOk->setObjectName(QStringLiteral("btnOK"));
    FOk->SetCaption(QStringLiteral(u"确定"));
    FOk->OnClick = [this](QObject *) {
        UIGuarded({Unit, "TfrmPagePrompt.btnOKClick"}, [&] { Accept(); });
        Done(mrOk);
    };
    placeDesignChild(FOk, 106, 73, 70, 22);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->SetCaption(QStringLiteral(u"取消"));
    FCancel->OnClick = [this](QObject *) { Done(mrCancel); };
    SetDefaultButton(FOk);
    placeDesignChild(FCancel, 182, 73, 70, 22);
    // The scripted driver and the keyboard type into the box.
    setFocusProxy(FPageBox->Edit());
}

void TfrmPagePrompt::Prepare()
{
    if (!FFilled) {
        QStringList numbers;
        for (int page = 1; page <= PageCount; ++page)
            numbers.append(QString::number(page));
        FPageBox->SetItems(numbers);
        FFilled = true;
    }
    FPageBox->SetText(QString::number(Page));
    FPageBox->Edit()->selectAll();
}

void TfrmPagePrompt::Accept()
{
    Page = PagePromptEntry(FPageBox->Text(), Page);
}

void TfrmPagePrompt::showEvent(QShowEvent *event)
{
    TVTModalToolForm::showEvent(event);
    UIGuarded({Unit, "TfrmPagePrompt.FormShow"}, [&] {
        Prepare();
        if (QWidget *owner = FOwner ? FOwner->window() : nullptr; owner && owner->isVisible()) {
            QRect place(QPoint(), size());
            place.moveCenter(owner->frameGeometry().center());
            move(place.topLeft());
        }
        FPageBox->Edit()->setFocus(Qt::OtherFocusReason);
        FPageBox->Edit()->selectAll();
    });
}

bool ShowPagePrompt(QWidget *owner, int &page, int pageCount)
{
    return UIGuarded(
        {Unit, "ShowPagePrompt"},
        [&] {
            auto form = std::make_unique<TfrmPagePrompt>(owner);
            form->Page = page;
            form->PageCount = pageCount;
            if (form->ShowModal() != mrOk)
                return false;
            page = form->Page;
            return true;
        },
        false);
}
