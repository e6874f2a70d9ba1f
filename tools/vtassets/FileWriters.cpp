#include "FileWriters.h"

#include <QBuffer>
#include <QtEndian>

#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace vtassets
{

namespace
{

void PutLE16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void PutLE32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray IconDib(const QImage &picture)
{
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray dib;
    PutLE32(dib, 40);
    PutLE32(dib, quint32(w));
    PutLE32(dib, quint32(h * 2)); // colour rows plus mask rows
    PutLE16(dib, 1);
    PutLE16(dib, 32);
    PutLE32(dib, 0);
    PutLE32(dib, quint32(w * h * 4 + maskStride * h));
    PutLE32(dib, 0);
    PutLE32(dib, 0);
    PutLE32(dib, 0);
    PutLE32(dib, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            dib.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
            dib.append(char(qAlpha(p)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        dib.append(row);
    }
    return dib;
}

int WriteToArray(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

} // namespace

QByteArray EncodeIco(const QList<QImage> &pictures)
{
    QByteArray out;
    PutLE16(out, 0);
    PutLE16(out, 1);
    PutLE16(out, quint16(pictures.size()));
    QList<QByteArray> dibs;
    for (const QImage &p : pictures)
        dibs.append(IconDib(p));
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        out.append(char(pictures[i].width() >= 256 ? 0 : pictures[i].width()));
        out.append(char(pictures[i].height() >= 256 ? 0 : pictures[i].height()));
        out.append('\0').append('\0');
        PutLE16(out, 1);
        PutLE16(out, 32);
        PutLE32(out, quint32(dibs[i].size()));
        PutLE32(out, offset);
        offset += quint32(dibs[i].size());
    }
    for (const QByteArray &d : dibs)
        out.append(d);
    return out;
}

QByteArray EncodeGif(const QList<GifFrame> &frames, QString *error)
{
    QByteArray out;
    if (frames.isEmpty()) {
        *error = QStringLiteral("no frames");
        return {};
    }
    const int w = frames[0].image.width(), h = frames[0].image.height();
    int err = 0;
    GifFileType *gif = EGifOpen(&out, WriteToArray, &err);
    if (!gif) {
        *error = QString::fromUtf8(GifErrorString(err));
        return {};
    }
    const auto fail = [&](const char *what) {
        *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                              QString::fromUtf8(GifErrorString(gif->Error)));
        int closeErr = 0;
        EGifCloseFile(gif, &closeErr);
        return QByteArray();
    };
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, w, h, 8, 0, nullptr) == GIF_ERROR)
        return fail("screen");
    if (frames.size() > 1) {
        const unsigned char netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const unsigned char loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif) == GIF_ERROR)
            return fail("loop");
    }
    const size_t n = size_t(w) * size_t(h);
    for (const GifFrame &frame : frames) {
        const QImage img = frame.image.convertToFormat(QImage::Format_ARGB32)
                               .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        std::vector<GifByteType> r(n), g(n), b(n), idx(n);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                r[i] = GifByteType(qRed(line[x]));
                g[i] = GifByteType(qGreen(line[x]));
                b[i] = GifByteType(qBlue(line[x]));
            }
        }
        // Index 0 is kept for transparency: quantise to 255 colours, shift by one.
        int colours = 255;
        std::vector<GifColorType> map(256);
        if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, r.data(), g.data(), b.data(),
                              idx.data(), map.data() + 1) == GIF_ERROR)
            return fail("quantise");
        map[0] = {0, 0, 0};
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                idx[i] = qAlpha(line[x]) < 128 ? 0 : GifByteType(idx[i] + 1);
            }
        }
        ColorMapObject *cmap = GifMakeMapObject(256, map.data());
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.UserInputFlag = false;
        gcb.DelayTime = frame.delayCs;
        gcb.TransparentColor = 0;
        GifByteType ext[4];
        const size_t extLen = EGifGCBToExtension(&gcb, ext);
        const bool ok =
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, cmap) != GIF_ERROR;
        GifFreeMapObject(cmap);
        if (!ok)
            return fail("frame");
        for (int y = 0; y < h; ++y)
            if (EGifPutLine(gif, idx.data() + size_t(y) * size_t(w), w) == GIF_ERROR)
                return fail("line");
    }
    if (EGifCloseFile(gif, &err) == GIF_ERROR) {
        *error = QString::fromUtf8(GifErrorString(err));
        return {};
    }
    return out;
}

QByteArray EncodeWav16Mono(const QList<qint16> &samples, int sampleRate)
{
    const quint32 dataBytes = quint32(samples.size()) * 2;
    QByteArray out("RIFF");
    PutLE32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    PutLE32(out, 16);
    PutLE16(out, 1); // PCM
    PutLE16(out, 1); // mono
    PutLE32(out, quint32(sampleRate));
    PutLE32(out, quint32(sampleRate) * 2);
    PutLE16(out, 2);
    PutLE16(out, 16);
    out.append("data");
    PutLE32(out, dataBytes);
    for (const qint16 s : samples)
        PutLE16(out, quint16(s));
    return out;
}

} // namespace vtassets
