#include "VTUI_Btns.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_SysButtons.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <array>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_BtnsUnit, method};
}

constexpr int CornerSize = 8;
// Disabled captions: grey 128.
constexpr TColor DisabledTextColor = 0x808080;

TButtonLook Plain(TBtnPicture picture)
{
    return {picture, TBtnPicture::None, 0};
}

// Normal, with Hover faded over it while the fade runs.
TButtonLook Resting(const TButtonState &state)
{
    TButtonLook look = Plain(TBtnPicture::Normal);
    if (state.ShadeRunning) {
        look.Overlay = TBtnPicture::Hover;
        look.OverlayOpacity = FadeOpacity(state.Shade);
    }
    return look;
}

QString StylePath(const QString &kind, const QString &style, const char *file)
{
    return QStringLiteral("ControlStyle\\%1\\%2\\%3").arg(kind, style, QLatin1String(file));
}

} // namespace

TButtonLook ChooseButtonLook(const TButtonState &state, bool drawDisabled)
{
    if (!state.Enabled)
        return Plain(drawDisabled ? TBtnPicture::Disabled : TBtnPicture::None);
    if ((state.HoldDown && state.Down) || state.MouseDown)
        return Plain(TBtnPicture::Down);
    if (state.MouseIn)
        return Plain(TBtnPicture::Hover);
    if (state.Focused)
        return Plain(TBtnPicture::Focused);
    return Resting(state);
}

TDropDownLook ChooseDropDownLook(const TButtonState &state, bool mouseInLeft, bool mouseInArrow)
{
    using P = TBtnPicture;
    // Disabled shows the style's Disabled picture on both parts.
    if (!state.Enabled)
        return {Plain(P::Disabled), Plain(P::Disabled)};
    if (state.HoldDown && state.Down)
        return {Plain(P::Down), Plain(P::Down)};
    if (state.MouseDown && mouseInLeft)
        return {Plain(P::Down), Plain(P::HoverNormal)};
    if (state.MouseDown && mouseInArrow)
        return {Plain(P::HoverNormal), Plain(P::Down)};
    if (state.MouseIn && mouseInLeft)
        return {Plain(P::Hover), Plain(P::HoverNormal)};
    if (state.MouseIn && mouseInArrow)
        return {Plain(P::HoverNormal), Plain(P::Hover)};
    if (state.Focused)
        return {Plain(P::Focused), Plain(P::Focused)};
    return {Resting(state), Resting(state)};
}

// ---- TVTBaseButton.

TVTBaseButton::TVTBaseButton(QWidget *parent)
    : TVTShadeCustomControl(parent), FFontColor(UIFontColor)
{
    UIGuarded(Site("TVTBaseButton.Create"), [&] {
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        SetTabStop(false);
        resize(70, 22);
    });
}

void TVTBaseButton::SetStyleName(const QString &value)
{
    UIGuarded(Site("TVTBaseButton.SetStyleName"), [&] {
        if (FStyleName == value)
            return;
        FStyleName = value;
        LoadResources();
        update();
    });
}

void TVTBaseButton::SetHoldDown(bool value)
{
    if (FHoldDown == value)
        return;
    FHoldDown = value;
    update();
}

void TVTBaseButton::SetDown(bool value)
{
    if (FDown == value)
        return;
    FDown = value;
    update();
}

void TVTBaseButton::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    update();
}

void TVTBaseButton::SetFontColor(TColor value)
{
    if (FFontColor == value)
        return;
    FFontColor = value;
    update();
}

void TVTBaseButton::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void TVTBaseButton::Click()
{
    UIGuarded(Site("TVTBaseButton.Click"), [&] {
        CheckHoldDown();
        if (OnClick)
            OnClick(this);
    });
}

void TVTBaseButton::CheckHoldDown()
{
    UIGuarded(Site("TVTBaseButton.CheckHoldDown"), [&] { SetDown(FHoldDown ? !FDown : false); });
}

TButtonState TVTBaseButton::State() const
{
    TButtonState state;
    state.Enabled = isEnabled();
    state.HoldDown = FHoldDown;
    state.Down = FDown;
    state.MouseDown = FMouseDown;
    state.MouseIn = FMouseIn;
    state.Focused = hasFocus();
    state.ShadeRunning = FShadeTimerActive;
    state.Shade = FShade;
    return state;
}

void TVTBaseButton::mousePressEvent(QMouseEvent *event)
{
    TVTShadeCustomControl::mousePressEvent(event);
    UIGuarded(Site("TVTBaseButton.MouseDown"), [&] {
        FClicks.Pressed(event->button());
        if (OnMouseDown)
            OnMouseDown(this, event->button(), event->position().toPoint());
    });
}

