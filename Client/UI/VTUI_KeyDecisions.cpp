#include "VTUI_KeyDecisions.h"

namespace KeyDecisions {

// ---- A window that came by itself answering a key.

TAcrossAnswer AcrossKey(TXTime inSightSince, const TAcrossKey &key)
{
    const bool seen = TimeFrom(inSightSince, key.At) >= AnswerSpanMs;
    const bool still = !key.KeyBefore || TimeFrom(key.KeyBeforeAt, key.At) >= AnswerSpanMs;
    return seen && still ? TAcrossAnswer::Answers : TAcrossAnswer::Held;
}

TXTime InSightWithKeyboard(TXTime inSight, bool gainedKeyboard, TXTime gainedAt)
{
    return gainedKeyboard && TimeFrom(inSight, gainedAt) > 0 ? gainedAt : inSight;
}

// ---- Who asked for a window that gains the keyboard.

} // namespace KeyDecisions
