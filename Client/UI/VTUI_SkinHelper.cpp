#include "VTUI_SkinHelper.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinControl.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_FormsUnit, method};
}

// Room enough for any text drawn from a point: nothing wraps or clips.
constexpr qreal Unbounded = 1e6;
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

// The layout box of text at the origin, as the painter's device measures it.
QRectF MeasureText(QPainter &graphics, const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font, graphics.device());
    return metrics.boundingRect(QRectF(0, 0, Unbounded, Unbounded), TextFlags, text);
}

void PaintText(QPainter &graphics, const QString &text, const QFont &font, QColor color, qreal x,
               qreal y, bool vertical)
{
    graphics.save();
    graphics.setFont(font);
    graphics.setPen(color);
    if (vertical) {
        // Lines run top to bottom with the glyph tops facing right, the
        // first line's column starting at x.
        const qreal lineHeight = QFontMetricsF(font, graphics.device()).height();
        graphics.translate(x + lineHeight, y);
        graphics.rotate(90);
        graphics.drawText(QRectF(0, 0, Unbounded, Unbounded), TextFlags, text);
    } else {
        graphics.drawText(QRectF(x, y, Unbounded, Unbounded), TextFlags, text);
    }
    graphics.restore();
}

void PaintRectText(QPainter &graphics, const QString &text, const QFont &font, QColor color,
                   const QRect &rect, bool vertical)
{
    graphics.setClipRect(rect, Qt::ReplaceClip);
    PaintText(graphics, text, font, color, rect.x(), rect.y(), vertical);
    graphics.setClipping(false);
}

QRect BoundsRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

