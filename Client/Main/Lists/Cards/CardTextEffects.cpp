#include "CardTextEffects.h"

#include "AppPaths.h"
#include "DebugOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTextOption>
#include <cmath>
#include <exception>
#include <numbers>

namespace
{

struct TSystemFont {
    QString Name;
    int Size = 9;
};

int ScreenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    return dpi > 0 ? dpi : 96;
}

// The program's own font stands in for the system's caption font: the
// desktop's title font is the window manager's, which Qt does not know (its
// fallback of 12 points would overfill the card's lines).
QFont MessageFont()
{
    return QGuiApplication::font();
}

// The caption font's height as the system gives it: negative pixels.
int CaptionHeight(int dpi)
{
    const QFont font = MessageFont();
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    return -qRound(pixels);
}

const TSystemFont &SystemFont()
{
    static const TSystemFont font = [] {
        TSystemFont f;
        // No desktop here names a message font: the fallback face, which
        // fontconfig maps to the installed CJK face (Latin letters included).
        f.Name = QStringLiteral("宋体");
        const int dpi = ScreenDpi();
        f.Size = SystemFontSizeFromCaption(CaptionHeight(dpi), dpi);
        return f;
    }();
    return font;
}

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c)
{
    return int(std::lround(double(a) * b / c));
}

int Ceil(double v)
{
    return int(std::ceil(v));
}

} // namespace

QString GetSystemFontName()
{
    return SystemFont().Name;
}

int GetSystemFontSize()
{
    return SystemFont().Size;
}

int SystemFontSizeFromCaption(int captionHeight, int dpi)
{
    const int size = dpi > 0 ? -MulDiv(captionHeight, 72, dpi) : 0;
    if (size <= 0)
        return 9;
    return size > 12 ? 12 : size;
}

QRgb GetAutoShadowColor(QRgb color)
{
    const int mean = (qRed(color) + qGreen(color) + qBlue(color)) / 3;
    return mean > 99 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255);
}

TBlurKernel MakeBlurKernel(int radius)
{
    TBlurKernel kernel;
    kernel.Radius = radius < 0 ? 0 : radius;
    double sigma = kernel.Radius / 2.0;
    if (sigma == 0)
        sigma = 0.1;
    const double twoSigma2 = 2 * sigma * sigma;
    const int side = 2 * kernel.Radius + 1;
    kernel.Weights.reserve(size_t(side) * size_t(side));
    for (int dy = -kernel.Radius; dy <= kernel.Radius; ++dy)
        for (int dx = -kernel.Radius; dx <= kernel.Radius; ++dx) {
            const double w =
                std::exp(-(dy * dy + dx * dx) / twoSigma2) / (std::numbers::pi * twoSigma2) * 1000;
            // The default rounding mode: halves to even.
            const int weight = int(std::nearbyint(w));
            kernel.Weights.push_back(weight);
            kernel.Sum += weight;
        }
    return kernel;
}

void BlurBitmap(QImage &image, int radius, QRgb color)
{
    if (radius < 0)
        radius = 0;
    const int side = 2 * radius + 1;
    if (image.width() < side || image.height() < side)
        return;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const TBlurKernel kernel = MakeBlurKernel(radius);
    if (kernel.Sum <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<quint8> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = quint8(qAlpha(line[x]));
    }
    const QRgb rgb = color & 0x00FFFFFFu;
    for (int y = radius; y < h - radius; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = radius; x < w - radius; ++x) {
            qint64 total = 0;
            const int *weight = kernel.Weights.data();
            for (int ky = y - radius; ky <= y + radius; ++ky) {
                const quint8 *row = alpha.data() + size_t(ky) * size_t(w);
                for (int kx = x - radius; kx <= x + radius; ++kx)
                    total += qint64(row[kx]) * *weight++;
            }
            const int a = int(total / kernel.Sum);
            line[x] = rgb | (QRgb(a > 255 ? 255 : a) << 24);
        }
    }
}

QSizeF TextBoxSize(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).size(0, text);
}

