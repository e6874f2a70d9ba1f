#pragma once
// How much of a picture from outside (a face, a photo, a received picture)
// may be decoded. A GIF draws every frame on its whole logical screen, so a
// few kilobytes can ask for gigabytes: frames times screen pixels is what
// counts. Every loader of such pictures asks here before it decodes.

#include <QSize>
#include <QString>

class QImageReader;

// One frame (a still picture) of more pixels is refused.
inline constexpr qint64 MaxPicturePixels = 40'000'000;
// All frames of an animation together; over it only the first frame shows.
inline constexpr qint64 MaxAnimationPixels = 16'000'000;

struct TPicturePlan {
    QSize Canvas;      // what every frame is drawn on
    int Frames = 0;    // frames that may be decoded; 0: refused
    bool Whole = true; // false: the animation is over the budget, first frame only
    QString Refusal;   // why it is refused
    bool Refused() const { return Frames <= 0; }
};

// Reads the picture's header (no pixels) and sets the reader's allocation
// limit to the budget. A reader whose frame count is unknown may yield more
// frames than Frames: the loader stops there and keeps the first alone.
TPicturePlan PlanPicture(QImageReader &reader);
