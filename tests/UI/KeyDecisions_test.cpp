// The keyboard rules' decisions as tables of timelines on the X server's
// clock (milliseconds).
#include "VTUI_KeyDecisions.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace KeyDecisions;

// ---- A window that came by itself answering a key.

// KeyElsewhere: a key the user typed into another window (the box over
// the window), noted as the key before the next, deciding nothing here.
enum class TAcrossStep { InSight, GainsKeyboard, Key, KeyElsewhere, Press };

struct TAcrossEvent {
    TAcrossStep Step;
    TXTime At;
};

using TAcrossTimeline = std::vector<TAcrossEvent>;

// count keys from the first at, step apart: a typist's burst.
void Burst(TAcrossTimeline &line, TXTime first, int count, TXTime step = 125)
{
    for (int i = 0; i < count; ++i)
        line.push_back({TAcrossStep::Key, first + TXTime(i) * step});
}

TAcrossTimeline Line(std::initializer_list<TAcrossTimeline> parts)
{
    TAcrossTimeline line;
    for (const TAcrossTimeline &part : parts)
        line.insert(line.end(), part.begin(), part.end());
    return line;
}

TAcrossTimeline Keys(TXTime first, int count, TXTime step = 125)
{
    TAcrossTimeline line;
    Burst(line, first, count, step);
    return line;
}

TAcrossTimeline At(TAcrossStep step, TXTime at)
{
    return {{step, at}};
}

TAcrossTimeline Elsewhere(TXTime first, int count, TXTime step = 125)
{
    TAcrossTimeline line = Keys(first, count, step);
    for (TAcrossEvent &event : line)
        event.Step = TAcrossStep::KeyElsewhere;
    return line;
}

// What the program reads of the key after the one at index while it waits
// (the wait on its own clock taken as the server's here).
void KeyAfter(const TAcrossTimeline &line, std::size_t index, TAcrossKey &key)
{
    key.KeyAfter = TKeyAfter::None;
    for (std::size_t i = index + 1; i < line.size(); ++i)
        if (line[i].Step == TAcrossStep::Key || line[i].Step == TAcrossStep::KeyElsewhere) {
            if (TimeFrom(key.At, line[i].At) < QueuedKeysWaitMs) {
                key.KeyAfter = TKeyAfter::Read;
                key.KeyAfterAt = line[i].At;
            }
            return;
        }
}

// Plays the timeline as the keyboard rules do: every key is noted, and once
// the window is in sight each key or press reaching it is decided until one
// answers it (a key that awaits the next, once that is read or the wait
// is over). The time of the input that answered, if any.
std::optional<TXTime> FirstAnswer(const TAcrossTimeline &line)
{
    std::optional<TXTime> inSight;
    std::optional<TXTime> gained;
    std::optional<TXTime> lastKey;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const TAcrossEvent &event = line[index];
        switch (event.Step) {
        case TAcrossStep::InSight:
            inSight = event.At;
            break;
        case TAcrossStep::GainsKeyboard:
            gained = event.At;
            break;
        case TAcrossStep::Press:
            if (inSight && AcrossPress() == TAcrossAnswer::Answers)
                return event.At;
            break;
        case TAcrossStep::KeyElsewhere:
            lastKey = event.At;
            break;
        case TAcrossStep::Key: {
            TAcrossKey key{event.At, lastKey.has_value(), lastKey.value_or(0)};
            lastKey = event.At;
            if (!inSight)
                break;
            const TXTime since =
                InSightWithKeyboard(*inSight, gained.has_value(), gained.value_or(0));
            TAcrossAnswer answer = AcrossKey(since, key);
            if (answer == TAcrossAnswer::Awaits) {
                KeyAfter(line, index, key);
                answer = AcrossKey(since, key);
            }
            EXPECT_NE(answer, TAcrossAnswer::Awaits);
            if (answer == TAcrossAnswer::Answers)
                return event.At;
            break;
        }
        }
    }
    return std::nullopt;
}

struct TAcrossCase {
    const char *Name;
    TAcrossTimeline Line;
    std::optional<TXTime> Answer;
};

constexpr TXTime Start = 100000;
// Ten keys at eight a second: the last at Start + 1125.
constexpr TXTime TenKeysEnd = Start + 9 * 125;
// A wrap of the server's clock 49 days after it started.
constexpr TXTime NearWrap = 0xFFFFFF00u;

