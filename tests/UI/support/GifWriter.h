#pragma once
// Hand-made animated GIFs for the tests: each frame one colour of a
// four-colour palette, with its delay in hundredths of a second. The image
// data sends a clear code before every pixel, so the code width never grows
// and no compression logic is needed.

#include <QByteArray>
#include <QList>
#include <QSize>

struct GifFrame {
    quint8 ColorIndex; // 0 black, 1 red, 2 green, 3 blue
    quint16 Delay;     // hundredths of a second
};

// screen: the logical screen every frame is drawn on (the frame size when
// not given).
inline QByteArray MakeGif(int width, int height, const QList<GifFrame> &frames,
                          QSize screen = QSize())
{
    QByteArray gif("GIF89a");
    const auto put16 = [&](int v) {
        gif += char(v & 0xFF);
        gif += char((v >> 8) & 0xFF);
    };
    put16(screen.isValid() ? screen.width() : width);
    put16(screen.isValid() ? screen.height() : height);
    gif += char(0x81); // global colour table of 4 entries
    gif += char(0);
    gif += char(0);
    gif += QByteArray("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
    gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (const GifFrame &frame : frames) {
        gif += QByteArray("\x21\xF9\x04\x00", 4);
        put16(frame.Delay);
        gif += QByteArray("\x00\x00", 2);
        gif += char(0x2C);
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        gif += char(0);
        gif += char(2); // minimum code size: codes of 3 bits, clear 4, end 5
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        const auto code = [&](quint32 c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < width * height; ++i) {
            code(4);
            code(frame.ColorIndex);
        }
        code(5);
        if (count > 0)
            data += char(bits & 0xFF);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += char(0);
    }
    gif += char(0x3B);
    return gif;
}
