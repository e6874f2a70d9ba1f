#pragma once
// The blink of a row as the group, room and recent lists draw it: each tick
// of the view's blink timer flips the row's state when the row is drawn,
// and a blinking row in state 0 is drawn a pixel up and to the left.

#include "VTUI_Zone.h"

#include <QRect>

// Call once per drawing of zone, before reading its state.
inline void StepBlink(TZone &zone)
{
    if (zone.Blinking() && zone.BlinkTick)
        zone.BlinkState = 1 - zone.BlinkState;
}

inline QRect BlinkShifted(const TZone &zone, const QRect &rect)
{
    return zone.Blinking() && zone.BlinkState == 0 ? rect.translated(-1, -1) : rect;
}
