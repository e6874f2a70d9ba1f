#include "VTCore_AVChatBitmap.h"

#include "VTBugReport.h"
#include "VTException.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_AVChat", method};
}

} // namespace

TVideoGeometry VideoGeometryOf(const TMediaType &mediaType)
{
    TBitmapHeader h;
    if (!ReadBitmapHeader(mediaType, h))
        throw Exception(QStringLiteral("Not a picture format"));
    return MakeVideoGeometry(h.Width, h.Height, h.BitCount);
}

bool GetBitmap(QImage &bitmap, const void *data, int size, const TMediaType &mediaType)
{
    return Guarded(Site("TAVChatManager.GetBitmap"), [&] {
        if (data && size <= 0)
            return false;
        const bool videoInfo = mediaType.FormatType == MediaGuid::FormatVideoInfo &&
                               mediaType.Format.size() == VideoInfoSize;
        const bool videoInfo2 = mediaType.FormatType == MediaGuid::FormatVideoInfo2 &&
                                mediaType.Format.size() == VideoInfo2Size;
        TBitmapHeader h;
        if ((!videoInfo && !videoInfo2) || !ReadBitmapHeader(mediaType, h))
            return false;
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
