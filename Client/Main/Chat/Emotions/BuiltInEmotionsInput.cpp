#include "BuiltInEmotionsInput.h"

#include "ClientSession.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Color.h"
#include "VTUI_RichEdit.h"

TBuiltInEmotionsInput::TBuiltInEmotionsInput(TClientSession &session, QWidget &window,
                                             TVTRichEdit &input)
    : FInput(input), FPictures(nullptr), FPickers(session, &window, &input)
{
    FPictures.Attach(input);
    FontSpec font;
    if (const TSystemConfig *config = session.SystemConfig())
        StringToFont(config->ChatOptions.FontString, font, true);
    SetFont(font);
}

TBuiltInEmotionsInput::~TBuiltInEmotionsInput() = default;

void TBuiltInEmotionsInput::SetFont(const FontSpec &font)
{
    FFont = font;
    FInput.setFont(FFont.ToPointFont());
    FInput.setTextColor(ColorToQColor(FFont.Color));
}

void TBuiltInEmotionsInput::ShowEmotionPicker(
    const QWidget &button, const std::function<void(const std::function<void()> &)> &guard)
{
    FPickers.ShowEmotionPicker(button, [this, guard](TfrmSelEmotion &picker) {
        guard([&] {
            // Pictures of the user's own have no code the receiver could show.
            if (picker.SelectedIndex >= 0 && quint32(picker.SelectedIndex) < FirstPictureId)
                FInput.InsertImage(picker.SelectedFile, quint32(picker.SelectedIndex));
        });
    });
}
