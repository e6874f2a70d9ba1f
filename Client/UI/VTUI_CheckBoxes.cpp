#include "VTUI_CheckBoxes.h"

#include "VTUI_EditFrame.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WebLink.h"

#include <QAction>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_EditsUnit, method};
}

constexpr TColor DisabledTextColor = 0x808080;
constexpr int LabelMinSize = 20;
constexpr int IconTextGap = 18; // icon and the space after it

// A vertical gradient from the theme colour to the same at the idle alpha.
QLinearGradient RingGradient(const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, ThemeAccent());
    gradient.setColorAt(1, ThemeAccent(AccentIdleAlpha));
    return gradient;
}

} // namespace

TVTCheckBoxState NextCheckBoxState(TVTCheckBoxState state)
{
    return state == TVTCheckBoxState::cbChecked ? TVTCheckBoxState::cbUnchecked
                                                : TVTCheckBoxState::cbChecked;
}

// ---- Caption controls.

TVTCaptionControl::TVTCaptionControl(QWidget *parent) : TVTCustomControl(parent)
{
    FFont.Family = UIFontName;
    FFont.Size = UIFontSize;
    FFont.Color = UIFontColor;
}

void TVTCaptionControl::SetCaption(const QString &value)
{
    if (FCaption != value) {
        FCaption = value;
        TextChanged();
    }
}

void TVTCaptionControl::SetFont(const FontSpec &value)
{
    if (!(FFont == value)) {
        FFont = value;
        TextChanged();
    }
}

void TVTCaptionControl::Click()
{
    UIGuarded(Site("TVTCaptionControl.Click"), [&] {
        if (OnClick)
            OnClick(this);
    });
}

void TVTCaptionControl::mousePressEvent(QMouseEvent *event)
{
    TVTCustomControl::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FArmed = true;
}

void TVTCaptionControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click clicks again, as on the platform's
    // own buttons.
    mousePressEvent(event);
}

void TVTCaptionControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        event->button() == Qt::LeftButton && FArmed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FArmed = false;
    TVTCustomControl::mouseReleaseEvent(event);
    if (click)
        Click();
}

QString TVTCaptionControl::ShownCaption(int x) const
{
    return QFontMetrics(TSkinHelper::MakeFont(FFont))
        .elidedText(FCaption, Qt::ElideRight, std::max(width() - x, 0));
}

void TVTCaptionControl::DrawCaption(QPainter &graphics, int x, int y) const
{
    const QString shown = ShownCaption(x);
    if (isEnabled())
        TSkinHelper::DrawText(graphics, shown, FFont, x, y);
    else
        TSkinHelper::DrawText(graphics, shown, FFont.Family, FFont.Size, DisabledTextColor, 0, x,
                              y);
}

// ---- TVTCheckBox.

TVTCheckBox::TVTCheckBox(QWidget *parent) : TVTCaptionControl(parent)
{
    resize(100, 17);
}

void TVTCheckBox::SetState(TVTCheckBoxState value)
{
    if (FState != value) {
        FState = value;
        update();
    }
}

void TVTCheckBox::SetChecked(bool value)
{
    if (value != Checked())
        SetState(value ? TVTCheckBoxState::cbChecked : TVTCheckBoxState::cbUnchecked);
}

void TVTCheckBox::Click()
{
    UIGuarded(Site("TVTCheckBox.Click"), [&] {
        if (!isEnabled())
            return;
        SetState(NextCheckBoxState(FState));
        if (OnChange)
            OnChange(this);
        TVTCaptionControl::Click();
    });
}

void TVTCheckBox::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTCheckBox.CustomPaint"), [&] {
        TVTCustomControl::CustomPaint(graphics, rect);
        const int s = BoxSize, top = rect.y() + (height() - s) / 2;
        DrawCaption(graphics, rect.x() + s + 3, top);
        const QRect box(rect.x(), top, s, s);
        if (FMouseIn && isEnabled()) {
            graphics.setPen(ThemeAccent());
            graphics.setBrush(Qt::NoBrush);
            graphics.drawRect(box.adjusted(0, 0, -1, -1));
        }
        const QRect ring(box.x() + 1, box.y() + 1, box.width() - 1, box.height() - 1);
        if (FMouseIn)
            graphics.fillRect(ring, ThemeAccent(AccentHoverAlpha));
        else
            graphics.fillRect(ring, RingGradient(ring.translated(0, -1)));
        graphics.fillRect(ring.adjusted(1, 1, -1, -1), ColorToQColor(FColor));
        const bool grey = FState == TVTCheckBoxState::cbGrayed ||
                          (FState == TVTCheckBoxState::cbChecked && !isEnabled());
        if (FState == TVTCheckBoxState::cbUnchecked)
            return;
        const TBitmapPtr check = SkinManager().GetStyleImageByName(
            QStringLiteral("ControlStyle\\CheckBox\\Checked.png"));
        if (!check || check->isNull())
            return;
        const QRect target(rect.topLeft(), check->size());
        if (grey)
            TSkinHelper::DrawGrayImage(graphics, *check, target);
        else
            graphics.drawImage(target, *check);
    });
}

// ---- TVTRadioButton.

TVTRadioButton::TVTRadioButton(QWidget *parent) : TVTCaptionControl(parent)
{
    resize(100, 17);
}

