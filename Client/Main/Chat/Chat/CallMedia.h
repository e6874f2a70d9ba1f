#pragma once
// What the call pages draw: the two rolling voice buffers with their
// repaint throttle, the waveforms, the local and the remote picture, where
// the remote picture goes in its panel and where the dragged local picture
// may go. Pure functions and values, tested without a window.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>

class QPainter;

// One direction of voice: the newest bytes first, and when the panel last
// repainted for it.
class TCallAudioLine
{
public:
    static constexpr int Capacity = 6400;
    // At most one repaint per this many ms per direction.
    static constexpr qint64 RepaintSpanMs = 50;

    // Takes a frame of size bytes (clamped to 0 ... Capacity and to what
    // data holds); true when the panel should repaint now. The first frame
    // of a direction never repaints.
    bool Take(const char *data, qsizetype available, int size, qint64 nowMs);
    const std::array<uint8_t, Capacity> &Bytes() const { return FBytes; }

private:
    std::array<uint8_t, Capacity> FBytes{};
    std::optional<qint64> FLastRepaint;
};

// The two waveforms over a white panel: local around y 280, remote around
// y 330, 181 columns from x 10; drawn only while the call runs.
void PaintWaveforms(QPainter &graphics, const QRect &rect, const TCallAudioLine &local,
                    const TCallAudioLine &remote, bool started);

// The remote picture's place in a panel: 352 high (or the panel's width
// when narrower), centred, the edges cropped evenly; empty for an empty
// picture.
QRect RemotePictureRect(QSize picture, QSize panel);

// The local picture's top-left while dragged to wanted, kept inside the
// remote panel.
QPoint ClampLocalPicture(QPoint wanted, QSize local, QSize remote);

// Until pictures come, a panel shows its placeholder at the size it was
// drawn for, centred on a dark ground (a video area, never a blown-up
// icon).
inline constexpr QRgb PlaceholderBackground = 0xff3c3f41;
void PaintPlaceholder(QPainter &graphics, const QRect &rect, const QImage &placeholder);

// The local picture: the placeholder then a white frame, or the frame then
// the picture inside it. picture null: the placeholder.
void PaintLocalPicture(QPainter &graphics, const QRect &rect, const QImage &picture,
                       const QImage &placeholder);
// The remote picture over black, or the placeholder.
void PaintRemotePicture(QPainter &graphics, const QRect &rect, const QImage &picture,
                        const QImage &placeholder);
