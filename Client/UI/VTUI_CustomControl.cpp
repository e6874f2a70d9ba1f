#include "VTUI_CustomControl.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace
{
TUISite Site(const char *method)
{
    return {VTUI_FormsUnit, method};
}
} // namespace

TVTCustomControl::TVTCustomControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVTCustomControl::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    update();
}

void TVTCustomControl::SetOnDrawBackground(TCustomPaintEvent handler)
{
    FOnDrawBackground = std::move(handler);
    update();
}

void TVTCustomControl::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TVTCustomControl::CustomPaint(QPainter &, const QRect &) {}

void TVTCustomControl::RenderBuffer(const QRect &dirty)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (pixels.isEmpty())
        return;
    const QRect r = rect();
    QRect part = dirty & r;
    if (FBuffer.size() != pixels || FBuffer.devicePixelRatio() != dpr) {
        FBuffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        FBuffer.setDevicePixelRatio(dpr);
        part = r;
    }
    if (part.isEmpty())
        return;
    QPainter graphics(&FBuffer);
    graphics.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The rest of the buffer still holds the last picture: a small change
    // (an animated face's next frame) repaints only its own pixels.
    if (part != r)
        graphics.setClipRect(part);
    if (FOnDrawBackground)
        FOnDrawBackground(this, graphics, r);
    else if (FTransparent)
        DrawBackground(graphics, 0, 0, width(), height(), x(), y());
    else
        graphics.fillRect(r, ColorToQColor(FColor));
    CustomPaint(graphics, r);
}

void TVTCustomControl::paintEvent(QPaintEvent *event)
{
    UIGuarded(Site("TVTCustomControl.Paint"), [&] {
        const QRect dirty = FPainted ? event->rect() & rect() : rect();
        RenderBuffer(dirty);
        FPainted = true;
        if (FBuffer.isNull())
            return;
        const qreal dpr = FBuffer.devicePixelRatio();
        QPainter(this).drawImage(
            QRectF(dirty), FBuffer,
            QRectF(QPointF(dirty.topLeft()) * dpr, QSizeF(dirty.size()) * dpr));
    });
}

QImage *TVTCustomControl::GetClientDC()
{
    // Opaque children covering the whole control keep the window system
    // from ever painting it; its picture is then made whenever they ask.
    if (!FPainted)
        UIGuarded(Site("TVTCustomControl.GetClientDC"), [&] { RenderBuffer(rect()); });
    return FBuffer.isNull() ? nullptr : &FBuffer;
}

void TVTCustomControl::DrawBackground(QPainter &dc, int x, int y, int width, int height, int srcX,
                                      int srcY)
{
    UIGuarded(Site("TVTCustomControl.DrawBackground"), [&] {
        if (FTransparent)
            TSkinHelper::DrawBackground(this, dc, x, y, width, height, srcX, srcY);
        else
            dc.fillRect(QRect(x, y, width, height), ColorToQColor(FColor));
    });
}

void TVTCustomControl::DrawNoneBkgClient(QPainter &graphics, int x, int y, int width, int height,
                                         int, int)
{
    UIGuarded(Site("TVTCustomControl.DrawNoneBkgClient"),
              [&] { CustomPaint(graphics, QRect(x, y, width, height)); });
}

// Whatever lies behind the control may have changed: it paints again.
void TVTCustomControl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    update();
}

void TVTCustomControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void TVTCustomControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        update();
        break;
    default:
        break;
    }
}

void TVTCustomControl::enterEvent(QEnterEvent *event)
{
    UIGuarded(Site("TVTCustomControl.CMMouseEnter"), [&] {
        FMouseIn = true;
        DoMouseEnterEx();
    });
    QWidget::enterEvent(event);
}

void TVTCustomControl::leaveEvent(QEvent *event)
{
    UIGuarded(Site("TVTCustomControl.CMMouseLeave"), [&] {
        FMouseIn = false;
        DoMouseLeaveEx();
    });
    QWidget::leaveEvent(event);
}

// A control keeps its mouse to itself: a press on it never drags the form.
void TVTCustomControl::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    event->accept();
    FMouseDown = true;
    update();
}

void TVTCustomControl::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    event->accept();
}

void TVTCustomControl::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    event->accept();
    FMouseDown = false;
    update();
}

// ---- TVTShadeCustomControl.

TVTShadeCustomControl::TVTShadeCustomControl(QWidget *parent) : TVTCustomControl(parent) {}

TVTShadeCustomControl::~TVTShadeCustomControl()
{
    StopShadeTimer();
}

void TVTShadeCustomControl::StartShadeTimer(int value)
{
    UIGuarded(Site("TVTShadeCustomControl.StartShadeTimer"), [&] {
        if (!parentWidget() || FShadeTimerActive)
            return;
        FShadeTimerActive = true;
        FShade = value;
        FShadeTimer.start(ShadeStepMs, this);
    });
}

void TVTShadeCustomControl::StopShadeTimer()
{
    if (!FShadeTimerActive)
        return;
    FShadeTimerActive = false;
    FShadeTimer.stop();
}

void TVTShadeCustomControl::OnShadeTimer()
{
    UIGuarded(Site("TVTShadeCustomControl.OnShadeTimer"), [&] {
        if (!parentWidget() || FShade <= 0) {
            StopShadeTimer();
            return;
        }
        --FShade;
        update();
    });
}

void TVTShadeCustomControl::enterEvent(QEnterEvent *event)
{
    TVTCustomControl::enterEvent(event);
    update();
}

void TVTShadeCustomControl::leaveEvent(QEvent *event)
{
    TVTCustomControl::leaveEvent(event);
    update();
}

void TVTShadeCustomControl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FShadeTimer.timerId())
        OnShadeTimer();
    else
        TVTCustomControl::timerEvent(event);
}
