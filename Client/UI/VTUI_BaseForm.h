#pragma once
// Unit VTUI_Forms, the skinned base form: a borderless top-level window that
// paints its own frame, title band and system buttons from the current skin,
// is shaped by a rounded mask, sizes and moves itself from its own edges and
// caption, appears only once it has painted (delayed reveal) and follows the
// skin manager's change events.
//
// Every paint goes through one back buffer, rendered by the overridable steps
// DrawCustomClient, DrawCustomTitle, DrawSysBtns and DrawCustomBorder only
// where it was invalidated (resize, skin event, Repaint, the system buttons'
// band) and otherwise copied to the screen as it is. Skinned child controls
// copy their background from it through ISkinControl, so a control's hover
// fade repaints that control alone.

#include "VTUI_Color.h"
#include "VTUI_FormGeometry.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinControl.h"
#include "VTUI_StylePicture.h"
#include "VTUI_SysButtons.h"

#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>

class TVTUI_ShadowForm;

class TVTBaseSkinForm : public QWidget, public ISkinControl
{
public:
    explicit TVTBaseSkinForm(QWidget *parent = nullptr);
    ~TVTBaseSkinForm() override;

    // ---- Properties.
    bool ShowInTaskBar() const { return FShowInTaskBar; }
    // A taskbar button (a plain window) or none (a tool window).
    void SetShowInTaskBar(bool value);
    bool FullWndMove() const { return FFullWndMove; }
    void SetFullWndMove(bool value) { FFullWndMove = value; }
    bool FullScreenWhenMax() const { return FFullScreenWhenMax; }
    void SetFullScreenWhenMax(bool value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    // Also shows or hides the maximise button by biMaximize.
    void SetBorderIcons(TBorderIcons value);
    bool ShowMaxButton() const { return FShowMaxButton; }
    // The form's colour, under everything the steps draw.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // The button Enter clicks while the form answers as a box (Escape then
    // closes it as its close button does; VTUI_DialogKeys.h); none: Enter
    // answers nothing.
    QWidget *DefaultButton() const { return FDefaultButton; }
    void SetDefaultButton(QWidget *button) { FDefaultButton = button; }
    // Whether the form is a dialog, which answers as a box whether shown
    // modal or not (the tool forms are); any form shown modal answers so.
    virtual bool IsDialog() const { return false; }

    const TFormFrame &Frame() const { return FFrame; }
    // Sizes the form so that its content area (inside the frame, below the
    // title band) is width x height: the size windows are designed with.
    void SetDesignClientSize(int width, int height);
    TRect CaptionRect() const { return FCaptionRect; }

    // ---- State, for the windows built on the form and for tests.
    bool SkinLoaded() const { return FSkinLoaded; }
    int HotSysBtn() const { return FHotSysBtn; }
    bool SysBtnDown() const { return FSysBtnDown; }
    const TSysBtnShades &SysBtnShades() const { return FShades; }
    bool FadeTimerActive() const { return FFadeTimerActive; }
    bool AlphaHidden() const { return FAlphaHidden; }
    bool AlphaShowDone() const { return FAlphaShowDone; }
    bool RevealPending() const { return FRevealTimer.isActive(); }
    TVTUI_ShadowForm *ShadowForm() const { return FShadowForm.get(); }

    // ---- Operations.
    void EnableTopMost();
    void DisableTopMost();
    // Asks the desktop to draw attention to the window until it is active.
    void FlashWindow();
    // The desktop offers no way to withdraw the request early: nothing.
    void StopFlashWindow();
    void FlashShadow();
    TBitmapPtr GetStyleImageByName(const QString &name);
    qint32 GetStyleInt32ByName(const QString &name, qint32 defaultValue);

    // Renders the whole form again and shows it.
    void Repaint();
    // Renders the part rect again and shows it.
    void InvalidateBuffer(const QRect &rect);
    // The back buffer, rendered first where it is out of date (premultiplied
    // ARGB with the screen's device-pixel ratio).
    const QImage &Buffer();

    // ---- Timer ticks (the timers call them; tests may too).
    void OnRevealTimer();     // timer 1: the reveal 50 ms after showing
    void OnSysBtnFadeTimer(); // timer 2: button fade, every 20 ms
    void OnShadowTimer();     // timer 5: the end of a shadow flash

    // ---- ISkinControl.
    QImage *GetClientDC() override;
    // A form offers no background of its own to draw elsewhere: reported,
    // nothing drawn.
    void DrawBackground(QPainter &dc, int x, int y, int width, int height, int srcX,
                        int srcY) override;
    void DrawNoneBkgClient(QPainter &graphics, int x, int y, int width, int height, int,
                           int) override;

    static constexpr int RevealDelayMs = 50;
    static constexpr int SysBtnFadeMs = 20;
    static constexpr int ShadowFlashMs = 600;

protected:
    // ---- Overridable steps.
    // The class's values of the properties and frame. Each class that
    // overrides it calls the inherited step first and calls InitFormParams()
    // again at the end of its own constructor (a constructor reaches only
    // its own class's override), so the most derived class's values hold
    // and properties set after construction stay.
    virtual void InitFormParams();
    virtual TRect GetSysBtnsRect();
    virtual int HitTestSysBtns(const QPoint &point);
    virtual void SysBtnMouseDown(int button);
    virtual void SysBtnMouseLeave(int button);
    virtual void SysBtnMouseUp(int button);
    virtual void RedrawSysBtns();
    virtual void DrawCustomBorder(QPainter &graphics, const QRect &client, const QRect &whole);
    virtual void DrawSysBtns(QPainter &graphics, const QRect &rect);
    virtual void DrawCustomTitle(QPainter &graphics, const QRect &caption);
    virtual void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole);
    virtual void CreateRegion(bool redraw);
    virtual void AlphaHide();
    virtual void AlphaShow();
    virtual void DoAlphaHide();
    // Work that needs the window on screen once: it runs once per form.
    virtual void DoAlphaShow();
    // Fetches the skin pictures; runs once before the form is first shown or
    // rendered and again on every theme change.
    virtual void LoadResources();
    virtual void ChangeSkinTheme() {}
    virtual void ChangeSkinColor() {}
    virtual void ChangeSkinBackGround() {}
    // Whether the window can be made transparent and revealed later; when
    // not, a shown form is simply visible and DoAlphaShow runs at once.
    virtual bool LayeredWindowsAvailable() const;