// The second press of a double click: the double click, then the press,
// but no click on its release.
void TVTBaseButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    UIGuarded(Site("TVTBaseButton.DblClick"), [&] {
        FClicks.DoubleClicked(event->button());
        if (event->button() == Qt::LeftButton && OnDblClick)
            OnDblClick(this);
    });
    TVTShadeCustomControl::mousePressEvent(event);
    UIGuarded(Site("TVTBaseButton.MouseDown"), [&] {
        if (OnMouseDown)
            OnMouseDown(this, event->button(), event->position().toPoint());
    });
}

// The click first, then the mouse-up handling.
void TVTBaseButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A click may run a modal loop (a file chooser) in which the button's
    // window is closed and freed.
    const QPointer<TVTBaseButton> alive(this);
    if (FClicks.Released(event->button(), rect().contains(pos)))
        Click();
    if (!alive)
        return;
    TVTShadeCustomControl::mouseReleaseEvent(event);
    UIGuarded(Site("TVTBaseButton.MouseUp"), [&] {
        if (OnMouseUp)
            OnMouseUp(this, event->button(), pos);
    });
}

void TVTBaseButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && hasFocus() && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Click();
        return;
    }
    TVTShadeCustomControl::keyPressEvent(event);
}

void TVTBaseButton::focusInEvent(QFocusEvent *event)
{
    TVTShadeCustomControl::focusInEvent(event);
    update();
}

void TVTBaseButton::focusOutEvent(QFocusEvent *event)
{
    TVTShadeCustomControl::focusOutEvent(event);
    update();
}

void TVTBaseButton::DrawIcon(QPainter &graphics, const QIcon &icon, int x, int y, int width,
                             int height)
{
    if (icon.isNull())
        return;
    const QSize size(width, height);
    graphics.drawPixmap(QRect(QPoint(x, y), size), icon.pixmap(size));
}

// ---- TVTButton.

TVTButton::TVTButton(QWidget *parent) : TVTBaseButton(parent)
{
    UIGuarded(Site("TVTButton.Create"), [&] {
        SetTabStop(true);
        TVTButton::LoadResources();
    });
}

void TVTButton::SetFlushLeft(bool value)
{
    if (FFlushLeft == value)
        return;
    FFlushLeft = value;
    update();
}

void TVTButton::SetOnCustomPaint(TCustomPaintEvent handler)
{
    FOnCustomPaint = std::move(handler);
    update();
}

void TVTButton::LoadPictures(const QString &kind)
{
    FNormalImage = TStylePicture(StylePath(kind, FStyleName, "Normal.png"));
    FHoverImage = TStylePicture(StylePath(kind, FStyleName, "Hover.png"));
    FDownImage = TStylePicture(StylePath(kind, FStyleName, "Down.png"));
    FDisabledImage = TStylePicture(StylePath(kind, FStyleName, "Disabled.png"));
    FFocusedImage = TStylePicture(StylePath(kind, FStyleName, "Focused.png"));
}

void TVTButton::LoadResources()
{
    UIGuarded(Site("TVTButton.LoadResources"), [&] { LoadPictures(QStringLiteral("Button")); });
}

TBitmapPtr TVTButton::Picture(TBtnPicture which) const
{
    switch (which) {
    case TBtnPicture::Normal:
        return FNormalImage.Get();
    case TBtnPicture::Hover:
        return FHoverImage.Get();
    case TBtnPicture::Down:
        return FDownImage.Get();
    case TBtnPicture::Disabled:
        return FDisabledImage.Get();
    case TBtnPicture::Focused:
        return FFocusedImage.Get();
    default:
        return nullptr;
    }
}

void TVTButton::DoMouseLeaveEx()
{
    TVTBaseButton::DoMouseLeaveEx();
    StartShadeTimer(10);
}

void TVTButton::DrawButton(QPainter &graphics, const TBitmapPtr &picture, qreal opacity,
                           const QRect &rect)
{
    UIGuarded(Site("TVTButton.DrawButton"), [&] {
        if (!picture)
            return;
        TImageAttributes attributes;
        attributes.Opacity = opacity;
        TSkinHelper::DrawBackground(graphics, *picture, QRect(QPoint(0, 0), rect.size()),
                                    attributes, CornerSize);
    });
}

