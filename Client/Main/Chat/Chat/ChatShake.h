#pragma once
// The window shake as data: three circles of eight positions around the
// window's place (offsets 4, 3 and 2 pixels, half of that on the
// diagonals), one a tick, ending back at the place; and the five-second
// limit on sending shakes, on a 32-bit millisecond tick that may wrap.

#include <QPoint>
#include <QtGlobal>
#include <vector>

inline constexpr int ShakeRounds = 3;
inline constexpr int ShakeStepsPerRound = 8;
inline constexpr quint32 ShakeLimitMs = 5000;

class TShakeState
{
public:
    bool Running() const { return FRunning; }
    QPoint Origin() const { return FOrigin; }
    void Start(QPoint origin);
    void Stop() { FRunning = false; }
    // The next position; after the last one the shake has stopped and
    // done is set (the window then goes back to Origin()).
    QPoint Tick(bool &done);

private:
    bool FRunning = false;
    int FStep = 0;
    int FRounds = 0;
    QPoint FOrigin;
};

// Every position of one shake around origin, in order (24 of them).
std::vector<QPoint> ShakePositions(QPoint origin);

// Whether a shake at now comes too soon after the one sent at last (0:
// none sent yet); the difference is taken modulo 2^32.
bool ShakeTooSoon(quint32 last, quint32 now);
