#include "VTUI_InputBox.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <memory>

namespace
{

constexpr const char *Unit = "VTUI_InputBox";
constexpr QSize ButtonSize{70, 22};
constexpr int ShortValueLength = 25;

} // namespace

TInputBoxLayout InputBoxLayout(int maxLength)
{
    const int edit = maxLength > 0 && maxLength <= ShortValueLength ? 200 : 300;
    TInputBoxLayout layout;
    layout.Form = {edit + 80, 150};
    layout.Label = {20, 40};
    layout.Edit = QRect((layout.Form.width() - edit) / 2, 70, edit, EditHeight);
    const int top = layout.Form.height() - 32;
    layout.Ok = QRect(QPoint(layout.Form.width() - 155, top), ButtonSize);
    layout.Cancel = QRect(QPoint(layout.Form.width() - 80, top), ButtonSize);
    return layout;
}

TfrmInputBox::TfrmInputBox(const QString &caption, const QString &prompt,
                           const QString &defaultValue, int maxLength)
    : FLabel(new TVTLabel(this)), FEdit(new TVTEdit(this)), FOk(new TVTButton(this)),
      FCancel(new TVTButton(this))
{
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
    const TInputBoxLayout layout = InputBoxLayout(maxLength);
    resize(layout.Form);
    FLabel->move(layout.Label);
    FEdit->setGeometry(layout.Edit);
    if (maxLength > 0)
        FEdit->setMaxLength(maxLength);
    FOk->setGeometry(layout.Ok);
    FOk->SetCaption(QStringLiteral("确定"));
    FOk->OnClick = [this](QObject *) { Done(mrOk); };
    FCancel->setGeometry(layout.Cancel);
    FCancel->SetCaption(QStringLiteral("取消"));
    FCancel->OnClick = [this](QObject *) { Done(mrCancel); };
    SetDefaultButton(FOk);
    setWindowTitle(caption);
    FLabel->SetCaption(prompt);
    FEdit->SetText(defaultValue);
}

bool ShowInputBox(const QString &caption, const QString &prompt, const QString &defaultValue,
                  QString &value, int maxLength)
{
    value = defaultValue;
    return UIGuarded(
        {Unit, "ShowInputBox"},
        [&] {
            auto form = std::make_unique<TfrmInputBox>(caption, prompt, defaultValue, maxLength);
            if (form->ShowModal() != mrOk)
                return false;
            value = form->Edit()->Text();
            return true;
        },
        false);
}