void TVTButton::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTButton.CustomPaint"), [&] {
        const TButtonLook look = Look();
        DrawButton(graphics, Picture(look.Picture), 1.0, rect);
        if (look.Overlay != TBtnPicture::None)
            DrawButton(graphics, Picture(look.Overlay), look.OverlayOpacity, rect);
        if (FOnCustomPaint)
            FOnCustomPaint(this, graphics, rect);
        else
            DrawIconCaption(graphics, rect);
    });
}

int TVTBaseButton::TextWidth(QPainter &graphics) const
{
    return TSkinHelper::GetTextWidth(graphics, FCaption, font());
}

int TVTBaseButton::TextHeight(QPainter &graphics) const
{
    return TSkinHelper::GetTextHeight(graphics, FCaption, font());
}

void TVTBaseButton::DrawCaption(QPainter &graphics, int x, int y, const QRect &rect)
{
    if (FCaption.isEmpty())
        return;
    const int right = rect.x() + rect.width() - 4;
    const int bottom = rect.y() + rect.height() - 2;
    if (isEnabled()) {
        TSkinHelper::DrawRectText(graphics, FCaption, FontSpec::FromQFont(font(), FFontColor), x, y,
                                  right, bottom);
    } else {
        const FontSpec fontSpec = FontSpec::FromQFont(font(), DisabledTextColor);
        TSkinHelper::DrawRectText(graphics, FCaption, fontSpec.Family, fontSpec.Size,
                                  DisabledTextColor, 0, x, y, right, bottom);
    }
}

void TVTButton::DrawIconCaption(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTButton.DrawIconCaption"), [&] {
        const int pressed = FMouseDown ? 1 : 0;
        const int x =
            (FFlushLeft ? rect.x() + 2 : (rect.width() - TextWidth(graphics)) / 2) + pressed;
        const int y = (rect.height() - TextHeight(graphics)) / 2 + pressed;
        DrawCaption(graphics, x, y, rect);
    });
}

// ---- TVTBitBtn.

TVTBitBtn::TVTBitBtn(QWidget *parent) : TVTButton(parent)
{
    UIGuarded(Site("TVTBitBtn.Create"), [&] { TVTBitBtn::LoadResources(); });
}

void TVTBitBtn::SetIcon(const QIcon &value)
{
    FIcon = value;
    update();
}

void TVTBitBtn::SetIconWidth(int value)
{
    if (FIconWidth == value)
        return;
    FIconWidth = value;
    update();
}

void TVTBitBtn::SetIconHeight(int value)
{
    if (FIconHeight == value)
        return;
    FIconHeight = value;
    update();
}

void TVTBitBtn::SetSpaceWithIconAndText(int value)
{
    if (FSpaceWithIconAndText == value)
        return;
    FSpaceWithIconAndText = value;
    update();
}

// The Button pictures, then the BitBtn ones over them (a name the style
// lacks leaves its field empty).
void TVTBitBtn::LoadResources()
{
    UIGuarded(Site("TVTBitBtn.LoadResources"), [&] {
        TVTButton::LoadResources();
        LoadPictures(QStringLiteral("BitBtn"));
    });
}

void TVTBitBtn::DrawIconCaption(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTBitBtn.DrawIconCaption"), [&] {
        if (FIcon.isNull()) {
            TVTButton::DrawIconCaption(graphics, rect);
            return;
        }
        const int pressed = FMouseDown ? 1 : 0;
        const int textWidth = TextWidth(graphics);
        int x = (FFlushLeft ? rect.x() + 2
                            : (rect.width() - textWidth - FIconWidth - FSpaceWithIconAndText) / 2) +
                pressed;
        DrawIcon(graphics, FIcon, x, (rect.height() - FIconHeight) / 2 + pressed);
        x += FIconWidth + FSpaceWithIconAndText;
        DrawCaption(graphics, x, (rect.height() - TextHeight(graphics)) / 2 + pressed, rect);
    });
}

// ---- TVTSpeedButton.

TVTSpeedButton::TVTSpeedButton(QWidget *parent) : TVTBitBtn(parent)
{
    UIGuarded(Site("TVTSpeedButton.Create"), [&] {
        FDrawDisabled = false;
        SetTabStop(false);
        resize(22, 22);
        TVTSpeedButton::LoadResources();
    });
}

void TVTSpeedButton::SetDisabledIcon(const QIcon &value)
{
    FDisabledIcon = value;
    update();
}

void TVTSpeedButton::SetShowCaption(bool value)
{
    if (FShowCaption == value)
        return;
    FShowCaption = value;
    update();
}

