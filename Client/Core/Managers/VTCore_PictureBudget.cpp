#include "VTCore_PictureBudget.h"

#include <QIODevice>
#include <QImageReader>

#include <algorithm>

namespace
{

// The GIF's logical screen from its header: the reader's size is the first
// frame's, while every decoded frame has the screen's size.
QSize GifScreen(QImageReader &reader)
{
    QIODevice *device = reader.device();
    if (!device || !device->isOpen())
        return {};
    const QByteArray head = device->peek(10);
    if (head.size() < 10 || !head.startsWith("GIF"))
        return {};
    const auto le16 = [&](int at) { return quint8(head[at]) | quint8(head[at + 1]) << 8; };
    return {le16(6), le16(8)};
}

} // namespace

TPicturePlan PlanPicture(QImageReader &reader)
{
    // Enough for one frame at the cap, four bytes a pixel; the toolkit's
    // default is lower and would refuse pictures under the cap.
    constexpr qint64 MiB = 1024 * 1024;
    reader.setAllocationLimit(int((MaxPicturePixels * 4 + MiB - 1) / MiB));
    TPicturePlan plan;
    const QSize size = reader.size(); // opens the device and reads the header
    if (!size.isValid()) {
        plan.Refusal = QStringLiteral("Not a picture: %1").arg(reader.errorString());
        return plan;
    }
    plan.Canvas = size.expandedTo(GifScreen(reader));
    const qint64 area = qint64(plan.Canvas.width()) * plan.Canvas.height();
    if (area <= 0 || area > MaxPicturePixels) {
        plan.Refusal = QStringLiteral("The picture is too large (%1 x %2 pixels)")
                           .arg(plan.Canvas.width())
                           .arg(plan.Canvas.height());
        return plan;
    }
    plan.Frames = 1;
    if (!reader.supportsAnimation())
        return plan;
    const qint64 fit = std::max<qint64>(MaxAnimationPixels / area, 1);
    const int count = reader.imageCount();
    if (count > fit) {
        plan.Whole = false;
        return plan;
    }
    plan.Frames = int(count > 0 ? count : fit);
    return plan;
}
