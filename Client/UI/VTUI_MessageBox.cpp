#include "VTUI_MessageBox.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Images.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QPainter>
#include <memory>

namespace
{

constexpr const char *Unit = "VTUI_MessageBox";

constexpr QSize ButtonSize{70, 22};

const char *const OkCaption = "确定";
const char *const CancelCaption = "取消";
const char *const YesCaption = "是";
const char *const NoCaption = "否";

std::vector<QString> Captions(int buttons)
{
    switch (buttons) {
    case mbOk:
        return {QString::fromUtf8(OkCaption)};
    case mbOkCancel:
        return {QString::fromUtf8(OkCaption), QString::fromUtf8(CancelCaption)};
    case mbYesNo:
        return {QString::fromUtf8(YesCaption), QString::fromUtf8(NoCaption)};
    default:
        return {};
    }
}

int RunBox(const QString &text, const TColor *color, int buttons, int icon, const char *extra)
{
    return UIGuarded(
        {Unit, "VTMessageBox", extra},
        [&] {
            auto form = std::make_unique<TfrmMessageBox>(text, buttons, icon);
            if (color)
                form->SetColor(*color);
            return form->ShowModal();
        },
        int(mrNone));
}

} // namespace

TMessageBoxLayout MessageBoxLayout(QSize text, int buttons, int icon, int titleHeight)
{
    TMessageBoxLayout layout;
    int width = text.width() < 200 ? 280 : text.width() + 80;
    if (icon != miNone)
        width += 40;
    const int height = text.height() < 60 ? 150 : text.height() + 90;
    layout.Client = {width, height};
    layout.IconVisible = icon != miNone;
    layout.Icon = QRect(40, titleHeight + 30, 40, 40);
    layout.Label = QPoint(86, titleHeight + 40);
    const int top = height - 32;
    const std::size_t count = MessageBoxResults(buttons).size();
    if (count == 1)
        layout.Buttons = {QRect(QPoint(width - 80, top), ButtonSize)};
    else if (count == 2)
        layout.Buttons = {QRect(QPoint(width - 155, top), ButtonSize),
                          QRect(QPoint(width - 80, top), ButtonSize)};
    return layout;
}

namespace
{
// What a script names each button by.
QString ButtonName(int result)
{
    switch (result) {
    case mrOk:
        return QStringLiteral("btnOK");
    case mrCancel:
        return QStringLiteral("btnCancel");
    case mrYes:
        return QStringLiteral("btnYes");
    default:
        return QStringLiteral("btnNo");
    }
}
} // namespace

std::vector<int> MessageBoxResults(int buttons)
{
    switch (buttons) {
    case mbOk:
        return {mrOk};
    case mbOkCancel:
        return {mrOk, mrCancel};
    case mbYesNo:
        return {mrYes, mrNo};
    default:
        return {};
    }
}

QImage MessageBoxPicture(int icon)
{
    const char *name = nullptr;
    switch (icon) {
    case miWarning:
        name = "Warning";
        break;
    case miOk:
        name = "OK";
        break;
    case miQuestion:
        name = "Question";
        break;
    default:
        return {};
    }
    return QImage(QStringLiteral(":/ui/MessageBox/%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TfrmMessageBox::TfrmMessageBox(const QString &text, int buttons, int icon)
    : FButtonSet(buttons), FIcon(icon), FText(text), FLabel(new TVTLabel(this)),
      FImageBox(new TVTImageBox(this))
{
    UIGuarded({Unit, "TfrmMessageBox.FormCreate"}, [&] {
        SetBorderStyle(TFormBorderStyle::bsSingle);
        SetBorderIcons(TBorderIcon::biSystemMenu);
        setWindowTitle(QApplication::applicationDisplayName());
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
    });
    Init();
}

void TfrmMessageBox::Init()
{
    UIGuarded({Unit, "TfrmMessageBox.Init"}, [&] {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter measure(&scratch);
        const QSize text(TSkinHelper::GetTextWidth(measure, FText, font()),
                         TSkinHelper::GetTextHeight(measure, FText, font()));
        measure.end();
        FLayout = MessageBoxLayout(text, FButtonSet, FIcon, Frame().TitleHeight);
        resize(FLayout.Client);

        FImageBox->SetShowFrame(false);
        FImageBox->SetWhiteBackground(false);
        FImageBox->setGeometry(FLayout.Icon);
        FImageBox->setVisible(FLayout.IconVisible);
        if (FLayout.IconVisible) {
            const QImage picture = MessageBoxPicture(FIcon);
            if (!picture.isNull())
                FImageBox->LoadFromGPImage(picture, false);
        }

        FLabel->move(FLayout.Label);
        FLabel->SetCaption(FText);

        const std::vector<QString> captions = Captions(FButtonSet);
        const std::vector<int> results = MessageBoxResults(FButtonSet);
        for (std::size_t i = 0; i < FLayout.Buttons.size(); ++i) {
            auto *button = new TVTButton(this);
            button->setObjectName(ButtonName(results[i]));
            button->setGeometry(FLayout.Buttons[i]);
            button->SetCaption(captions[i]);
            const int result = results[i];
            button->OnClick = [this, result](QObject *) { Done(result); };
            FButtons.push_back(button);
        }
        // Enter gives the first answer; a box without buttons closes only as
        // its close button closes it.
        if (!FButtons.empty())
            SetDefaultButton(FButtons.front());
    });
}

int VTMessageBox(const QString &text, int buttons, int icon)
{
    return RunBox(text, nullptr, buttons, icon, "1");
}

int VTMessageBox(const QString &text, TColor color, int buttons, int icon)
{
    return RunBox(text, &color, buttons, icon, "2");
}
