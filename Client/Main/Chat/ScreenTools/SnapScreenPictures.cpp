#include "SnapScreenPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace
{

constexpr int CursorSize = 32;
constexpr int IconSize = 16;

QPixmap Blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A cross-hair through centre with a light outline, so it shows on any
// picture.
QCursor CrossHair(const QColor &color, const QPoint &centre, bool square)
{
    QPixmap pixmap = Blank(CursorSize);
    QPainter painter(&pixmap);
    const auto lines = [&](const QPen &pen) {
        painter.setPen(pen);
        painter.drawLine(centre.x(), centre.y() - 9, centre.x(), centre.y() - 3);
        painter.drawLine(centre.x(), centre.y() + 3, centre.x(), centre.y() + 9);
        painter.drawLine(centre.x() - 9, centre.y(), centre.x() - 3, centre.y());
        painter.drawLine(centre.x() + 3, centre.y(), centre.x() + 9, centre.y());
        if (square)
            painter.drawRect(centre.x() - 2, centre.y() - 2, 4, 4);
    };
    lines(QPen(QColor(255, 255, 255, 200), 3));
    lines(QPen(color, 1));
    painter.end();
    return QCursor(pixmap, centre.x(), centre.y());
}

void DrawIcon(QPainter &p, TSnapIcon icon)
{
    const QPen dark(QColor(0x30, 0x40, 0x60), 1.5);
    p.setPen(dark);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case TSnapIcon::Pointer: {
        QPainterPath path;
        path.moveTo(4, 2);
        path.lineTo(4, 14);
        path.lineTo(7, 11);
        path.lineTo(10, 15);
        path.lineTo(12, 14);
        path.lineTo(9, 10);
        path.lineTo(13, 10);
        path.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(path);
        break;
    }
    case TSnapIcon::Rectangle:
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case TSnapIcon::Ellipse:
        p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        break;
    case TSnapIcon::Arrow:
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.drawLine(QPointF(13, 3), QPointF(8, 3.5));
        p.drawLine(QPointF(13, 3), QPointF(12.5, 8));
        break;
    case TSnapIcon::Brush:
        p.setPen(QPen(QColor(0x80, 0x50, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 2), QPointF(7, 9));
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 10), QPointF(3, 14));
        break;
    case TSnapIcon::Text: {
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case TSnapIcon::Undo:
        p.drawArc(QRectF(3.5, 4.5, 10, 9), 90 * 16, -240 * 16);
        p.drawLine(QPointF(8.5, 4.5), QPointF(5, 2));
        p.drawLine(QPointF(8.5, 4.5), QPointF(5, 7.5));
        break;
    case TSnapIcon::Save:
        p.setBrush(QColor(0x40, 0x70, 0xC0));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2.5, 6, 4));
        break;
    case TSnapIcon::Cancel:
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.0));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TSnapIcon::Ok:
        p.setPen(QPen(QColor(0x20, 0x90, 0x30), 2.0));
        p.drawLine(QPointF(3, 8), QPointF(7, 12));
        p.drawLine(QPointF(7, 12), QPointF(13, 4));
        break;
    }
}

} // namespace

QCursor SnapCursor(TSnapCursor cursor)
{
    switch (cursor) {
    case TSnapCursor::Cross:
        return CrossHair(QColor(0xFF, 0, 0), QPoint(10, 10), false);
    case TSnapCursor::Cross2:
        return CrossHair(QColor(0, 0x60, 0xFF), QPoint(15, 15), true);
    case TSnapCursor::Hand1:
        return QCursor(Qt::OpenHandCursor);
    case TSnapCursor::Hand2:
        return QCursor(Qt::ClosedHandCursor);
    case TSnapCursor::Arrow:
        return QCursor(Qt::ArrowCursor);
    case TSnapCursor::SizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case TSnapCursor::SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case TSnapCursor::SizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case TSnapCursor::SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case TSnapCursor::SizeAll:
        return QCursor(Qt::SizeAllCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

QIcon SnapIcon(TSnapIcon icon)
{
    QPixmap pixmap = Blank(IconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawIcon(painter, icon);
    painter.end();
    return QIcon(pixmap);
}

TScopedOverrideCursor::~TScopedOverrideCursor()
{
    Restore();
}

void TScopedOverrideCursor::Restore()
{
    if (std::exchange(FSet, false))
        QGuiApplication::restoreOverrideCursor();
}

void TScopedOverrideCursor::Change(TSnapCursor cursor)
{
    if (FSet && cursor == FCurrent)
        return;
    if (FSet)
        QGuiApplication::changeOverrideCursor(SnapCursor(cursor));
    else
        QGuiApplication::setOverrideCursor(SnapCursor(cursor));
    FSet = true;
    FCurrent = cursor;
}