void DrawTextFrom(QPainter &painter, const QPointF &origin, const QString &text)
{
    const QSizeF box = TextBoxSize(painter.font(), text);
    painter.drawText(QRectF(origin, box + QSizeF(1, 1)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void DrawShadowStringInRect(QPainter &painter, const QString &text, const QFont &font,
                            const QColor &brush, const QRectF &layout, int radius, int distance,
                            QRgb shadowColor, const QTextOption *format, double angle)
{
    try {
        const int p = 2 * radius;
        const int w = Ceil(layout.width());
        const int h = Ceil(layout.height());
        if (w <= 0 || h <= 0)
            return;
        QImage scratch(w + 4 * radius, h + 4 * radius, QImage::Format_ARGB32);
        if (scratch.isNull())
            throw std::bad_alloc();
        scratch.fill(Qt::transparent);
        {
            QPainter sp(&scratch);
            sp.setFont(font);
            sp.setPen(brush);
            const QRectF box(p, p, w, h);
            if (format)
                sp.drawText(box, text, *format);
            else
                sp.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
        BlurBitmap(scratch, radius, shadowColor);
        const double rad = angle * std::numbers::pi / 180;
        const QPoint shift(Ceil(distance * std::cos(rad)), Ceil(distance * std::sin(rad)));
        const QRect target(QPoint(Ceil(layout.x()), Ceil(layout.y())) + shift, QSize(w, h));
        painter.drawImage(target, scratch, QRect(p, p, w, h));
    } catch (const std::exception &e) {
        LogException(QString(), QString(), QString::fromLatin1(typeid(e).name()),
                     QString::fromLocal8Bit(e.what()), QStringLiteral("SkinEngine.log"),
                     QStringLiteral("DrawShadowStringInRect"));
    }
}

void DrawShadowString(QPainter &painter, const QString &text, const QFont &font,
                      const QPointF &origin, const QColor &brush, int radius, int distance,
                      QRgb shadowColor, const QTextOption *format, double angle)
{
    DrawShadowStringInRect(painter, text, font, brush, QRectF(origin, TextBoxSize(font, text)),
                           radius, distance, shadowColor, format, angle);
}

void DrawShadowText(QPainter &painter, const QString &text, const QPointF &origin,
                    const QFont &font, const QColor &brush, int radius, int distance,
                    QRgb shadowColor, const QTextOption *format)
{
    DrawShadowString(painter, text, font, origin, brush, radius, distance, shadowColor, format, 60);
    painter.save();
    painter.setFont(font);
    painter.setPen(brush);
    DrawTextFrom(painter, origin, text);
    painter.restore();
}

QString LogExceptionMessage(const QString &className, const QString &objectName,
                            const QString &exceptionName, const QString &exceptionMessage,
                            const QString &additional)
{
    auto part = [](const char *label, const QString &value, bool given) {
        return given ? QLatin1String(label) + value : QString();
    };
    const bool exception = !exceptionName.isEmpty() || !exceptionMessage.isEmpty();
    const QStringList parts = {
        part("ClassName:", className, !className.isEmpty()),
        part("ObjectName:", objectName, !objectName.isEmpty()),
        part("ExceptionName:", exceptionName, exception),
        part("ExceptionMsg:", exceptionMessage, exception),
        part("AdditionalMsg:", additional, !additional.isEmpty()),
    };
    return parts.join(QStringLiteral("   "));
}

bool AppendLogLine(const QString &path, const QString &message)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
        QStringLiteral("  ") + message + u'\n';
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size();
}

QString CardLogFolder()
{
    const QString beside = QFileInfo(AppPaths::ExecutablePath()).absolutePath();
    if (QFileInfo(beside).isWritable())
        return beside;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void LogException(const QString &className, const QString &objectName, const QString &exceptionName,
                  const QString &exceptionMessage, const QString &fileName,
                  const QString &additional)
{
    const QString message =
        LogExceptionMessage(className, objectName, exceptionName, exceptionMessage, additional);
    if (!fileName.isEmpty()) {
        const QString folder = CardLogFolder();
        if (!folder.isEmpty() && QDir().mkpath(folder))
            AppendLogLine(QDir(folder).filePath(fileName), message);
    }
    DebugOutput::WriteLine(message);
}