void TVTRadioButton::SetChecked(bool value)
{
    UIGuarded(Site("TVTRadioButton.SetChecked"), [&] {
        if (FChecked == value)
            return;
        FChecked = value;
        if (value && parentWidget()) {
            // The class has no meta-object of its own, so findChildren would
            // take every widget of the parent for a radio button.
            const QObjectList children = parentWidget()->children();
            for (QObject *child : children) {
                auto *sibling = dynamic_cast<TVTRadioButton *>(child);
                if (!sibling || sibling == this)
                    continue;
                sibling->SetChecked(false);
                if (sibling->FAction && sibling->FAction->isCheckable())
                    sibling->FAction->setChecked(false);
            }
        }
        update();
    });
}

void TVTRadioButton::Click()
{
    UIGuarded(Site("TVTRadioButton.Click"), [&] {
        if (!isEnabled())
            return;
        SetChecked(true);
        if (OnChange)
            OnChange(this);
        TVTCaptionControl::Click();
    });
}

void TVTRadioButton::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTRadioButton.CustomPaint"), [&] {
        TVTCustomControl::CustomPaint(graphics, rect);
        const int s = CircleSize;
        DrawCaption(graphics, rect.x() + s + 3, rect.y() + (height() - s) / 2);
        graphics.save();
        graphics.setRenderHint(QPainter::Antialiasing);
        graphics.setPen(Qt::NoPen);
        const QRectF box(rect.x(), rect.y() + (rect.height() - s) / 2, s, s);
        if (FMouseIn && isEnabled()) {
            graphics.setBrush(ThemeAccent());
            graphics.drawEllipse(box);
        }
        const QRectF ring(box.x() + 1, box.y() + 1, box.width() - 2, box.height() - 2);
        if (FMouseIn)
            graphics.setBrush(ThemeAccent());
        else
            graphics.setBrush(RingGradient(ring));
        graphics.drawEllipse(ring);
        graphics.setBrush(ColorToQColor(FColor));
        graphics.drawEllipse(ring.adjusted(1, 1, -1, -1));
        if (FChecked) {
            graphics.setBrush(isEnabled() ? QColor::fromRgba(DotColor)
                                          : ColorToQColor(DisabledDotColor));
            graphics.drawEllipse(QRectF(box.x() + 5, box.y() + 5, 7, 7));
        }
        graphics.restore();
    });
}

// ---- TVTLabel.

QSize LabelAutoSize(bool emptyCaption, QSize text, bool withIcon)
{
    if (emptyCaption)
        return {LabelMinSize, LabelMinSize};
    QSize size = text;
    if (withIcon)
        size = {text.width() + IconTextGap, std::max(text.height(), int(TVTLabel::IconSize))};
    return size.expandedTo({LabelMinSize, LabelMinSize});
}

TVTLabel::TVTLabel(QWidget *parent) : TVTCaptionControl(parent)
{
    resize(50, 20);
    AdjustSize();
}

QSize TVTLabel::TextSize() const
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter graphics(&scratch);
    return {TSkinHelper::GetTextWidth(graphics, FCaption, FFont),
            TSkinHelper::GetTextHeight(graphics, FCaption, FFont)};
}

void TVTLabel::SetIcon(const QIcon &value)
{
    FIcon = value;
    AdjustSize();
    update();
}

void TVTLabel::SetAutoSize(bool value)
{
    if (FAutoSize != value) {
        FAutoSize = value;
        AdjustSize();
    }
}

void TVTLabel::TextChanged()
{
    AdjustSize();
    update();
}

void TVTLabel::AdjustSize()
{
    UIGuarded(Site("TVTLabel.CanAutoSize"), [&] {
        if (FAutoSize)
            resize(LabelAutoSize(FCaption.isEmpty(), TextSize(), !FIcon.isNull()));
    });
}

void TVTLabel::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTLabel.CustomPaint"), [&] {
        TVTCustomControl::CustomPaint(graphics, rect);
        int x = 0;
        if (!FIcon.isNull()) {
            graphics.drawPixmap((QRect(0, (height() - IconSize) / 2, IconSize, IconSize)),
                                FIcon.pixmap(IconSize, IconSize));
            x = IconTextGap;
        }
        DrawCaption(graphics, x, (height() - TextSize().height()) / 2);
    });
}

// ---- TVTLinkLabel.

TVTLinkLabel::TVTLinkLabel(QWidget *parent) : TVTLabel(parent)
{
    FFont.Color = FLinkColor;
    setCursor(Qt::PointingHandCursor);
}

void TVTLinkLabel::SetLinkColor(TColor value)
{
    if (FLinkColor != value) {
        FLinkColor = value;
        update();
    }
}

void TVTLinkLabel::SetShowUnderLine(bool value)
{
    if (FShowUnderLine != value) {
        FShowUnderLine = value;
        update();
    }
}

void TVTLinkLabel::DoMouseEnterEx()
{
    UIGuarded(Site("TVTLinkLabel.DoMouseEnterEx"), [&] {
        FSavedColor = FFont.Color;
        FFont.Color = FLinkColor;
        if (FShowUnderLine)
            FFont.Underline = true;
        update();
    });
}

void TVTLinkLabel::DoMouseLeaveEx()
{
    UIGuarded(Site("TVTLinkLabel.DoMouseLeaveEx"), [&] {
        FFont.Color = FSavedColor;
        if (FShowUnderLine)
            FFont.Underline = false;
        update();
    });
}

void TVTLinkLabel::Click()
{
    UIGuarded(Site("TVTLinkLabel.Click"), [&] {
        TVTCaptionControl::Click();
        if (FAutoOpen)
            OpenWebLink(FCaption);
    });
}
