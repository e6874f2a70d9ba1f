#pragma once
// A window with no entry in the task bar or the pager (a popup list, a
// notice in the screen's corner): `_NET_WM_STATE_SKIP_TASKBAR` and
// `_SKIP_PAGER`. A utility window alone is not enough: icewm and fluxbox
// list every managed window that names neither state.
//
// Main thread only.

#include <cstdint>

// window (a top-level window of this program, X id, not mapped yet) gets
// neither entry once it is mapped; its other states are kept. False when
// this is not an X display.
bool X11SkipTaskBar(std::uint32_t window);

// window (a utility window of this program with a task-bar entry: the main
// window, not mapped yet) is marked a normal window, as metacity lists no
// utility window; Qt's other types stay (the one that keeps it frameless
// under KWin). False when this is not an X display.
bool X11ListInTaskBar(std::uint32_t window);