void TVTSpeedButton::LoadResources()
{
    UIGuarded(Site("TVTSpeedButton.LoadResources"), [&] {
        TVTBitBtn::LoadResources();
        LoadPictures(QStringLiteral("SpeedButton"));
    });
}

void TVTSpeedButton::DrawIconCaption(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTSpeedButton.DrawIconCaption"), [&] {
        const int pressed = FMouseDown ? 1 : 0;
        const QIcon &icon = isEnabled() ? FIcon : FDisabledIcon;
        // Layout follows Icon; the disabled look swaps in DisabledIcon.
        const bool hasIcon = !FIcon.isNull();
        if (FShowCaption && !FCaption.isEmpty()) {
            const int textWidth = TextWidth(graphics);
            const int textHeight = TextHeight(graphics);
            if (!hasIcon) {
                DrawCaption(graphics, (rect.width() - textWidth) / 2 + pressed,
                            (rect.height() - textHeight) / 2 + pressed, rect);
                return;
            }
            const int y = (rect.height() - FIconHeight - textHeight - 2) / 2;
            DrawIcon(graphics, icon, (rect.width() - FIconWidth) / 2 + pressed, y + pressed);
            DrawCaption(graphics, (rect.width() - textWidth) / 2 + pressed,
                        y + FIconHeight + 2 + pressed, rect);
        } else if (hasIcon) {
            DrawIcon(graphics, icon, (rect.width() - FIconWidth) / 2 + pressed,
                     (rect.height() - FIconHeight) / 2 + pressed);
        }
    });
}

// ---- TVTDropDownButton.

TVTDropDownButton::TVTDropDownButton(QWidget *parent) : TVTBaseButton(parent)
{
    UIGuarded(Site("TVTDropDownButton.Create"), [&] {
        resize(35, 22);
        // Which part the pointer is over matters before any button is down.
        setMouseTracking(true);
        TVTDropDownButton::LoadResources();
    });
}

void TVTDropDownButton::SetIcon(const QIcon &value)
{
    FIcon = value;
    update();
}

void TVTDropDownButton::SetDisabledIcon(const QIcon &value)
{
    FDisabledIcon = value;
    update();
}

void TVTDropDownButton::SetIconWidth(int value)
{
    if (FIconWidth == value)
        return;
    FIconWidth = value;
    update();
}

void TVTDropDownButton::SetIconHeight(int value)
{
    if (FIconHeight == value)
        return;
    FIconHeight = value;
    update();
}

void TVTDropDownButton::SetOnCustomPaint(TCustomPaintEvent handler)
{
    FOnCustomPaint = std::move(handler);
    update();
}

void TVTDropDownButton::SetShowArrow(bool value)
{
    if (FShowArrow == value)
        return;
    FShowArrow = value;
    update();
}

bool TVTDropDownButton::IsMouseInLeft(const QPoint &pos) const
{
    return QRect(0, 0, width() - ArrowWidth(), height()).contains(pos);
}

void TVTDropDownButton::LoadResources()
{
    UIGuarded(Site("TVTDropDownButton.LoadResources"), [&] {
        const QString kind = QStringLiteral("DropDownButton");
        const auto fetch = [&](const char *file) {
            return TStylePicture(StylePath(kind, FStyleName, file));
        };
        FNormalImage = fetch("Normal.png");
        FHoverNormalImage = fetch("HoverNormal.png");
        FHoverImage = fetch("Hover.png");
        FDownImage = fetch("Down.png");
        FDisabledImage = fetch("Disabled.png");
        FFocusedImage = fetch("Focused.png");
        FArrowImage = fetch("Arrow.png");
    });
}

TBitmapPtr TVTDropDownButton::Picture(TBtnPicture which) const
{
    switch (which) {
    case TBtnPicture::Normal:
        return FNormalImage.Get();
    case TBtnPicture::HoverNormal:
        return FHoverNormalImage.Get();
    case TBtnPicture::Hover:
        return FHoverImage.Get();
    case TBtnPicture::Down:
        return FDownImage.Get();
    case TBtnPicture::Disabled:
        return FDisabledImage.Get();
    case TBtnPicture::Focused:
        return FFocusedImage.Get();
    case TBtnPicture::Arrow:
        return FArrowImage.Get();
    default:
        return nullptr;
    }
}

// A click on the arrow part never changes Down.
void TVTDropDownButton::CheckHoldDown()
{
    if (FMouseInLeft)
        TVTBaseButton::CheckHoldDown();
}

void TVTDropDownButton::TrackPointer(const QPoint &pos)
{
    const bool left = IsMouseInLeft(pos);
    if (left == FMouseInLeft && left != FMouseInArrow)
        return;
    FMouseInLeft = left;
    FMouseInArrow = !left;
    update();
}

