#include "CallMedia.h"

#include "CallPageLayout.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

bool TCallAudioLine::Take(const char *data, qsizetype available, int size, qint64 nowMs)
{
    // The count comes with the frame: never trusted beyond the buffer or
    // the bytes that came.
    const int n = int(std::clamp<qint64>(std::min<qint64>(size, available), 0, Capacity));
    if (n > 0 && data) {
        std::memmove(FBytes.data() + n, FBytes.data(), size_t(Capacity - n));
        std::memcpy(FBytes.data(), data, size_t(n));
    }
    if (!FLastRepaint) {
        FLastRepaint = nowMs;
        return false;
    }
    if (nowMs - *FLastRepaint < RepaintSpanMs)
        return false;
    FLastRepaint = nowMs;
    return true;
}

namespace
{

constexpr int WaveLeft = 10, WaveColumns = 181, LocalBase = 280, RemoteBase = 330;

int Sample(const std::array<uint8_t, TCallAudioLine::Capacity> &bytes, int at)
{
    return int(int16_t(uint16_t(bytes[size_t(at)]) | uint16_t(bytes[size_t(at) + 1] << 8)));
}

void PaintWave(QPainter &graphics, const TCallAudioLine &line, int base)
{
    const auto &bytes = line.Bytes();
    for (int i = 0; i < WaveColumns; ++i) {
        const int x = WaveLeft + i;
        const int a = Sample(bytes, 4 * i), b = Sample(bytes, 4 * i + 2);
        graphics.drawLine(x, base - a * 60 / 65535, x, base + b * 60 / 65535);
    }
}

} // namespace

void PaintWaveforms(QPainter &graphics, const QRect &rect, const TCallAudioLine &local,
                    const TCallAudioLine &remote, bool started)
{
    graphics.fillRect(rect, Qt::white);
    if (!started)
        return;
    graphics.save();
    graphics.setClipRect(rect);
    graphics.setPen(QPen(QColor(0, 113, 192), 1.0));
    PaintWave(graphics, local, LocalBase);
    PaintWave(graphics, remote, RemoteBase);
    graphics.restore();
}

QRect RemotePictureRect(QSize picture, QSize panel)
{
    const qint64 bw = picture.width(), bh = picture.height(), pw = panel.width();
    if (bw <= 0 || bh <= 0)
        return {};
    qint64 h = 352, w = bw * 352 / bh;
    if (w < pw) {
        w = pw;
        h = bh * pw / bw;
    }
    const qint64 x = (pw - w) / 2, y = (panel.height() - h) / 2;
    return QRect(int(x), int(y), int(std::min<qint64>(w, 1 << 20)),
                 int(std::min<qint64>(h, 1 << 20)));
}

QPoint ClampLocalPicture(QPoint wanted, QSize local, QSize remote)
{
    const auto clamp = [](int at, int size, int room) {
        if (at < 0)
            at = 0;
        if (at + size > room)
            at = room - size;
        return at;
    };
    return {clamp(wanted.x(), local.width(), remote.width()),
            clamp(wanted.y(), local.height(), remote.height())};
}

void PaintPlaceholder(QPainter &graphics, const QRect &rect, const QImage &placeholder)
{
    graphics.fillRect(rect, PlaceholderBackground);
    if (placeholder.isNull())
        return;
    graphics.setRenderHint(QPainter::SmoothPixmapTransform);
    graphics.drawImage(CentredPicture(placeholder.deviceIndependentSize().toSize(), rect),
                       placeholder);
}

void PaintLocalPicture(QPainter &graphics, const QRect &rect, const QImage &picture,
                       const QImage &placeholder)
{
    const QRect frame(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
    graphics.save();
    if (picture.isNull()) {
        PaintPlaceholder(graphics, rect, placeholder);
    } else {
        graphics.setRenderHint(QPainter::SmoothPixmapTransform);
        graphics.drawImage(rect.adjusted(1, 1, -1, -1), picture);
    }
    graphics.setPen(Qt::white);
    graphics.setBrush(Qt::NoBrush);
    graphics.drawRect(frame);
    graphics.restore();
}

void PaintRemotePicture(QPainter &graphics, const QRect &rect, const QImage &picture,
                        const QImage &placeholder)
{
    graphics.save();
    if (picture.isNull()) {
        PaintPlaceholder(graphics, rect, placeholder);
    } else {
        graphics.fillRect(rect, Qt::black);
        graphics.setClipRect(rect);
        graphics.setRenderHint(QPainter::SmoothPixmapTransform);
        graphics.drawImage(
            RemotePictureRect(picture.size(), rect.size()).translated(rect.topLeft()), picture);
    }
    graphics.restore();
}