QImage TSkinHelper::CreateBitmap(const QString &fileName)
{
    return UIGuarded(Site("TSkinHelper.CreateBitmap(AFileName: string)"), [&] {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(
                QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return ::CreateBitmap(file);
    });
}

QImage TSkinHelper::CreateBitmap(QIODevice &stream)
{
    return ::CreateBitmap(stream);
}

QFont TSkinHelper::MakeFont(const QString &name, int size, int style)
{
    QFont font(name);
    font.setPixelSize(std::max(size, 1));
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

QFont TSkinHelper::MakeFont(const FontSpec &font)
{
    QFont result = font.ToPixelFont();
    if (font.Size <= 0)
        result.setPixelSize(1);
    return result;
}

int TSkinHelper::GetTextWidth(QPainter &graphics, const QString &text, const QFont &font)
{
    return UIGuarded(Site("TSkinHelper.GetTextWidth"), [&] {
        return text.isEmpty() ? 0 : static_cast<int>(MeasureText(graphics, text, font).width()) + 1;
    });
}

int TSkinHelper::GetTextWidth(QPainter &graphics, const QString &text, const FontSpec &font)
{
    return GetTextWidth(graphics, text, MakeFont(font));
}

int TSkinHelper::GetTextWidth(QPainter &graphics, const QString &text, const QString &fontName,
                              int fontSize, int fontStyle)
{
    return GetTextWidth(graphics, text, MakeFont(fontName, fontSize, fontStyle));
}

int TSkinHelper::GetTextHeight(QPainter &graphics, const QString &text, const QFont &font)
{
    return UIGuarded(Site("TSkinHelper.GetTextHeight"), [&] {
        return text.isEmpty() ? 0 : static_cast<int>(MeasureText(graphics, text, font).height());
    });
}

int TSkinHelper::GetTextHeight(QPainter &graphics, const QString &text, const FontSpec &font)
{
    return GetTextHeight(graphics, text, MakeFont(font));
}

int TSkinHelper::GetTextHeight(QPainter &graphics, const QString &text, const QString &fontName,
                               int fontSize, int fontStyle)
{
    return GetTextHeight(graphics, text, MakeFont(fontName, fontSize, fontStyle));
}

void TSkinHelper::DrawText(QPainter &graphics, const QString &text, const FontSpec &font, qreal x,
                           qreal y, bool vertical)
{
    UIGuarded(Site("TSkinHelper.DrawText"), [&] {
        PaintText(graphics, text, MakeFont(font), ColorToQColor(font.Color), x, y, vertical);
    });
}

void TSkinHelper::DrawText(QPainter &graphics, const QString &text, const QString &fontName,
                           int fontSize, TColor color, int fontStyle, qreal x, qreal y,
                           bool vertical)
{
    UIGuarded(Site("TSkinHelper.DrawText"), [&] {
        PaintText(graphics, text, MakeFont(fontName, fontSize, fontStyle), ColorToQColor(color), x,
                  y, vertical);
    });
}

void TSkinHelper::DrawRectText(QPainter &graphics, const QString &text, const FontSpec &font,
                               const QRect &rect, bool vertical)
{
    UIGuarded(Site("TSkinHelper.DrawRectText"), [&] {
        PaintRectText(graphics, text, MakeFont(font), ColorToQColor(font.Color), rect, vertical);
    });
}

void TSkinHelper::DrawRectText(QPainter &graphics, const QString &text, const FontSpec &font,
                               int left, int top, int right, int bottom, bool vertical)
{
    DrawRectText(graphics, text, font, BoundsRect(left, top, right, bottom), vertical);
}

void TSkinHelper::DrawRectText(QPainter &graphics, const QString &text, const QString &fontName,
                               int fontSize, TColor color, int fontStyle, const QRect &rect,
                               bool vertical)
{
    UIGuarded(Site("TSkinHelper.DrawRectText"), [&] {
        PaintRectText(graphics, text, MakeFont(fontName, fontSize, fontStyle), ColorToQColor(color),
                      rect, vertical);
    });
}

void TSkinHelper::DrawRectText(QPainter &graphics, const QString &text, const QString &fontName,
                               int fontSize, TColor color, int fontStyle, int left, int top,
                               int right, int bottom, bool vertical)
{
    DrawRectText(graphics, text, fontName, fontSize, color, fontStyle,
                 BoundsRect(left, top, right, bottom), vertical);
}

void TSkinHelper::DrawBackground(QPainter &graphics, const QImage &image, const QRect &rect,
                                 const TImageAttributes &attributes, int cornerSize)
{
    UIGuarded(Site("TSkinHelper.DrawBackground"), [&] {
        if (image.isNull())
            return;
        const QImage source = attributes.Gray ? GrayImage(image) : image;
        const int c = cornerSize;
        const int w = source.width();
        const int h = source.height();
        const int X = rect.x();
        const int Y = rect.y();
        const int W = rect.width();
        const int H = rect.height();
        struct Piece {
            QRect Source;
            QRect Target;
        };
        const Piece pieces[] = {
            {{0, 0, c, c}, {X, Y, c, c}},
            {{c, 0, w - 2 * c, c}, {X + c, Y, W - 2 * c, c}},
            {{w - c, 0, c, c}, {X + W - c, Y, c, c}},
            {{0, c, c, h - 2 * c}, {X, Y + c, c, H - 2 * c}},
            {{c, c, w - 2 * c, h - 2 * c}, {X + c, Y + c, W - 2 * c, H - 2 * c}},
            {{w - c, c, c, h - 2 * c}, {X + W - c, Y + c, c, H - 2 * c}},
            {{0, h - c, c, c}, {X, Y + H - c, c, c}},
            {{c, h - c, w - 2 * c, c}, {X + c, Y + H - c, W - 2 * c, c}},
            {{w - c, h - c, c, c}, {X + W - c, Y + H - c, c, c}},
        };
        const qreal opacity = graphics.opacity();
        graphics.setOpacity(opacity * attributes.Opacity);
        for (const Piece &piece : pieces)
            if (!piece.Source.isEmpty() && !piece.Target.isEmpty())
                graphics.drawImage(QRectF(piece.Target), source, QRectF(piece.Source));
        graphics.setOpacity(opacity);
    });
}

void TSkinHelper::DrawBackground(QWidget *control, QPainter &dc, int x, int y, int width,
                                 int height, int srcX, int srcY)
{
    UIGuarded(Site("TSkinHelper.DrawBackground"), [&] {
        if (!control)
            return;
        QWidget *parent = control->parentWidget();
        if (!parent || !parent->testAttribute(Qt::WA_WState_Created))
            return;
        if (auto *skinned = dynamic_cast<ISkinControl *>(parent)) {
            if (const QImage *buffer = skinned->GetClientDC())
                dc.drawImage(QPoint(x, y), *buffer, QRect(srcX, srcY, width, height));
            return;
        }
        // Only the parent's own background: its children (this control among
        // them) would paint into themselves again.
        parent->render(&dc, QPoint(x, y), QRegion(srcX, srcY, width, height),
                       QWidget::DrawWindowBackground);
    });
}

QImage TSkinHelper::GrayImage(const QImage &image)
{
    // Premultiplied channels stay within their alpha: the weights sum to
    // less than one.
    QImage gray = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < gray.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(gray.scanLine(y));
        for (int x = 0; x < gray.width(); ++x) {
            const QRgb p = line[x];
            const int value = (299 * qRed(p) + 518 * qGreen(p) + 114 * qBlue(p) + 500) / 1000;
            line[x] = qRgba(value, value, value, qAlpha(p));
        }
    }
    return gray;
}

void TSkinHelper::DrawGrayImage(QPainter &graphics, const QImage &image, const QRect &rect)
{
    UIGuarded(Site("TSkinHelper.DrawGrayImage"), [&] {
        if (!image.isNull())
            graphics.drawImage(QRectF(rect), GrayImage(image), QRectF(image.rect()));
    });
}

void TSkinHelper::DrawGradientFrame(QPainter &graphics, const QRect &rect, QRgb color,
                                    quint8 endAlpha, bool vertical)
{
    UIGuarded(Site("TSkinHelper.DrawGradientFrame"), [&] {
        const QColor c1 = QColor::fromRgba(color);
        QColor c2 = c1;
        c2.setAlpha(endAlpha);
        const int X = rect.x();
        const int Y = rect.y();
        const int W = rect.width();
        const int H = rect.height();
        if (vertical) {
            QLinearGradient gradient(X, Y, X, Y + H);
            gradient.setColorAt(0, c1);
            gradient.setColorAt(1, c2);
            graphics.fillRect(QRect(X, Y, 1, H), gradient);
            graphics.fillRect(QRect(X + W - 1, Y, 1, H), gradient);
            graphics.fillRect(QRect(X, Y, W, 1), c1);
            graphics.fillRect(QRect(X, Y + H - 1, W, 1), c2);
        } else {
            QLinearGradient gradient(X, Y, X + W, Y);
            gradient.setColorAt(0, c1);
            gradient.setColorAt(1, c2);
            graphics.fillRect(QRect(X, Y, W, 1), gradient);
            graphics.fillRect(QRect(X, Y + H - 1, W, 1), gradient);
            graphics.fillRect(QRect(X, Y, 1, H), c1);
            graphics.fillRect(QRect(X + W - 1, Y, 1, H), c2);
        }
    });
}

TColor TSkinHelper::GetImageAverageColor(const QImage &image, int x, int y, int width, int height,
                                         int xStep, int yStep)
{
    return UIGuarded(Site("TSkinHelper.GetImageAverageColor"), [&]() -> TColor {
        if (image.isNull())
            return 0;
        // The area is cut to the picture on every side, so an offset area
        // samples what lies inside instead of failing.
        const qint64 left = std::max(x, 0);
        const qint64 top = std::max(y, 0);
        const qint64 right = std::min<qint64>(qint64(x) + std::max(width, 0), image.width());
        const qint64 bottom = std::min<qint64>(qint64(y) + std::max(height, 0), image.height());
        // A step below one would never end.
        const qint64 dx = std::max(xStep, 1);
        const qint64 dy = std::max(yStep, 1);
        const auto firstOnGrid = [](qint64 origin, qint64 from, qint64 step) {
            return from <= origin ? origin : origin + (from - origin + step - 1) / step * step;
        };
        const bool premultiplied =
            image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
        quint64 red = 0;
        quint64 green = 0;
        quint64 blue = 0;
        quint64 count = 0;
        for (qint64 px = firstOnGrid(x, left, dx); px < right; px += dx)
            for (qint64 py = firstOnGrid(y, top, dy); py < bottom; py += dy) {
                QRgb p = image.pixel(int(px), int(py));
                if (premultiplied)
                    p = qUnpremultiply(p);
                red += qRed(p);
                green += qGreen(p);
                blue += qBlue(p);
                ++count;
            }
        if (count == 0)
            return 0;
        return TColor((blue / count) << 16 | (green / count) << 8 | (red / count));
    });
}

TColor TSkinHelper::GetBestTextColor(const QColor &color)
{
    // In thousandths, so a luminance of exactly 180 is not lifted above it
    // by rounding.
    const int luminance = 299 * color.red() + 587 * color.green() + 114 * color.blue();
    return luminance > 180 * 1000 ? clBlack : clWhite;
}

TColor TSkinHelper::GetBestTextColor(const QImage &image, int x, int y, int width, int height,
                                     int xStep, int yStep)
{
    return GetBestTextColor(
        ColorToQColor(GetImageAverageColor(image, x, y, width, height, xStep, yStep)));
}

void TSkinHelper::RepaintAll(QWidget *control)
{
    UIGuarded(Site("TSkinHelper.RepaintAll"), [&] {
        if (!control || !control->testAttribute(Qt::WA_WState_Created))
            return;
        control->repaint();
        for (QWidget *child : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            RepaintAll(child);
    });
}
