#include "ChatShake.h"

void TShakeState::Start(QPoint origin)
{
    FRunning = true;
    FStep = 0;
    FRounds = ShakeRounds;
    FOrigin = origin;
}

QPoint TShakeState::Tick(bool &done)
{
    done = false;
    if (!FRunning) {
        done = true;
        return FOrigin;
    }
    // 4, 3, 2 pixels as the rounds run out; the diagonals take half.
    const int d = FRounds + 1;
    const int e = d / 2;
    static const int directions[ShakeStepsPerRound][2][2] = {
        // {x factor of d, of e}, {y factor of d, of e}
        {{0, 0}, {-1, 0}}, {{0, -1}, {0, -1}}, {{-1, 0}, {0, 0}}, {{0, -1}, {0, 1}},
        {{0, 0}, {1, 0}},  {{0, 1}, {0, 1}},   {{1, 0}, {0, 0}},  {{0, 1}, {0, -1}},
    };
    const auto &dir = directions[FStep];
    const QPoint target(FOrigin.x() + dir[0][0] * d + dir[0][1] * e,
                        FOrigin.y() + dir[1][0] * d + dir[1][1] * e);
    if (++FStep == ShakeStepsPerRound) {
        FStep = 0;
        if (FRounds > 0)
            --FRounds;
    }
    if (FRounds == 0) {
        FRunning = false;
        done = true;
    }
    return target;
}

std::vector<QPoint> ShakePositions(QPoint origin)
{
    TShakeState state;
    state.Start(origin);
    std::vector<QPoint> positions;
    bool done = false;
    while (!done)
        positions.push_back(state.Tick(done));
    return positions;
}

bool ShakeTooSoon(quint32 last, quint32 now)
{
    return last != 0 && quint32(now - last) < ShakeLimitMs;
}
