#include "VTCore_AVChatBitmap.h"

#include "VTBugReport.h"
#include "VTException.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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
        // The 3x3 kernel 1 2 1 / 2 4 2 / 1 2 1 over 16, as a row pass (1 2 1)
        // and a column pass (1 2 1): the sums are the same, at a third of the
        // work, which matters at 25 pictures a second on the window's thread.
        const int width = bitmap.width();
        const int bytes = width * 3;
        std::vector<int> rows(size_t(bytes) * 3);
        const auto rowPass = [&](int y, int *into) {
            const uchar *in = bitmap.constScanLine(y);
            for (int i = 3; i < bytes - 3; ++i)
                into[i] = in[i - 3] + 2 * in[i] + in[i + 3];
        };
        int *above = rows.data();
        int *here = above + bytes;
        int *below = here + bytes;
        rowPass(0, above);
        rowPass(1, here);
        for (int y = 1; y < bitmap.height() - 1; ++y) {
            // The next row is read before this one is written over.
            rowPass(y + 1, below);
            uchar *out = bitmap.scanLine(y);
            for (int i = 3; i < bytes - 3; ++i)
                out[i] = uchar((above[i] + 2 * here[i] + below[i]) / 16);
            std::swap(above, here);
            std::swap(here, below);
        }
    });
}