std::vector<TAcrossCase> AcrossCases()
{
    return {
        {"a pause of 1.2 s, the box inside it, typing on 0.16 s after it for 4 s",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 1040),
               Keys(TenKeysEnd + 1200, 32)}),
         std::nullopt},
        {"the same, then the user reads 1.5 s and answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 1040),
               Keys(TenKeysEnd + 1200, 32), Keys(TenKeysEnd + 1200 + 31 * 125 + 1500, 1)}),
         TenKeysEnd + 1200 + 31 * 125 + 1500},
        {"still 2 s, the reply begun 0.3 s after the box shows",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 2000),
               Keys(TenKeysEnd + 2300, 24)}),
         std::nullopt},
        {"a paste (Ctrl, then V) 0.2 s after the box, in a pause of 1.2 s",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 1000),
               Keys(TenKeysEnd + 1200, 2, 90)}),
         std::nullopt},
        {"a typist stalled by a loaded machine: keys queued before the box's time was read, "
         "their gaps short",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 1500),
               Keys(TenKeysEnd + 125, 24)}),
         std::nullopt},
        {"keys at an uneven pace (a gap of 0.3 s) once the box shows: none answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 100),
               Keys(TenKeysEnd + 200, 12), Keys(TenKeysEnd + 200 + 11 * 125 + 300, 12)}),
         std::nullopt},
        {"a click in it answers at once",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 50),
               At(TAcrossStep::Press, TenKeysEnd + 300)}),
         TenKeysEnd + 300},
        {"a key 1.1 s after the box and 1.1 s of stillness answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd), Keys(TenKeysEnd + 1100, 1)}),
         TenKeysEnd + 1100},
        {"still 1.1 s, the box in sight 0.9 s: no answer, nor from the key 0.2 s later",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 200),
               Keys(TenKeysEnd + 1100, 2, 200)}),
         std::nullopt},
        {"in sight 3 s while the user types on: no key of the burst answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 125),
               Keys(TenKeysEnd + 250, 40)}),
         std::nullopt},
        {"no key since the start: the first key a second after the box answers",
         Line({At(TAcrossStep::InSight, Start), Keys(Start + 1000, 1)}), Start + 1000},
        {"in sight long before it gains the keyboard: counted from the keyboard",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 100),
               At(TAcrossStep::GainsKeyboard, TenKeysEnd + 3000), Keys(TenKeysEnd + 3300, 8),
               Keys(TenKeysEnd + 3300 + 7 * 125 + 1100, 1)}),
         TenKeysEnd + 3300 + 7 * 125 + 1100},
        {"the keyboard gained before it came in sight: counted from the sight",
         Line({Keys(Start, 10), At(TAcrossStep::GainsKeyboard, TenKeysEnd + 100),
               At(TAcrossStep::InSight, TenKeysEnd + 900), Keys(TenKeysEnd + 1800, 1),
               Keys(TenKeysEnd + 3000, 1)}),
         TenKeysEnd + 3000},
        // A burst begun after a stillness: its first key answers the box;
        // the Return of it closes the box and the login window under it
        // gains the keyboard with the rest of the burst still coming.
        {"still 1.5 s, the box 2 s in sight: the first key of `abc` answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 500),
               Keys(TenKeysEnd + 2500, 4, 100)}),
         TenKeysEnd + 2500},
        {"the login window under the box: `xyz` and Return after the box's Return answer nothing",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 400),
               At(TAcrossStep::GainsKeyboard, TenKeysEnd + 420),
               Elsewhere(TenKeysEnd + 2500, 4, 100),
               At(TAcrossStep::GainsKeyboard, TenKeysEnd + 2830), Keys(TenKeysEnd + 2900, 4, 100)}),
         std::nullopt},
        {"the login window: keys typed on 0.3 s after the box's Return, for 3 s, answer nothing",
         Line({At(TAcrossStep::InSight, Start), Elsewhere(Start + 3000, 1),
               At(TAcrossStep::GainsKeyboard, Start + 3040), Keys(Start + 3300, 24)}),
         std::nullopt},
        {"the login window: read a second after the box's Return, then typed in: answers",
         Line({At(TAcrossStep::InSight, Start), Elsewhere(Start + 3000, 1),
               At(TAcrossStep::GainsKeyboard, Start + 3040), Keys(Start + 4200, 6)}),
         Start + 4200},
        // The X server stopped while the user typed on across the box: the
        // keys typed meanwhile come out stamped together after the stop.
        {"nine keys let out within 4 ms after a stop of 1.2 s of the server",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 100),
               Keys(TenKeysEnd + 200, 8), Keys(TenKeysEnd + 200 + 7 * 125 + 1200, 9, 0),
               Keys(TenKeysEnd + 200 + 7 * 125 + 1200 + 125, 16)}),
         std::nullopt},
        {"the same, the keys a millisecond apart, after a stop of 2 s",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 100),
               Keys(TenKeysEnd + 200, 8), Keys(TenKeysEnd + 200 + 7 * 125 + 2000, 9, 1)}),
         std::nullopt},
        {"one key let out after a stop: nothing queued behind it, it answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 100),
               Keys(TenKeysEnd + 1200, 1)}),
         TenKeysEnd + 1200},
        {"a typist's quick roll after a stillness (the next key 30 ms on): the first answers",
         Line({Keys(Start, 10), At(TAcrossStep::InSight, TenKeysEnd + 100),
               Keys(TenKeysEnd + 1200, 3, 30)}),
         TenKeysEnd + 1200},
        {"across the wrap of the server's clock",
         Line({Keys(NearWrap - 1200, 1), At(TAcrossStep::InSight, NearWrap),
               Keys(NearWrap + 300, 1), Keys(NearWrap + 1400, 1)}),
         NearWrap + 1400},
    };
}

TEST(KeyDecisions, AWindowThatCameByItselfAnswersOnlyAfterASecondInSightAndASecondStill)
{
    for (const TAcrossCase &test : AcrossCases()) {
        SCOPED_TRACE(test.Name);
        const std::optional<TXTime> answer = FirstAnswer(test.Line);
        EXPECT_EQ(answer.has_value(), test.Answer.has_value());
        if (answer && test.Answer)
            EXPECT_EQ(*answer - Start, *test.Answer - Start);
    }
}

} // namespace
