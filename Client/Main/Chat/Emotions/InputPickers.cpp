#include "InputPickers.h"

#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, "InputPickers", method};
}

} // namespace

QPoint PickerPosition(const QWidget &button, QSize picker)
{
    const QPoint topLeft = button.mapToGlobal(QPoint(0, 0));
    return QPoint(topLeft.x(), topLeft.y() - picker.height());
}

TInputPickers::TInputPickers(TClientSession &session, QWidget *window, QWidget *input)
    : FSession(session), FWindow(window), FInput(input)
{
}

TInputPickers::~TInputPickers()
{
    delete FEmotion.data();
    delete FFont.data();
}

void TInputPickers::Place(QWidget &picker, const QWidget &button)
{
    picker.move(PickerPosition(button, picker.size()));
    QObject::connect(&picker, &QObject::destroyed, FWindow,
                     [this] { Guarded(Site("TInputPickers.PickerGone"), [&] { PickerGone(); }); });
    picker.show();
}

void TInputPickers::PickerGone()
{
    if (FWindow && FInput && FWindow->isActiveWindow())
        FInput->setFocus();
}

TfrmSelEmotion *TInputPickers::ShowEmotionPicker(const QWidget &button,
                                                 std::function<void(TfrmSelEmotion &)> onChange)
{
    return Guarded(Site("TInputPickers.ShowEmotionPicker"), [&]() -> TfrmSelEmotion * {
        delete FEmotion.data();
        FEmotion = new TfrmSelEmotion(FSession, FWindow);
        FEmotion->OnChange = [onChange = std::move(onChange)](QObject *sender) {
            if (onChange)
                onChange(*static_cast<TfrmSelEmotion *>(sender));
        };
        Place(*FEmotion, button);
        return FEmotion;
    });
}

TfrmSelFont *TInputPickers::ShowFontPicker(const QWidget &button, const FontSpec &current,
                                           std::function<void(TfrmSelFont &)> onChange)
{
    return Guarded(Site("TInputPickers.ShowFontPicker"), [&]() -> TfrmSelFont * {
        delete FFont.data();
        FFont = new TfrmSelFont(FWindow);
        FFont->SetSelectedFont(current);
        FFont->OnChange = [onChange = std::move(onChange)](QObject *sender) {
            if (onChange)
                onChange(*static_cast<TfrmSelFont *>(sender));
        };
        Place(*FFont, button);
        return FFont;
    });
}

bool StoreChatFont(TClientSession &session, QObject *window, const FontSpec &font)
{
    return Guarded(Site("StoreChatFont"), [&] {
        const QString text = FontToString(font, true);
        TSystemConfig *config = session.SystemConfig();
        const QString stored = config ? config->ChatOptions.FontString : DefaultChatFontString();
        if (text == stored)
            return false;
        // The session's chat options are where every window reads it.
        if (config) {
            config->ChatOptions.FontString = text;
            config->SaveData();
        }
        emit session.ChatFontChanged(window);
        return true;
    });
}
