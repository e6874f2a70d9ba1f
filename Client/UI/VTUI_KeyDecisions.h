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
#include <span>
#include <vector>

namespace KeyDecisions
{

// The X server's clock, in milliseconds (it wraps after 49 days: compare
// through Elapsed).
using TXTime = std::uint32_t;

// How long from earlier to later on the X server's clock, wrap included.
inline std::uint32_t Elapsed(TXTime earlier, TXTime later)
{
    return later - earlier;
}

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

// Keys the X server stamps this close together were queued, not typed: a
// stalled server (or a paste tool) lets them out at once, where a typist's
// quickest roll from one key to the next takes some tens of milliseconds.
// The first of such a run ends a gap that was the stall's, not the user's.
inline constexpr std::int32_t QueuedKeysSpanMs = 10;

// What the program knows of the key after the one decided.
enum class TKeyAfter : std::uint8_t {
    // Not looked for yet: the program waits a moment for keys queued
    // behind it before the key may answer.
    Unread,
    // None came while the program waited.
    None,
    // It came, at KeyAfterAt.
    Read,
};

// A key reaching the window, on one clock with the time it came in sight:
// the X server's, or the program's where there is no X server.
struct TAcrossKey {
    TXTime At = 0;
    // The key before it (the last the program saw, in any of its windows;
    // a modifier too), none since the start.
    bool KeyBefore = false;
    TXTime KeyBeforeAt = 0;
    // The key after it.
    TKeyAfter KeyAfter = TKeyAfter::Unread;
    TXTime KeyAfterAt = 0;
};

// What the window makes of a key or a press.
enum class TAcrossAnswer : std::uint8_t {
    // It answers: the key acts in it, the window is held no more.
    Answers,
    // It answers nothing yet: the key reaches no control.
    Held,
    // It answers unless keys queued behind it follow: decided again once
    // the next key is read or the program waited QueuedKeysWaitMs for it.
    Awaits,
};

// How long the program waits on its own clock for keys queued behind a key
// that would answer. Keys a stalled server lets out at once are read
// together; a typist's next key comes later than this.
inline constexpr std::int32_t QueuedKeysWaitMs = 40;

// A key reaching a window in sight with the keyboard since inSightSince.
// Only the key after a stillness can answer, and only when it does not
// open a run of queued keys.
TAcrossAnswer AcrossKey(TXTime inSightSince, const TAcrossKey &key);
// A press in it: the user's choice of it, at once.
inline TAcrossAnswer AcrossPress()
{
    return TAcrossAnswer::Answers;
}

// When it is in sight with the keyboard: from the later of the moments it
// came in sight and it gained the keyboard (a window already in sight that
// gains the keyboard later starts again: keys then typed on meant the
// window that had it).
TXTime InSightWithKeyboard(TXTime inSight, bool gainedKeyboard, TXTime gainedAt);

// ---- Who asked for a window that gains the keyboard.
//
// A window that came by itself is mapped without the keyboard (a window
// manager does not focus a window mapped with a user time of zero). When it
// gains the keyboard later, the user asked for it or the window manager
// picked it: its next in line once a window of the user's went away, or a
// window it just mapped. Decided on what the display shows for certain, in
// the X server's order, since the later of the window's coming and the last
// leave of a window of the user's, however long ago:
// - the task bar's (a pager's, a switcher's) request to activate that window
//   (`_NET_ACTIVE_WINDOW`, source 2) is the user's ask, whatever came before;
// - a press anywhere is one (on the window's frame; on a task bar of the
//   window manager's own, which sends no request), unless the program saw it
//   land in another window of its own;
// - a key with a window switcher's modifier held (Alt, the logo key) is one,
//   unless the program saw it land in another window of its own (a chat's
//   Alt+S sends its line and asks for no window);
// - a press or such a key counts only while it can be what brought the
//   window forward: the window manager made no other window active after it
//   (a press in another program's window made that one active);
// - only what remains (nothing at all, keys typed on) is the manager's pick.
// No span of time is measured: a loaded machine stretches every one.

// The modifier bits of a window switcher's keys: Alt (Mod1) and the logo
// key (Mod4).
inline constexpr std::uint32_t SwitcherModifiers = (1u << 3) | (1u << 6);

enum class TAskStep : std::uint8_t {
    // Window came by itself (shown unasked, or brought back so).
    Held,
    // A window of the user's with the keyboard closed or was minimised.
    Left,
    // A mouse button went down, anywhere on the display, at Time.
    Press,
    // The program saw a press in its window Window at Time.
    PressedIn,
    // A key went down with Modifiers held.
    Key,
    // The program saw a key with Modifiers held land in its window Window
    // at Time.
    KeyIn,
    // A task bar, pager or switcher asked to activate Window.
    TaskBarAsk,
    // The window manager made Window (any program's) the active window.
    Activated,
};

struct TAskFact {
    TAskStep Step;
    // An X window id (the program's top-level window).
    std::uint32_t Window = 0;
    TXTime Time = 0;
    std::uint32_t Modifiers = 0;
};

enum class TGainVerdict : std::uint8_t { UsersAsk, ManagersPick };

// Who made window gain the keyboard, from the facts so far (the oldest
// first). A window neither held nor left since the facts begin is judged on
// all of them.
TGainVerdict WhoAsked(std::span<const TAskFact> facts, std::uint32_t window);

// The facts WhoAsked reads, as they come: the newest AskHistoryLength, keys
// (the display's and the program's) only with a switcher's modifier (the
// others decide nothing).
class TAskHistory
{
public:
    static constexpr std::size_t AskHistoryLength = 256;
    void Note(const TAskFact &fact);
    TGainVerdict WhoAsked(std::uint32_t window) const;

private:
    std::vector<TAskFact> FFacts;
};

} // namespace KeyDecisions
