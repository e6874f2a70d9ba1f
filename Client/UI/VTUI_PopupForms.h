#pragma once
// Unit VTUI_PopupForms: the base of every drop-down surface (menus, the
// combo list, the start menu and the other pickers) and the one manager that
// closes them. A popup is a frameless, stay-on-top tool window that by
// default takes neither activation nor focus, so typing goes on in the
// window it drops from. The manager closes the popups on a button press
// outside them anywhere in the program, when another window comes forward,
// and on its close event.
//
// Lifetime: a closed popup is hidden and unregistered at once and deleted
// later (deleteLater), so nothing on the current delivery chain dies under
// the caller. A popup that has AutoClose cleared, or owns one that has, is
// kept by a close: a level running an action keeps its whole chain alive.

#include "VTUI_Color.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinControl.h"

#include <QBasicTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

class TVTUI_ShadowForm;

inline constexpr const char *VTUI_PopupFormsUnit = "VTUI_PopupForms";

class TVTBasePopupForm : public QWidget
{
public:
    // owner: the popup is freed with it (a menu's child level); still a
    // window of its own.
    explicit TVTBasePopupForm(QWidget *owner = nullptr);
    ~TVTBasePopupForm() override;

    bool CanActivate() const { return FCanActivate; }
    // False: shown without activation and never given the focus.
    void SetCanActivate(bool value);
    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool value) { FAutoClose = value; }

    // Called just before the popup is freed by the manager or its owner.
    virtual void WillClose() {}

    // The owners' close: hide, WillClose, unregister and free later. A
    // popup that owns one running an action is only hidden and left for
    // the manager's next close.
    void ClosePopup();

private:
    void ApplyWindowFlags();

    bool FCanActivate = false;
    bool FAutoClose = true;
};

class TVTSkinPopupForm : public TVTBasePopupForm, public ISkinControl
{
public:
    explicit TVTSkinPopupForm(QWidget *owner = nullptr);
    ~TVTSkinPopupForm() override;

    static constexpr int RevealDelayMs = 50;

    bool AlphaHidden() const { return FAlphaHidden; }
    TVTUI_ShadowForm *ShadowForm() const { return FShadowForm; }
    const QImage &BackBuffer() const { return FBackBuffer; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool RevealPending() const { return FRevealTimer.isActive(); }

    // Timer 1: the reveal after a hidden show (the timer calls it).
    void OnRevealTimer();

    // ---- ISkinControl: transparent children copy the back buffer.
    QImage *GetClientDC() override;
    void DrawBackground(QPainter &dc, int x, int y, int width, int height, int srcX,
                        int srcY) override;
    void DrawNoneBkgClient(QPainter &, int, int, int, int, int, int) override {}

protected:
    // client: the inside 2 pixels in from every edge; whole: the window.
    virtual void DrawCustomBorder(QPainter &graphics, const QRect &client, const QRect &whole);
    virtual void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole);
    virtual void CreateRegion(bool redraw);
    virtual void AlphaHide();
    virtual void AlphaShow();
    virtual void DoAlphaHide();
    // Runs once the popup is visible (each showing); subclasses start work
    // here.
    virtual void DoAlphaShow();

    // Renders the back buffer at the window's size.
    void Paint();

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    TBitmapPtr FBorderImage;

private:
    bool FAlphaHidden = false;
    TVTUI_ShadowForm *FShadowForm = nullptr;
    QImage FBackBuffer;
    TColor FColor = clBtnFace;
    QBasicTimer FRevealTimer;
};

class TVTPopupFormManager : public QObject
{
public:
    TVTPopupFormManager();
    ~TVTPopupFormManager() override;

    static constexpr int IdleTimerMs = 20;

    // The live registered popups in creation order.
    QList<TVTBasePopupForm *> PopupForms() const;
    QWindow *LastForegroundWnd() const { return FLastForegroundWnd; }

    void OpenMouseHook();
    void CloseMouseHook();
    bool MouseHookOpen() const { return FHookOpen; }

    // Hides every popup, last to first, whatever its AutoClose.
    void HidePopupForms();
    // Last to first: every AutoClose popup that owns no popup with AutoClose
    // cleared gets WillClose and is freed (later). A failure is reported and
    // the walk goes on.
    void ClosePopupForms();
    // Closes from the event loop, after the current handler has returned.
    void PostClosePopupForms();

    void StartIdleTimer();
    void StopIdleTimer();
    bool IdleTimerActive() const { return FIdleTimer.isActive(); }

    // The screen point lies on a visible registered popup.
    bool MouseOnPopupForms(const QPoint &point) const;
    // control, or a widget inside it, has the keyboard focus.
    static bool FindFocusedControl(const QWidget *control);

    // One tick of the idle timer (the timer calls it).
    void OnIdleTimer();

    // What the idle tick reads; tests replace them. The foreground window
    // (the focus window; none while another program is active) and the
    // cursor (none where it cannot be read).
    std::function<QWindow *()> ForegroundWindow;
    std::function<std::optional<QPoint>()> CursorPos;

    // form owns (at any depth) a popup whose AutoClose is cleared.
    bool KeptByBusyChild(const TVTBasePopupForm *form) const;

    void Register(TVTBasePopupForm *form);
    void Unregister(TVTBasePopupForm *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    // Acts on a button press at a screen point in one of our windows.
    void OnPopupMenuMouseHook(const QPoint &global);

    QList<QPointer<TVTBasePopupForm>> FPopupForms;
    bool FHookOpen = false;
    QTimer FIdleTimer;
    QPointer<QWindow> FLastForegroundWnd;
};

// The process-wide manager, made on first use once the application exists
// and freed with it; nullptr before and after.
TVTPopupFormManager *PopupFormManager();
