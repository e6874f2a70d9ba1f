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

// ---- Who asked for a window that gains the keyboard.

} // namespace KeyDecisions
