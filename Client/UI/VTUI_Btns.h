#pragma once
// Unit VTUI_Btns, the skinned buttons: the push button with a caption, the
// bit button (an icon left of the caption), the speed button (a small tool
// button: icon, optional caption under it, no focus) and the drop-down
// button (a main part and an arrow part on the right). Each draws the
// picture of its state from the style's "ControlStyle\<kind>\<StyleName>\"
// folder as a nine-grid with 8-pixel corners, then its icon and caption;
// leaving the button fades its hover picture out.
//
// Which picture a state shows is a pure function (ChooseButtonLook,
// ChooseDropDownLook) so the whole table can be checked without a screen.

#include "VTUI_ButtonClick.h"
#include "VTUI_CustomControl.h"
#include "VTUI_Resource.h"
#include "VTUI_StylePicture.h"

#include <QIcon>
#include <QString>
#include <functional>

inline constexpr const char *VTUI_BtnsUnit = "VTUI_Btns";

// The pictures of a button's style folder.
enum class TBtnPicture { None, Normal, HoverNormal, Hover, Down, Disabled, Focused, Arrow };

// What the picture choice looks at.
struct TButtonState {
    bool Enabled = true;
    bool HoldDown = false;
    bool Down = false;
    bool MouseDown = false;
    bool MouseIn = false;
    bool Focused = false;
    bool ShadeRunning = false;
    int Shade = 0;
};

// A button face: the picture, and the one faded over it while the hover
// fade runs (Overlay None otherwise).
struct TButtonLook {
    TBtnPicture Picture = TBtnPicture::None;
    TBtnPicture Overlay = TBtnPicture::None;
    qreal OverlayOpacity = 0;
    friend bool operator==(const TButtonLook &, const TButtonLook &) = default;
};

// Push, bit and speed buttons. A disabled button shows Disabled when
// drawDisabled, else nothing.
TButtonLook ChooseButtonLook(const TButtonState &state, bool drawDisabled);

// The drop-down button: one look for the main part, one for the arrow part.
struct TDropDownLook {
    TButtonLook Left;
    TButtonLook Right;
    friend bool operator==(const TDropDownLook &, const TDropDownLook &) = default;
};
TDropDownLook ChooseDropDownLook(const TButtonState &state, bool mouseInLeft, bool mouseInArrow);

// ---- Base: style name, hold-down and the click.

class TVTBaseButton : public TVTShadeCustomControl
{
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TMouseEvent =
        std::function<void(QObject *sender, Qt::MouseButton button, const QPoint &pos)>;

    explicit TVTBaseButton(QWidget *parent = nullptr);

    const QString &StyleName() const { return FStyleName; }
    // A new name reloads the pictures at once.
    void SetStyleName(const QString &value);
    bool HoldDown() const { return FHoldDown; }
    void SetHoldDown(bool value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    // The caption's colour while enabled (a disabled caption stays grey).
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);
    // TabStop: whether the button takes the focus by Tab and click.
    void SetTabStop(bool value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }

    // Clicks the button as a release inside it does: hold-down first, then
    // OnClick.
    void Click();
    // The new Down: toggled with HoldDown, else cleared.
    virtual void CheckHoldDown();
    virtual void LoadResources() {}

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    TButtonState State() const;
    // The caption with its top-left at (x, y), cut at rect's right - 4 and
    // bottom - 2; grey when disabled.
    void DrawCaption(QPainter &graphics, int x, int y, const QRect &rect);
    int TextWidth(QPainter &graphics) const;
    int TextHeight(QPainter &graphics) const;
    // The icon at (x, y) in width x height; nothing for a null icon.
    static void DrawIcon(QPainter &graphics, const QIcon &icon, int x, int y, int width,
                         int height);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    QString FStyleName = QStringLiteral("0");
    bool FHoldDown = false;
    bool FDown = false;
    QString FCaption;
    TColor FFontColor; // the interface font colour at first
    TClickTracker FClicks;
};

// ---- Push button with a caption.

class TVTButton : public TVTBaseButton
{
public:
    explicit TVTButton(QWidget *parent = nullptr);

    bool FlushLeft() const { return FFlushLeft; }
    void SetFlushLeft(bool value);
    void SetOnCustomPaint(TCustomPaintEvent handler);

