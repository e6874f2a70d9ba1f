#pragma once
// An animated picture (GIF and the like) as the image viewer and the image
// box show it: every frame decoded once, each with its delay, and the frame
// to show chosen from the time that has passed. Timing counts elapsed time
// against each frame's delay rather than ticks of the drawing timer, so the
// speed does not depend on how often the timer fires.
//
// Files and data are pictures from outside: they are decoded under the
// picture budget (VTCore_PictureBudget.h). A picture over it is refused; an
// animation whose frames together are over it shows its first frame still.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class AnimatedImage
{
public:
    // Delays under this (ten hundredths of a second) count as this, as
    // browsers treat GIF delays of 0 or 1.
    static constexpr int MinDelayMs = 100;

    // Replaces the content; false (and empty, Refusal() saying why) when no
    // frame could be read or the picture is over the budget.
    bool LoadFromData(const QByteArray &data);
    bool LoadFromFile(const QString &fileName);
    // One still frame from memory (no format); false for a null image.
    bool LoadFromImage(const QImage &image);
    void Clear();

    bool IsEmpty() const { return FFrames.isEmpty(); }
    bool IsAnimated() const { return FFrames.size() > 1; }
    // The format the content was read as ("gif", "png", ...), whatever the
    // file's name says; empty when empty.
    const QByteArray &Format() const { return FFormat; }
    int FrameCount() const { return static_cast<int>(FFrames.size()); }
    // Frames are 32-bit premultiplied ARGB, each the whole picture.
    const QImage &Frame(int index) const { return FFrames.at(index); }
    int Delay(int index) const { return FDelays.at(index); } // milliseconds

    // Why the last load came back empty.
    const QString &Refusal() const { return FRefusal; }

    int FrameIndex() const { return FIndex; }
    QImage CurrentFrame() const { return IsEmpty() ? QImage() : FFrames.at(FIndex); }

    // Adds elapsedMs to the time spent on the current frame and moves on by
    // as many frames as that time covers. True when the frame changed.
    bool Advance(qint64 elapsedMs);
    // Back to the first frame, no time spent.
    void Rewind();

private:
    bool Load(class QImageReader &reader);

    QList<QImage> FFrames;
    QList<int> FDelays;
    QByteArray FFormat;
    QString FRefusal;
    qint64 FLoopMs = 0;
    int FIndex = 0;
    qint64 FSpentMs = 0;
};
