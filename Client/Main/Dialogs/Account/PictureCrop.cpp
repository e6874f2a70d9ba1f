#include "PictureCrop.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>

TPictureCrop::TPictureCrop(QSize frame, QSize panel) : FFrame(frame), FPanel(panel) {}

void TPictureCrop::SetPicture(QSize picture)
{
    FPicture = picture;
    Centre();
    FFramePos = {(FPanel.width() - FFrame.width()) / 2, (FPanel.height() - FFrame.height()) / 2};
}

bool TPictureCrop::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == FZoom)
        return false;
    FZoom = zoom;
    Centre();
    return true;
}

void TPictureCrop::Centre()
{
    FImageSize = {int(qint64(FPicture.width()) * FZoom / 100),
                  int(qint64(FPicture.height()) * FZoom / 100)};
    FImagePos = {(FPanel.width() - FImageSize.width()) / 2,
                 (FPanel.height() - FImageSize.height()) / 2};
}

bool TPictureCrop::InFrame(QPoint point) const
{
    return point.x() >= FFramePos.x() && point.x() < FFramePos.x() + FFrame.width() &&
           point.y() >= FFramePos.y() && point.y() < FFramePos.y() + FFrame.height();
}

bool TPictureCrop::Movable() const
{
    return FImageSize.width() > FPanel.width() || FImageSize.height() > FPanel.height();
}

bool TPictureCrop::DragImage(QPoint delta)
{
    const QPoint old = FImagePos;
    // Only an axis on which the picture is larger, and never past its edges.
    if (FImageSize.width() > FPanel.width())
        FImagePos.setX(
            std::clamp(FImagePos.x() + delta.x(), FPanel.width() - FImageSize.width(), 0));
    if (FImageSize.height() > FPanel.height())
        FImagePos.setY(
            std::clamp(FImagePos.y() + delta.y(), FPanel.height() - FImageSize.height(), 0));
    return FImagePos != old;
}

bool TPictureCrop::DragFrame(QPoint delta)
{
    const QPoint old = FFramePos;
    FFramePos = {std::clamp(FFramePos.x() + delta.x(), 0, FPanel.width() - FFrame.width() - 1),
                 std::clamp(FFramePos.y() + delta.y(), 0, FPanel.height() - FFrame.height() - 1)};
    return FFramePos != old;
}

int ZoomFromText(const QString &text)
{
    bool ok = false;
    const int zoom = QString(text).remove(u'%').trimmed().toInt(&ok);
    return std::clamp(ok ? zoom : 100, MinZoom, MaxZoom);
}

QStringList ZoomItems()
{
    QStringList items;
    for (int zoom = MinZoom; zoom <= MaxZoom; zoom += 5)
        items.append(QString::number(zoom) + u'%');
    return items;
}

void DrawZoomedPicture(QPainter &painter, const QImage &picture, const TPictureCrop &crop)
{
    const QRect image = crop.ImageRect();
    const QRect target = image.intersected(QRect(QPoint(0, 0), crop.Panel()));
    if (picture.isNull() || target.isEmpty() || image.isEmpty())
        return;
    // Only the part on the panel is scaled: a large picture at a high zoom
    // costs no more than the panel.
    const double sx = double(picture.width()) / image.width();
    const double sy = double(picture.height()) / image.height();
    const QRectF source((target.x() - image.x()) * sx, (target.y() - image.y()) * sy,
                        target.width() * sx, target.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target), picture, source);
}

QImage CropPicture(const QImage &picture, const TPictureCrop &crop)
{
    QImage panel(crop.Panel(), QImage::Format_RGB32);
    panel.fill(Qt::white);
    {
        QPainter painter(&panel);
        DrawZoomedPicture(painter, picture, crop);
    }
    // Inside the frame's line.
    QImage out(crop.Frame(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(QPoint(0, 0), panel,
                             QRect(crop.FrameRect().topLeft() + QPoint(1, 1), crop.Frame()));
    return out;
}

QString GifSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral(u"该GIF文件大小为%1B").arg(bytes);
    return QStringLiteral(u"该GIF文件大小为%1KB").arg(double(bytes) / 1024, 0, 'f', 2);
}