    void LoadResources() override;
    // The picture of a state as loaded (null when the style lacks it).
    TBitmapPtr Picture(TBtnPicture which) const;
    // The look the button would paint now.
    TButtonLook Look() const { return ChooseButtonLook(State(), FDrawDisabled); }

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DoMouseLeaveEx() override;
    // The picture as a nine-grid over (0, 0) and rect's size; nothing when
    // missing.
    virtual void DrawButton(QPainter &graphics, const TBitmapPtr &picture, qreal opacity,
                            const QRect &rect);
    virtual void DrawIconCaption(QPainter &graphics, const QRect &rect);
    // Fetches the five pictures of kind; a missing one leaves its field empty.
    void LoadPictures(const QString &kind);

    bool FFlushLeft = false;
    TCustomPaintEvent FOnCustomPaint;
    TStylePicture FNormalImage, FHoverImage, FDownImage, FDisabledImage, FFocusedImage;
    bool FDrawDisabled = true;
};

// ---- Push button with an icon left of the caption.

class TVTBitBtn : public TVTButton
{
public:
    explicit TVTBitBtn(QWidget *parent = nullptr);

    const QIcon &Icon() const { return FIcon; }
    void SetIcon(const QIcon &value);
    int IconWidth() const { return FIconWidth; }
    void SetIconWidth(int value);
    int IconHeight() const { return FIconHeight; }
    void SetIconHeight(int value);
    int SpaceWithIconAndText() const { return FSpaceWithIconAndText; }
    void SetSpaceWithIconAndText(int value);

    void LoadResources() override;

protected:
    void DrawIconCaption(QPainter &graphics, const QRect &rect) override;
    void DrawIcon(QPainter &graphics, const QIcon &icon, int x, int y)
    {
        TVTBaseButton::DrawIcon(graphics, icon, x, y, FIconWidth, FIconHeight);
    }

    QIcon FIcon;
    int FIconWidth = 16;
    int FIconHeight = 16;
    // The gap between icon and caption, in centring and in drawing alike.
    int FSpaceWithIconAndText = 2;
};

// ---- Small tool button: icon, optional caption under it, no focus.

class TVTSpeedButton : public TVTBitBtn
{
public:
    explicit TVTSpeedButton(QWidget *parent = nullptr);

    const QIcon &DisabledIcon() const { return FDisabledIcon; }
    void SetDisabledIcon(const QIcon &value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);

    void LoadResources() override;

protected:
    void DrawIconCaption(QPainter &graphics, const QRect &rect) override;

    QIcon FDisabledIcon;
    bool FShowCaption = false;
};

// ---- Split button: main part and a 13-pixel arrow part.

class TVTDropDownButton : public TVTBaseButton
{
public:
    explicit TVTDropDownButton(QWidget *parent = nullptr);

    const QIcon &Icon() const { return FIcon; }
    void SetIcon(const QIcon &value);
    const QIcon &DisabledIcon() const { return FDisabledIcon; }
    void SetDisabledIcon(const QIcon &value);
    int IconWidth() const { return FIconWidth; }
    void SetIconWidth(int value);
    int IconHeight() const { return FIconHeight; }
    void SetIconHeight(int value);
    void SetOnCustomPaint(TCustomPaintEvent handler);
    // The arrow part's width; 0 without an arrow.
    int ArrowWidth() const { return FShowArrow ? FArrowWidth : 0; }
    bool ShowArrow() const { return FShowArrow; }
    // Without the arrow the whole button is its main part: for a button
    // that has no menu to drop down.
    void SetShowArrow(bool value);
    bool MouseInLeft() const { return FMouseInLeft; }
    bool MouseInArrow() const { return FMouseInArrow; }
    // Whether a client point lies in the main part.
    bool IsMouseInLeft(const QPoint &pos) const;

    void CheckHoldDown() override;
    void LoadResources() override;
    TBitmapPtr Picture(TBtnPicture which) const;
    TDropDownLook Look() const { return ChooseDropDownLook(State(), FMouseInLeft, FMouseInArrow); }

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DoMouseLeaveEx() override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // The left picture's left and middle columns, the right picture's last
    // FArrowWidth columns in the arrow part; nothing without a left picture.
    virtual void DrawButton(QPainter &graphics, const TBitmapPtr &left, qreal opacity,
                            const QRect &rect, const TBitmapPtr &right);
    void TrackPointer(const QPoint &pos);

    TStylePicture FNormalImage, FHoverNormalImage, FHoverImage, FDownImage, FDisabledImage,
        FFocusedImage, FArrowImage;
    QIcon FIcon;
    QIcon FDisabledIcon;
    int FIconWidth = 16;
    int FIconHeight = 16;
    int FArrowWidth = 13;
    bool FShowArrow = true;
    bool FMouseInLeft = false;
    bool FMouseInArrow = false;
    TCustomPaintEvent FOnCustomPaint;
};
