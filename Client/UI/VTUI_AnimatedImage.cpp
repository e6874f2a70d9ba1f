#include "VTUI_AnimatedImage.h"

#include "VTCore_PictureBudget.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

bool AnimatedImage::LoadFromData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Load(reader);
}

bool AnimatedImage::LoadFromFile(const QString &fileName)
{
    QImageReader reader(fileName);
    // The content decides: a picture whose name lies about its type still
    // reads, as what it is.
    reader.setDecideFormatFromContent(true);
    return Load(reader);
}

bool AnimatedImage::LoadFromImage(const QImage &image)
{
    Clear();
    if (image.isNull())
        return false;
    FFrames << image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FDelays << MinDelayMs;
    FLoopMs = MinDelayMs;
    return true;
}

bool AnimatedImage::Load(QImageReader &reader)
{
    Clear();
    const TPicturePlan plan = PlanPicture(reader);
    if (plan.Refused()) {
        FRefusal = plan.Refusal;
        return false;
    }
    // Asked before reading: once the frames are read there is nothing left
    // to tell the format from.
    const QByteArray format = reader.format().toLower();
    bool whole = plan.Whole;
    QImage frame;
    while (reader.read(&frame)) {
        FFrames << frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        FDelays << std::max(reader.nextImageDelay(), MinDelayMs);
        FLoopMs += FDelays.last();
        if (!whole || !reader.supportsAnimation() || !reader.canRead())
            break;
        if (FFrames.size() >= plan.Frames) {
            // More frames than the budget holds: the first shows still.
            whole = false;
            break;
        }
    }
    if (!whole && FFrames.size() > 1) {
        FFrames.resize(1);
        FDelays.resize(1);
        FLoopMs = FDelays.first();
    }
    if (!IsEmpty())
        FFormat = format;
    else
        FRefusal = QStringLiteral("Cannot read the picture: %1").arg(reader.errorString());
    return !IsEmpty();
}

void AnimatedImage::Clear()
{
    FFrames.clear();
    FDelays.clear();
    FFormat.clear();
    FRefusal.clear();
    FLoopMs = 0;
    Rewind();
}

void AnimatedImage::Rewind()
{
    FIndex = 0;
    FSpentMs = 0;
}

bool AnimatedImage::Advance(qint64 elapsedMs)
{
    if (!IsAnimated() || elapsedMs <= 0)
        return false;
    const int before = FIndex;
    // Whole loops change nothing; skipping them keeps a long pause cheap.
    FSpentMs = (FSpentMs + elapsedMs) % FLoopMs;
    while (FSpentMs >= FDelays.at(FIndex)) {
        FSpentMs -= FDelays.at(FIndex);
        FIndex = (FIndex + 1) % FrameCount();
    }
    return FIndex != before;
}
