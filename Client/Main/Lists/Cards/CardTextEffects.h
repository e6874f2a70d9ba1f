#pragma once
// Free drawing routines of the hover cards: the default font of card texts,
// text with a soft shadow (the glyphs' alpha blurred with a Gaussian kernel
// and drawn behind them), and the drawing error log "SkinEngine.log".

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

class QFont;
class QImage;
class QPainter;
class QTextOption;

// The message font's family, cached: "宋体" where the system names none.
QString GetSystemFontName();
// The caption font's size in points, 9 to 12, cached.
int GetSystemFontSize();
// The size rule: -(captionHeight * 72 / dpi) rounded as MulDiv rounds,
// 9 when that is 0 or less, at most 12.
int SystemFontSizeFromCaption(int captionHeight, int dpi);

// Opaque black behind a light colour (mean of red, green, blue above 99),
// else opaque white.
QRgb GetAutoShadowColor(QRgb color);

// The (2R + 1)² weights row by row, each exp(-(dx² + dy²) / 2σ²) / 2πσ² × 1000
// rounded half to even with σ = R / 2 (0.1 for R = 0), and their sum.
struct TBlurKernel {
    int Radius = 0;
    std::vector<int> Weights;
    int Sum = 0;
};
TBlurKernel MakeBlurKernel(int radius);

// Replaces the alpha of every pixel at least R from the edges by its blur and
// its colour by the given one; nearer pixels keep their content. A picture
// smaller than 2R + 1 either way is left alone.
void BlurBitmap(QImage &image, int radius, QRgb color);

// Only the shadow of the text laid out in the rectangle, never the text.
// A failure is logged and ends the drawing.
void DrawShadowStringInRect(QPainter &painter, const QString &text, const QFont &font,
                            const QColor &brush, const QRectF &layout, int radius, int distance,
                            QRgb shadowColor, const QTextOption *format, double angle);
// The shadow of the text's box measured from the origin.
void DrawShadowString(QPainter &painter, const QString &text, const QFont &font,
                      const QPointF &origin, const QColor &brush, int radius, int distance,
                      QRgb shadowColor, const QTextOption *format, double angle);
// The shadow at 60 degrees, then the text itself from the origin.
void DrawShadowText(QPainter &painter, const QString &text, const QPointF &origin,
                    const QFont &font, const QColor &brush, int radius, int distance,
                    QRgb shadowColor, const QTextOption *format);

// Text drawn with its top left corner at the origin, lines broken only at
// line breaks (what a text drawn from a point without a format does).
void DrawTextFrom(QPainter &painter, const QPointF &origin, const QString &text);
// The box such a text takes.
QSizeF TextBoxSize(const QFont &font, const QString &text);

// The log's message: the five parts, empty ones included, joined by three
// spaces.
QString LogExceptionMessage(const QString &className, const QString &objectName,
                            const QString &exceptionName, const QString &exceptionMessage,
                            const QString &additional);
// Appends "YYYY-MM-DD HH:MM:SS", two spaces and the message to the file;
// false when it cannot be written (never raises: the caller is a paint).
bool AppendLogLine(const QString &path, const QString &message);
// Where "SkinEngine.log" goes: beside the executable when that folder is
// writable, else the user's data folder.
QString CardLogFolder();
// The message to the debug sink and, with a file name, to that file in the
// log folder.
void LogException(const QString &className, const QString &objectName, const QString &exceptionName,
                  const QString &exceptionMessage, const QString &fileName,
                  const QString &additional);
