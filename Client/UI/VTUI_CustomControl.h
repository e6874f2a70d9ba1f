#pragma once
// Unit VTUI_Forms, the bases of every skinned control: a widget that paints
// into its own back buffer, first the background (an assigned
// OnDrawBackground, else the parent's picture behind it when transparent,
// else its colour), then its content (CustomPaint), and shows the buffer in
// one copy. It paints every pixel itself (opaque), so repainting a control
// never repaints its parent: a transparent control copies the part of the
// parent's back buffer it covers. It tracks whether the pointer is inside
// and a button is down. The shade control adds the hover fade: a countdown
// of 35-ms ticks, one repaint each.

#include "VTUI_Color.h"
#include "VTUI_SkinControl.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>
#include <functional>

// Paints for a control: sender, painter, the rectangle to fill.
using TCustomPaintEvent =
    std::function<void(QObject *sender, QPainter &graphics, const QRect &rect)>;

class TVTCustomControl : public QWidget, public ISkinControl
{
public:
    explicit TVTCustomControl(QWidget *parent = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    const TCustomPaintEvent &OnDrawBackground() const { return FOnDrawBackground; }
    void SetOnDrawBackground(TCustomPaintEvent handler);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    bool MouseIn() const { return FMouseIn; }
    bool MouseDown() const { return FMouseDown; }
    // What the control showed last.
    const QImage &Buffer() const { return FBuffer; }

    // ---- ISkinControl.
    QImage *GetClientDC() override;
    // Transparent: the parent's picture behind (x, y, width, height) from
    // (srcX, srcY) of the parent; otherwise that rectangle in the colour.
    void DrawBackground(QPainter &dc, int x, int y, int width, int height, int srcX,
                        int srcY) override;
    // The content alone, without background, into (x, y, width, height).
    void DrawNoneBkgClient(QPainter &graphics, int x, int y, int width, int height, int,
                           int) override;

protected:
    // The control's content over its background.
    virtual void CustomPaint(QPainter &graphics, const QRect &rect);
    virtual void DoMouseEnterEx() {}
    virtual void DoMouseLeaveEx() {}

    void paintEvent(QPaintEvent *event) override;
    // Background and content into the buffer.
    // Renders the part dirty of the buffer (all of it when it is new).
    void RenderBuffer(const QRect &dirty);
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    bool FMouseIn = false;
    bool FMouseDown = false;
    bool FTransparent = true;
    TCustomPaintEvent FOnDrawBackground;
    QImage FBuffer;
    // The window system painted the control at least once.
    bool FPainted = false;
    TColor FColor = clBtnFace;
};

class TVTShadeCustomControl : public TVTCustomControl
{
public:
    explicit TVTShadeCustomControl(QWidget *parent = nullptr);
    ~TVTShadeCustomControl() override;

    // Runs value ticks of the fade; ignored without a parent or while a
    // fade runs (stop it first to restart).
    void StartShadeTimer(int value);
    void StopShadeTimer();
    // Timer 1: one step of the fade, and the stop once it is spent.
    virtual void OnShadeTimer();

    bool ShadeTimerActive() const { return FShadeTimerActive; }
    int Shade() const { return FShade; }

    static constexpr int ShadeStepMs = 35;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    bool FShadeTimerActive = false;
    int FShade = 0;

private:
    QBasicTimer FShadeTimer;
};
