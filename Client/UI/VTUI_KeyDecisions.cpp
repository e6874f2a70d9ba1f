#include "VTUI_KeyDecisions.h"

namespace KeyDecisions
{

// ---- A window that came by itself answering a key.

TAcrossAnswer AcrossKey(TXTime inSightSince, const TAcrossKey &key)
{
    const bool seen = TimeFrom(inSightSince, key.At) >= AnswerSpanMs;
    const bool still = !key.KeyBefore || TimeFrom(key.KeyBeforeAt, key.At) >= AnswerSpanMs;
    if (!seen || !still)
        return TAcrossAnswer::Held;
    switch (key.KeyAfter) {
    case TKeyAfter::Unread:
        return TAcrossAnswer::Awaits;
    case TKeyAfter::Read:
        if (TimeFrom(key.At, key.KeyAfterAt) < QueuedKeysSpanMs)
            return TAcrossAnswer::Held;
        break;
    case TKeyAfter::None:
        break;
    }
    return TAcrossAnswer::Answers;
}

TXTime InSightWithKeyboard(TXTime inSight, bool gainedKeyboard, TXTime gainedAt)
{
    return gainedKeyboard && TimeFrom(inSight, gainedAt) > 0 ? gainedAt : inSight;
}

// ---- Who asked for a window that gains the keyboard.

static bool Switcher(const TAskFact &fact)
{
    return (fact.Modifiers & SwitcherModifiers) != 0;
}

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
    // A press or key the program saw land in another of its windows: at the
    // same time on the server's clock, before or after the display's fact of
    // it (the two come on connections of their own).
    const auto landedElsewhere = [&](TAskStep seen, TXTime time) {
        for (const TAskFact &fact : facts)
            if (fact.Step == seen && fact.Time == time && fact.Window != window)
                return true;
        return false;
    };
    // Nothing but window was made active after the fact at index.
    const auto broughtForward = [&](std::size_t index) {
        for (std::size_t i = index + 1; i < facts.size(); ++i)
            if (facts[i].Step == TAskStep::Activated)
                return facts[i].Window == window;
        return true;
    };
    for (std::size_t i = since; i < facts.size(); ++i) {
        const TAskFact &fact = facts[i];
        bool asks = false;
        switch (fact.Step) {
        case TAskStep::TaskBarAsk:
        case TAskStep::PressedIn:
            asks = fact.Window == window;
            break;
        case TAskStep::KeyIn:
            asks = fact.Window == window && Switcher(fact);
            break;
        case TAskStep::Press:
            asks = !landedElsewhere(TAskStep::PressedIn, fact.Time) && broughtForward(i);
            break;
        case TAskStep::Key:
            asks =
                Switcher(fact) && !landedElsewhere(TAskStep::KeyIn, fact.Time) && broughtForward(i);
            break;
        default:
            break;
        }
        if (asks)
            return TGainVerdict::UsersAsk;
    }
    return TGainVerdict::ManagersPick;
}

void TAskHistory::Note(const TAskFact &fact)
{
    if ((fact.Step == TAskStep::Key || fact.Step == TAskStep::KeyIn) && !Switcher(fact))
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