void TVTDropDownButton::enterEvent(QEnterEvent *event)
{
    UIGuarded(Site("TVTDropDownButton.CMMouseEnter"),
              [&] { TrackPointer(event->position().toPoint()); });
    TVTBaseButton::enterEvent(event);
}

void TVTDropDownButton::mouseMoveEvent(QMouseEvent *event)
{
    TVTBaseButton::mouseMoveEvent(event);
    UIGuarded(Site("TVTDropDownButton.WMMouseMove"),
              [&] { TrackPointer(event->position().toPoint()); });
}

void TVTDropDownButton::DoMouseLeaveEx()
{
    TVTBaseButton::DoMouseLeaveEx();
    FMouseInLeft = false;
    FMouseInArrow = false;
    StartShadeTimer(10);
}

void TVTDropDownButton::DrawButton(QPainter &graphics, const TBitmapPtr &left, qreal opacity,
                                   const QRect &rect, const TBitmapPtr &right)
{
    UIGuarded(Site("TVTDropDownButton.DrawButton"), [&] {
        if (!left)
            return;
        const int c = CornerSize;
        // Without an arrow the main part's own picture gives the right edge.
        const int a = FShowArrow ? FArrowWidth : c;
        const TBitmapPtr &tail = FShowArrow ? right : left;
        const int W = rect.width(), H = rect.height();
        // Rows: top c, middle, bottom c (source and target).
        const auto rows = [c](int height) {
            return std::array<std::pair<int, int>, 3>{
                {{0, c}, {c, height - 2 * c}, {height - c, c}}};
        };
        const auto sourceRows = [&](const QImage &image) { return rows(image.height()); };
        const auto targetRows = rows(H);
        const auto piece = [&](const QImage &image, int sx, int sw, int tx, int tw) {
            const auto from = sourceRows(image);
            for (int i = 0; i < 3; ++i) {
                const QRect source(sx, from[i].first, sw, from[i].second);
                const QRect target(tx, targetRows[i].first, tw, targetRows[i].second);
                if (!source.isEmpty() && !target.isEmpty())
                    graphics.drawImage(QRectF(target), image, QRectF(source));
            }
        };
        const qreal before = graphics.opacity();
        graphics.setOpacity(before * opacity);
        const QImage &l = *left;
        piece(l, 0, c, 0, c);
        piece(l, c, l.width() - a - c, c, W - a - c);
        if (tail)
            piece(*tail, tail->width() - a, a, W - a, a);
        graphics.setOpacity(before);
    });
}

void TVTDropDownButton::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTDropDownButton.CustomPaint"), [&] {
        const TDropDownLook look = Look();
        const int W = rect.width(), H = rect.height();
        DrawButton(graphics, Picture(look.Left.Picture), 1.0, rect, Picture(look.Right.Picture));
        if (look.Left.Overlay != TBtnPicture::None)
            DrawButton(graphics, Picture(look.Left.Overlay), look.Left.OverlayOpacity, rect,
                       Picture(look.Right.Overlay));
        const bool pressedLeft = FMouseDown && FMouseInLeft;
        const bool pressedArrow = FMouseDown && FMouseInArrow;
        const TBitmapPtr arrowImage = FShowArrow ? FArrowImage.Get() : nullptr;
        if (arrowImage) {
            const QImage &arrow = *arrowImage;
            graphics.drawImage(QPoint((FArrowWidth - arrow.width()) / 2 + W - FArrowWidth - 1,
                                      (H - arrow.height()) / 2 + (pressedArrow ? 1 : 0)),
                               arrow);
        }
        if (FOnCustomPaint) {
            FOnCustomPaint(this, graphics, rect);
            return;
        }
        const int pressed = pressedLeft ? 1 : 0;
        const int textWidth = TextWidth(graphics);
        const int textY = (H - TextHeight(graphics)) / 2 + pressed;
        if (FIcon.isNull()) {
            DrawCaption(graphics, (W - ArrowWidth() - textWidth) / 2 + pressed, textY, rect);
            return;
        }
        const int x = (W - ArrowWidth() - FIconWidth - textWidth) / 2 + pressed;
        DrawIcon(graphics, isEnabled() ? FIcon : FDisabledIcon, x, (H - FIconHeight) / 2 + pressed,
                 FIconWidth, FIconHeight);
        DrawCaption(graphics, x + FIconWidth - (pressedLeft ? 0 : 1), textY, rect);
    });
}
