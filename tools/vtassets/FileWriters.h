#pragma once
// Encoders for the file kinds Qt cannot write the way the client needs them.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vtassets
{

// A Windows icon holding each picture as a 32-bit DIB with its AND mask, so
// that every reader (ours and the platform's) gets the alpha channel.
QByteArray EncodeIco(const QList<QImage> &pictures);

struct GifFrame {
    QImage image;     // ARGB; alpha below 128 becomes the transparent index
    int delayCs = 10; // hundredths of a second
};
// A GIF89a (looping when it has more than one frame) through giflib; every
// frame gets its own colour map. Returns an empty array and sets *error on failure.
QByteArray EncodeGif(const QList<GifFrame> &frames, QString *error);

// A PCM WAVE file: 16-bit mono.
QByteArray EncodeWav16Mono(const QList<qint16> &samples, int sampleRate);

} // namespace vtassets
