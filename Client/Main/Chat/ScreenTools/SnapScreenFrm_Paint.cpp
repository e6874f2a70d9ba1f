// The painting of the screen-capture tool: the frozen picture, the
// darkening outside the area, the drawings, the border with its handles, and
// the picture that is written.

#include "SnapScreenFrm.h"

#include "VTUI_Panels.h"

#include <QPainter>
#include <QRegion>

namespace
{

const QColor BorderColor(0x00, 0x80, 0xFF);
const QColor Darkening(0, 0, 0, 120);
constexpr int HandleSize = 6;
constexpr int HandleReach = 5;

} // namespace

void TfrmSnapScreen::DrawScreen(QPainter &painter) const
{
    painter.drawImage(ImageRect(), FScreen);
}

void TfrmSnapScreen::DrawToolGraphics(QPainter &painter) const
{
    // The shape being dragged out first, then the items in their order.
    if (FDrawing && FTool != TSnapTool::Default && FTool != TSnapTool::Text)
        DrawGraphicShape(painter,
                         TGraphicShape{static_cast<TGraphicKind>(static_cast<int>(FTool) - 1),
                                       FDrawStart,
                                       FDrawEnd,
                                       FStrokePoints,
                                       {}});
    for (const auto &item : FItems)
        DrawGraphicShape(painter, item->Shape());
}

void TfrmSnapScreen::DrawBorder(QPainter &painter) const
{
    const int x = FSelection.x(), y = FSelection.y();
    const int w = FSelection.width(), h = FSelection.height();
    painter.setPen(QPen(BorderColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(x, y, w, h);
    const int mx = x + (w - HandleSize) / 2, my = y + (h - HandleSize) / 2;
    const QPoint handles[] = {{x - HandleReach, y - HandleReach},
                              {mx, y - HandleReach},
                              {x + w, y - HandleReach},
                              {x + w, my},
                              {x + w, y + h},
                              {mx, y + h},
                              {x - HandleReach, y + h},
                              {x - HandleReach, my}};
    for (const QPoint &handle : handles)
        painter.fillRect(QRect(handle, QSize(HandleSize, HandleSize)), BorderColor);
}

void TfrmSnapScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    DrawScreen(painter);
    if (!FHasSelection) {
        painter.fillRect(rect(), Darkening);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    DrawToolGraphics(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Drawings outside the area are darkened with the rest.
    for (const QRect &part : QRegion(rect()).subtracted(QRegion(FSelection)))
        painter.fillRect(part, Darkening);
    DrawBorder(painter);
    if (pnlTool->isVisible())
        PlaceToolPanel();
}

QImage TfrmSnapScreen::SelectionPicture() const
{
    // Only the area is rendered: the same pixels as a rendering of the whole
    // window cut to it, without the window-sized picture in between. What
    // lies off the window is white.
    const qreal ratio = FScreen.devicePixelRatio();
    QImage picture(FSelection.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setClipRect(QRect(-FSelection.topLeft(), size()));
        painter.translate(-FSelection.topLeft());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        DrawScreen(painter);
        DrawToolGraphics(painter);
    }
    picture.setDevicePixelRatio(1);
    return picture;
}
