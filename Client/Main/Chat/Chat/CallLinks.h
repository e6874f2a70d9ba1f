#pragma once
// What the chat window's call pages use of the world outside the program:
// the ring and the clock. The call itself is the session's call manager's.

#include "CallReads.h"

#include <QtGlobal>

#include <functional>

class TClientSession;

struct TCallLinks {
    // Asks for the multimedia sound once.
    std::function<void()> Ring;
    // The clock of the voice repaint throttle, in ms.
    std::function<qint64()> NowMs;
};
// Rings with the session's sound options.
TCallLinks DefaultCallLinks(TClientSession &session);
