#pragma once
// Unit SelFontFrm: the font picker, the one-line popup above a conversation
// window's font button. Every change of a control writes SelectedFont and
// fires OnChange; the picker fires it once more when it closes.
// SetSelectedFont fires nothing.

#include "VTUI_PopupForms.h"
#include "VTUI_Utils.h"

#include <functional>

class TVTComboBox;
class TVTSpeedButton;

inline constexpr const char *SelFontFrmUnit = "SelFontFrm";

class TfrmSelFont : public TVTSkinPopupForm
{
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TfrmSelFont(QWidget *owner);

    static constexpr int MinSize = 8;
    static constexpr int MaxSize = 22;

    void SetSelectedFont(const FontSpec &font);
    const FontSpec &SelectedFont() const { return FSelectedFont; }
    void WriteToSelectedFont();
    void WillClose() override;

    TNotifyEvent OnChange;

    TVTComboBox *FontNameBox() const { return cbFontName; }
    TVTComboBox *FontColorBox() const { return cbFontColor; }
    TVTComboBox *FontSizeBox() const { return cbFontSize; }
    TVTSpeedButton *BoldButton() const { return btnFontStyle_B; }
    TVTSpeedButton *ItalicButton() const { return btnFontStyle_I; }
    TVTSpeedButton *UnderlineButton() const { return btnFontStyle_U; }

private:
    void FormCreate();
    // What every control's change does.
    void ControlChanged(const char *method);
    void DrawColor(QPainter &graphics, const QString &text, const QRect &rect) const;

    TVTComboBox *cbFontName;
    TVTComboBox *cbFontColor;
    TVTComboBox *cbFontSize;
    TVTSpeedButton *btnFontStyle_B;
    TVTSpeedButton *btnFontStyle_I;
    TVTSpeedButton *btnFontStyle_U;
    bool FUpdating = false;
    FontSpec FSelectedFont;
};
