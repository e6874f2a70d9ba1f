#include "VTUI_AnimatedImage.h"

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
    // Asked before reading: once the frames are read there is nothing left
    // to tell the format from.
    const QByteArray format = reader.format().toLower();
    QImage frame;
    while (reader.read(&frame)) {
        FFrames << frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        FDelays << std::max(reader.nextImageDelay(), MinDelayMs);
        FLoopMs += FDelays.last();
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
    }
    if (!IsEmpty())
        FFormat = format;
    return !IsEmpty();
}

void AnimatedImage::Clear()
{
    FFrames.clear();
    FDelays.clear();
    FFormat.clear();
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
