#include "PictureCropPanel.h"

#include "ChangePictureFrm.h"
#include "VTBugReport.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace
{

const QColor FrameColor(0, 128, 255);

} // namespace

TPictureCropPanel::TPictureCropPanel(TfrmChangePicture &editor, QWidget *parent)
    : QWidget(parent), FEditor(editor)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TPictureCropPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!FEditor.Changed())
        PaintEmpty(painter);
    else if (FEditor.IsGif())
        PaintGifTexts(painter);
    else if (!FEditor.Picture().isNull())
        PaintPicture(painter);
}

void TPictureCropPanel::PaintEmpty(QPainter &painter)
{
    if (const TBitmapPtr upload =
            ResourceManager().GetImageByName(QStringLiteral("Others\\upload.png")))
        painter.drawImage((width() - upload->width()) / 2, 40, *upload);
    QFont font(UIFontName);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(QRect(0, 220, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                     FEditor.Kind().EmptyText);
}

void TPictureCropPanel::PaintGifTexts(QPainter &painter)
{
    const TPictureEditorKind &kind = FEditor.Kind();
    const QRect box = FEditor.imgboxGIF->geometry();
    painter.setFont(FEditor.font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, box.bottom() + 11, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                     GifSizeText(FEditor.GifSize()));
    if (FEditor.GifSize() > kind.UploadLimit) {
        painter.setPen(Qt::red);
        painter.drawText(QRect(0, box.bottom() + 31, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral(u"(GIF文件大小限制为%1KB)").arg(kind.LimitKB));
    }
}

void TPictureCropPanel::PaintPicture(QPainter &painter)
{
    const TPictureCrop &crop = FEditor.Crop();
    painter.fillRect(rect(), Qt::white);
    DrawZoomedPicture(painter, FEditor.Picture(), crop);
    const QRect frame = crop.FrameRect();
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(frame)));
    painter.fillRect(rect(), QColor(0, 0, 0, 120));
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(FrameColor);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    // The cross-hair's four ticks around the frame's centre.
    const QPoint c = frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
    for (const int from : {-8, 2}) {
        painter.drawLine(c.x() + from, c.y(), c.x() + from + 4, c.y());
        painter.drawLine(c.x(), c.y() + from, c.x(), c.y() + from + 4);
    }
}

void TPictureCropPanel::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (FEditor.IsGif() || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    FDraggingFrame = FEditor.Crop().InFrame(at);
    FDraggingImage = !FDraggingFrame;
    FLast = at;
}

void TPictureCropPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (FEditor.IsGif() || FEditor.Picture().isNull())
        return;
    TPictureCrop &crop = FEditor.Crop();
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - FLast;
    if (FDraggingImage || FDraggingFrame) {
        if (FDraggingImage ? crop.DragImage(delta) : crop.DragFrame(delta)) {
            FLast = at;
            update();
        }
        return;
    }
    setCursor(crop.InFrame(at) || crop.Movable() ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TPictureCropPanel::mouseReleaseEvent(QMouseEvent *)
{
    if (FEditor.IsGif())
        return;
    FDraggingImage = FDraggingFrame = false;
}

void TPictureCropPanel::wheelEvent(QWheelEvent *event)
{
    if (FEditor.IsGif())
        return QWidget::wheelEvent(event);
    const int steps = event->angleDelta().y();
    if (steps > 0)
        FEditor.btnZoomInClick();
    else if (steps < 0)
        FEditor.btnZoomOutClick();
    event->accept();
}
