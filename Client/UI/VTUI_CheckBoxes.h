#pragma once
// Unit VTUI_Edits, the small self-painted controls: check box, radio button,
// label with an optional 16 x 16 icon, and link label. They paint on the
// skinned control base with their accents in the theme colour and draw
// their captions themselves, so text from peers is never taken for rich
// text. The link label opens its caption only as a web address.

#include "VTUI_CustomControl.h"
#include "VTUI_Utils.h"

#include <QIcon>
#include <QPointer>
#include <functional>

class QAction;

using TControlNotifyEvent = std::function<void(QObject *sender)>;

enum class TVTCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The state a click leaves: checked becomes unchecked, any other checked.
TVTCheckBoxState NextCheckBoxState(TVTCheckBoxState state);

// Caption, font and the click the four controls share.
class TVTCaptionControl : public TVTCustomControl
{
public:
    explicit TVTCaptionControl(QWidget *parent = nullptr);

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    const FontSpec &Font() const { return FFont; }
    void SetFont(const FontSpec &value);

    // As a click inside the control does.
    virtual void Click();
    // The caption as drawn from x: whole when it fits the control, else cut
    // at a character boundary and ended with an ellipsis.
    QString ShownCaption(int x) const;

    TControlNotifyEvent OnClick;
    // The control's change notification (state or checked changed by a click).
    TControlNotifyEvent OnChange;

protected:
    virtual void TextChanged() { update(); }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void DoMouseEnterEx() override { update(); }
    void DoMouseLeaveEx() override { update(); }
    // The shown caption with its top-left at (x, y); grey when disabled.
    void DrawCaption(QPainter &graphics, int x, int y) const;

    QString FCaption;
    FontSpec FFont;
    bool FArmed = false;
};

class TVTCheckBox : public TVTCaptionControl
{
public:
    explicit TVTCheckBox(QWidget *parent = nullptr);

    TVTCheckBoxState State() const { return FState; }
    void SetState(TVTCheckBoxState value);
    bool Checked() const { return FState == TVTCheckBoxState::cbChecked; }
    void SetChecked(bool value);

    void Click() override;

    static constexpr int BoxSize = 15;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;

private:
    TVTCheckBoxState FState = TVTCheckBoxState::cbUnchecked;
};

class TVTRadioButton : public TVTCaptionControl
{
public:
    explicit TVTRadioButton(QWidget *parent = nullptr);

    bool Checked() const { return FChecked; }
    // Checking unchecks every radio button of the same parent (and their
    // checkable actions).
    void SetChecked(bool value);
    // A checkable action that follows the button; it is unchecked when a
    // sibling takes the check.
    QAction *Action() const { return FAction; }
    void SetAction(QAction *action) { FAction = action; }

    void Click() override;

    static constexpr int CircleSize = 17;
    static constexpr QRgb DotColor = 0xFF70A50A; // ARGB (255, 112, 165, 10)
    static constexpr TColor DisabledDotColor = 0xC0C0C0;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;

private:
    bool FChecked = false;
    QPointer<QAction> FAction;
};

// The size a label takes for a measured caption; empty captions 20 x 20.
QSize LabelAutoSize(bool emptyCaption, QSize text, bool withIcon);

class TVTLabel : public TVTCaptionControl
{
public:
    explicit TVTLabel(QWidget *parent = nullptr);

    const QIcon &Icon() const { return FIcon; }
    void SetIcon(const QIcon &value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // The caption's measured width and height in the label's font.
    QSize TextSize() const;

    static constexpr int IconSize = 16;

protected:
    void TextChanged() override;
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void AdjustSize();

    QIcon FIcon;
    bool FAutoSize = true;
};

class TVTLinkLabel : public TVTLabel
{
public:
    explicit TVTLinkLabel(QWidget *parent = nullptr);

    TColor LinkColor() const { return FLinkColor; }
    void SetLinkColor(TColor value);
    bool ShowUnderLine() const { return FShowUnderLine; }
    void SetShowUnderLine(bool value);
    bool AutoOpen() const { return FAutoOpen; }
    void SetAutoOpen(bool value) { FAutoOpen = value; }

    // OnClick, then with AutoOpen the caption as a web link.
    void Click() override;

protected:
    void DoMouseEnterEx() override;
    void DoMouseLeaveEx() override;

private:
    TColor FLinkColor = 0xC07100;
    bool FShowUnderLine = true;
    bool FAutoOpen = true;
    TColor FSavedColor = 0xC07100;
};
