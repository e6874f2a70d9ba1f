#pragma once
// Unit VTUI_KeyDecisions: what the keyboard and window rules decide, as plain
// functions of the event, the state recorded so far and the X server's time
// (milliseconds of its clock, as its events carry them). No widget, no
// platform call: VTUI_Keyboard.cpp and VTUI_WindowShow.cpp gather the facts
// and carry the decisions out, and the decisions are tested as tables of
// timelines, those recorded under each window manager among them.
//
// Main thread only (pure functions: any thread).

#include <cstdint>

namespace KeyDecisions {

// The X server's clock, in milliseconds (it wraps after 49 days: compare
// through Elapsed).
using TXTime = std::uint32_t;

// How long from earlier to later on the X server's clock, wrap included.
inline std::uint32_t Elapsed(TXTime earlier, TXTime later) { return later - earlier; }

// ---- A window that came by itself answering a key.
//
// A window that came by itself across the user's typing (a box from the
// server, the login window after a forced log-off) answers a key only when
// it has been in sight with the keyboard a while and the keyboard was still
// a while before that key: the user has stopped, seen it and chosen to
// answer. Either alone is no answer: a pause just as the window shows was
// meant for the work he was in, and keys typed once it has been in sight a
// while are the same burst. A press in it answers at once.

// Both spans: longer than a typist's gaps between keys, even between words
// and lines, and about the time it takes to see that a window came and read
// its line. Browsers hold a security prompt's buttons as long, counted from
// the prompt's appearance.
inline constexpr std::int32_t AnswerSpanMs = 1000;

// How long from earlier to later on one clock, negative when later came
// first (a key queued before the window came in sight, stamped by the
// server before the program read the window's time).
inline std::int32_t TimeFrom(TXTime earlier, TXTime later)
{
    return static_cast<std::int32_t>(later - earlier);
}

// A key reaching the window, on one clock with the time it came in sight:
// the X server's, or the program's where there is no X server.
struct TAcrossKey {
    TXTime At = 0;
    // The key before it (any window's, any key's), none since the start.
    bool KeyBefore = false;
    TXTime KeyBeforeAt = 0;
};

// What the window makes of a key or a press.
enum class TAcrossAnswer : std::uint8_t {
    // It answers: the key acts in it, the window is held no more.
    Answers,
    // It answers nothing yet: the key reaches no control.
    Held,
};

// A key reaching a window in sight with the keyboard since inSightSince.
TAcrossAnswer AcrossKey(TXTime inSightSince, const TAcrossKey &key);
// A press in it: the user's choice of it, at once.
inline TAcrossAnswer AcrossPress() { return TAcrossAnswer::Answers; }

// When it is in sight with the keyboard: from the later of the moments it
// came in sight and it gained the keyboard (a window already in sight that
// gains the keyboard later starts again: keys then typed on meant the
// window that had it).
TXTime InSightWithKeyboard(TXTime inSight, bool gainedKeyboard, TXTime gainedAt);

// ---- Who asked for a window that gains the keyboard.

} // namespace KeyDecisions
