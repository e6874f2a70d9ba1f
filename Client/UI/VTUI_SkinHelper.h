#pragma once
// Unit VTUI_Forms, the drawing helpers of every skinned form and control:
// pictures as 32-bit images, text measured and drawn with pixel-sized fonts,
// nine-grid skin pictures, the parent's background under a control, grey
// pictures, the thin gradient frame of inputs, the average colour of a
// picture and the text colour that reads best over it. Nothing is kept
// between calls; the painter's settings are left as they were (the
// rectangle-text functions set and then reset its clip).

#include "VTUI_Color.h"
#include "VTUI_Utils.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QIODevice;
class QPainter;
class QWidget;

inline constexpr const char *VTUI_FormsUnit = "VTUI_Forms";

// Font style bits as stored with fonts.
enum TFontStyleBit : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// How a picture is drawn: an opacity factor and, for disabled looks, grey.
struct TImageAttributes {
    qreal Opacity = 1.0;
    bool Gray = false;
};

class TSkinHelper
{
public:
    TSkinHelper() = delete;

    // A picture file (no embedded colour management) or stream as 32-bit
    // premultiplied ARGB; a null image (reported) when it is no picture.
    static QImage CreateBitmap(const QString &fileName);
    static QImage CreateBitmap(QIODevice &stream);

    // A font whose em is size pixels, with the style bits set.
    static QFont MakeFont(const QString &name, int size, int style);
    // The font of a FontSpec, its Size taken as pixels.
    static QFont MakeFont(const FontSpec &font);

    // 0 for an empty text; else the measured width truncated, plus 1.
    static int GetTextWidth(QPainter &graphics, const QString &text, const QFont &font);
    static int GetTextWidth(QPainter &graphics, const QString &text, const FontSpec &font);
    static int GetTextWidth(QPainter &graphics, const QString &text, const QString &fontName,
                            int fontSize, int fontStyle);
    // 0 for an empty text; else the measured height truncated.
    static int GetTextHeight(QPainter &graphics, const QString &text, const QFont &font);
    static int GetTextHeight(QPainter &graphics, const QString &text, const FontSpec &font);
    static int GetTextHeight(QPainter &graphics, const QString &text, const QString &fontName,
                             int fontSize, int fontStyle);

    // Text with its top-left at (x, y), in the font's colour; no wrap.
    static void DrawText(QPainter &graphics, const QString &text, const FontSpec &font, qreal x,
                         qreal y, bool vertical = false);
    static void DrawText(QPainter &graphics, const QString &text, const QString &fontName,
                         int fontSize, TColor color, int fontStyle, qreal x, qreal y,
                         bool vertical = false);
    // Text from the rectangle's top-left, cut at the rectangle (the clip is
    // replaced by it, then removed); never wrapped, aligned or shortened.
    static void DrawRectText(QPainter &graphics, const QString &text, const FontSpec &font,
                             const QRect &rect, bool vertical = false);
    static void DrawRectText(QPainter &graphics, const QString &text, const FontSpec &font,
                             int left, int top, int right, int bottom, bool vertical = false);
    static void DrawRectText(QPainter &graphics, const QString &text, const QString &fontName,
                             int fontSize, TColor color, int fontStyle, const QRect &rect,
                             bool vertical = false);
    static void DrawRectText(QPainter &graphics, const QString &text, const QString &fontName,
                             int fontSize, TColor color, int fontStyle, int left, int top,
                             int right, int bottom, bool vertical = false);

    // Nine-grid: corners of cornerSize keep their size, edges stretch along
    // their length, the centre both ways. Nothing for a null image.
    static void DrawBackground(QPainter &graphics, const QImage &image, const QRect &rect,
                               const TImageAttributes &attributes, int cornerSize);
    // The parent's background under control: (srcX, srcY, width, height) of
    // a skinned parent's back buffer copied to (x, y) of dc; any other
    // parent paints its own background there. Nothing without a parent.
    static void DrawBackground(QWidget *control, QPainter &dc, int x, int y, int width, int height,
                               int srcX, int srcY);

    // The whole image scaled into rect in grey (0.299 R + 0.518 G + 0.114 B,
    // the skin's own weights); nothing for a null image.
    static void DrawGrayImage(QPainter &graphics, const QImage &image, const QRect &rect);
    // The image in grey at its own size (alpha kept).
    static QImage GrayImage(const QImage &image);

    // A one-pixel frame from color to color with alpha endAlpha, top to
    // bottom when vertical, else left to right.
    static void DrawGradientFrame(QPainter &graphics, const QRect &rect, QRgb color,
                                  quint8 endAlpha, bool vertical);

    // The average of the pixels (x + i * xStep, y + j * yStep) inside the
    // area cut to the picture; 0 (black) for none.
    static TColor GetImageAverageColor(const QImage &image, int x, int y, int width, int height,
                                       int xStep, int yStep);

    // Black when 0.299 R + 0.587 G + 0.114 B is above 180, else white. A
    // TColor goes through ColorToQColor first (a plain integer is refused,
    // since ARGB and TColor order their bytes differently).
    static TColor GetBestTextColor(const QColor &color);
    static TColor GetBestTextColor(TColor color) = delete;
    static TColor GetBestTextColor(QRgb color) = delete;
    static TColor GetBestTextColor(const QImage &image, int x, int y, int width, int height,
                                   int xStep, int yStep);

    // Repaints control when it was created, then every created child widget.
    static void RepaintAll(QWidget *control);
};
