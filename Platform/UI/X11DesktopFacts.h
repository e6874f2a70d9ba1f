#pragma once
// The facts of the X display the keyboard and window rules decide on, in the
// X server's own order and with its time stamps: the user's presses and keys
// anywhere (XInput 2 raw events on the root), a task bar's or pager's
// request to activate a window (`_NET_ACTIVE_WINDOW` sent to the root, which
// reaches every client listening for SubstructureNotify there), the maps,
// unmaps, focus changes and restacks of the program's windows and their
// frames, the window manager's stacking list changing, and a window manager
// taking over the screen (the owner of `WM_S<n>` changing).
//
// One connection of its own, apart from Qt's, so that nothing it selects
// changes what Qt sees; read on the main thread whenever it has events.
// Nothing here decides anything: VTUI_KeyDecisions.h does.
//
// Main thread only.

#include "DesktopFacts.h"

#include <QByteArray>

// Starts gathering the facts on the display Qt uses (or on display, when
// given: the tests') and hands each to sink, in the server's order, on the
// main thread. False when that is not an X display (the rules then decide on
// Qt's events alone). A second start ends the first.
bool StartDesktopFacts(TDesktopFactSink sink, const QByteArray &display = {});
// Ends the gathering (the connection closes); the sink is not called again.
void StopDesktopFacts();

// The program's top-level window id is watched from now on (its map, unmap,
// focus and configure events, and its frame's once the window manager has
// framed it).
void WatchDesktopWindow(std::uint32_t window);

// Reads every fact the server produced up to now (one round trip) and hands
// them to the sink before it returns: a rule deciding on Qt's event sees
// every fact that came before it.
void CatchUpDesktopFacts();

// The X server's time now (one round trip on the facts' connection); 0 when
// the facts are not gathered.
std::uint32_t DesktopTimeNow();
