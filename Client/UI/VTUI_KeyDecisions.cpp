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

TGainVerdict WhoAsked(std::span<const TAskFact> facts, std::uint32_t window)
{
    // Since the window came, or a window of the user's left after that.
    std::size_t since = 0;
    for (std::size_t i = facts.size(); i-- > 0;)
        if (facts[i].Step == TAskStep::Left ||
            (facts[i].Step == TAskStep::Held && facts[i].Window == window)) {
            since = i + 1;
            break;
        }
    const std::span<const TAskFact> after = facts.subspan(since);
    // A press the program saw land in another of its windows: at the same
    // time on the server's clock, before or after the display's fact of it
    // (the two come on connections of their own).
    const auto pressedElsewhere = [&](TXTime time) {
        for (const TAskFact &fact : facts)
            if (fact.Step == TAskStep::PressedIn && fact.Time == time && fact.Window != window)
                return true;
        return false;
    };
    for (const TAskFact &fact : after) {
        const bool asks = (fact.Step == TAskStep::TaskBarAsk && fact.Window == window) ||
                          (fact.Step == TAskStep::PressedIn && fact.Window == window) ||
                          (fact.Step == TAskStep::Press && !pressedElsewhere(fact.Time)) ||
                          (fact.Step == TAskStep::Key && (fact.Modifiers & SwitcherModifiers) != 0);
        if (asks)
            return TGainVerdict::UsersAsk;
    }
    return TGainVerdict::ManagersPick;
}

void TAskHistory::Note(const TAskFact &fact)
{
    if (fact.Step == TAskStep::Key && (fact.Modifiers & SwitcherModifiers) == 0)
        return;
    if (FFacts.size() >= AskHistoryLength)
        FFacts.erase(FFacts.begin());
    FFacts.push_back(fact);
}

TGainVerdict TAskHistory::WhoAsked(std::uint32_t window) const
{
    return KeyDecisions::WhoAsked(FFacts, window);
}

} // namespace KeyDecisions
