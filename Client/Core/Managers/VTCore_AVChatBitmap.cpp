#include "VTCore_AVChatBitmap.h"

#include "VTBugReport.h"
#include "VTException.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_AVChat", method};
}

int HeaderOffset(TVideoFormatType type)
{
    switch (type) {
    case TVideoFormatType::VideoInfo:
    case TVideoFormatType::MPEGVideo:
        return 48;
    case TVideoFormatType::VideoInfo2:
    case TVideoFormatType::MPEG2Video:
        return 72;
    default:
        return -1;
    }
}

} // namespace

TBitmapHeader ReadBitmapHeader(const TVideoMediaType &mediaType)
{
    const int offset = HeaderOffset(mediaType.FormatType);
    // Size, width, height, planes, bit count: 16 bytes read.
    if (offset < 0 || mediaType.Format.size() < offset + 16)
        throw Exception(QStringLiteral("Not a picture format"));
    const auto *p = reinterpret_cast<const uchar *>(mediaType.Format.constData()) + offset;
    TBitmapHeader h;
    h.Width = qFromLittleEndian<qint32>(p + 4);
    h.Height = qFromLittleEndian<qint32>(p + 8);
    h.BitCount = qFromLittleEndian<quint16>(p + 14);
    return h;
}

TVideoGeometry VideoGeometryOf(const TVideoMediaType &mediaType)
{
    const TBitmapHeader h = ReadBitmapHeader(mediaType);
    return MakeVideoGeometry(h.Width, h.Height, h.BitCount);
}

bool GetBitmap(QImage &bitmap, const void *data, int size, const TVideoMediaType &mediaType)
{
    return Guarded(Site("TAVChatManager.GetBitmap"), [&] {
        if (data && size <= 0)
            return false;
        const bool videoInfo =
            mediaType.FormatType == TVideoFormatType::VideoInfo && mediaType.Format.size() == 88;
        const bool videoInfo2 =
            mediaType.FormatType == TVideoFormatType::VideoInfo2 && mediaType.Format.size() == 112;
        if (!videoInfo && !videoInfo2)
            return false;
        const TBitmapHeader h = ReadBitmapHeader(mediaType);
        const TVideoGeometry g = MakeVideoGeometry(h.Width, h.Height, h.BitCount);
        QImage image(g.Width, g.Height, QImage::Format_BGR888);
        image.fill(Qt::black);
        if (data) {
            // Never more than the picture holds, whole rows as far as given.
            const auto *src = static_cast<const uchar *>(data);
            const int rows = std::min(g.Height, std::min(size, g.ImageSize) / g.Stride);
            for (int row = 0; row < rows; ++row) {
                const int line = h.Height > 0 ? g.Height - 1 - row : row; // bottom-up
                std::memcpy(image.scanLine(line), src + qsizetype(row) * g.Stride,
                            size_t(g.Width) * 3);
            }
        }
        SmoothBitmap(image);
        bitmap = image;
        return true;
    });
}

void SmoothBitmap(QImage &bitmap)
{
    Guarded(Site("TAVChatManager.SmoothBitmap"), [&] {
        if (bitmap.height() < 3 || bitmap.width() < 3 || bitmap.depth() != 24)
            return;
        const QImage source = bitmap.copy();
        static constexpr int Weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
        for (int y = 1; y < bitmap.height() - 1; ++y) {
            uchar *out = bitmap.scanLine(y);
            for (int x = 1; x < bitmap.width() - 1; ++x)
                for (int b = 0; b < 3; ++b) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        const uchar *in = source.constScanLine(y + dy);
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += Weights[dy + 1][dx + 1] * in[(x + dx) * 3 + b];
                    }
                    out[x * 3 + b] = uchar(sum / 16);
                }
        }
    });
}
