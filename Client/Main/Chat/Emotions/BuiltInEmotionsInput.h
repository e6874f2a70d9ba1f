#pragma once
// The input of a window whose messages carry no uploaded pictures (the
// visitor chat, the multi-send window): built-in emotions only, written in
// the user's chat font.

#include "InputPickers.h"
#include "InputPictures.h"
#include "VTUI_Utils.h"

#include <functional>

class TClientSession;
class TVTRichEdit;

class TBuiltInEmotionsInput
{
public:
    // window owns the pickers; input takes the pictures and the font.
    TBuiltInEmotionsInput(TClientSession &session, QWidget &window, TVTRichEdit &input);
    ~TBuiltInEmotionsInput();
    TBuiltInEmotionsInput(const TBuiltInEmotionsInput &) = delete;
    TBuiltInEmotionsInput &operator=(const TBuiltInEmotionsInput &) = delete;

    TInputPickers &Pickers() { return FPickers; }
    const FontSpec &Font() const { return FFont; }
    void SetFont(const FontSpec &font);

    // Shows the emotion picker above button; a pick is inserted through
    // guard, the window's error site.
    void ShowEmotionPicker(const QWidget &button,
                           const std::function<void(const std::function<void()> &)> &guard);

private:
    TVTRichEdit &FInput;
    TInputPictures FPictures;
    TInputPickers FPickers;
    FontSpec FFont;
};