    // Draws one system button: its Down (held) or Hover (hot) picture, or
    // its Normal picture with Hover faded over it by its counter.
    void DrawSysBtn(QPainter &graphics, const TRect &rect, int button, const TStylePicture &normal,
                    const TStylePicture &hover, const TStylePicture &down);
    // The Line picture, 1 pixel wide, at x.
    void DrawSysBtnSeparator(QPainter &graphics, int x);
    // Copies the part rect of a screen-sized skin background to the same
    // place (what lies beyond the background keeps the form's colour).
    static void CopyBackground(QPainter &graphics, const QImage &background, const QRect &rect);
    TSysBtnSet SysBtnSet() const { return {FBorderIcons, FShowMaxButton, FBorderStyle}; }

    // ---- Qt events.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // ---- Fields the family reads and sets.
    bool FSkinLoaded = false;
    bool FShowInTaskBar = false;
    bool FFullWndMove = false;
    bool FFullScreenWhenMax = false;
    bool FShowMaxButton = true;
    TFormFrame FFrame;
    TRect FCaptionRect;
    bool FShadowEnabled = true;
    // Set directly by the login and main forms, which keep the maximise
    // button while the system offers no maximise.
    TBorderIcons FBorderIcons = DefaultBorderIcons;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;

    TBitmapPtr FBorderImage;
    TStylePicture FMinNormalImage, FMinHoverImage, FMinDownImage;
    TStylePicture FMaxNormalImage, FMaxHoverImage, FMaxDownImage;
    TStylePicture FRestoreNormalImage, FRestoreHoverImage, FRestoreDownImage;
    TStylePicture FCloseNormalImage, FCloseHoverImage, FCloseDownImage;
    TBitmapPtr FLineImage;

    int FHotSysBtn = sbNone;
    bool FSysBtnDown = false;
    bool FFadeTimerActive = false;
    TSysBtnShades FShades;

private:
    void AfterConstruction();
    void ApplyWindowFlags();
    void UpdateSizeLimits();
    void RenderBuffer();
    void RepaintAll();
    void RunDoAlphaShow();
    void FitShadow();
    void ToggleMaximized();
    void EndDrag();

    TColor FColor = clBtnFace;
    QPointer<QWidget> FDefaultButton;
    QImage FBuffer;
    QRegion FDirty;
    bool FConstructed = false;
    bool FAlphaHidden = false;
    bool FAlphaShowDone = false;
    std::unique_ptr<TVTUI_ShadowForm> FShadowForm;
    QBasicTimer FRevealTimer;
    QBasicTimer FFadeTimer;
    QBasicTimer FShadowTimer;

    // Moving and sizing by the mouse where the window manager does not.
    enum class TDrag { None, MoveArmed, Moving, Sizing };
    TDrag FDrag = TDrag::None;
    bool FDragged = false; // the press moved or sized the window
    Qt::Edges FSizingEdges;
    QPoint FPressGlobal;
    QRect FPressGeometry;
};
