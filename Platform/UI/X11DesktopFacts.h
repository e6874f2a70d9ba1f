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

#include <cstdint>
#include <functional>

enum class TDesktopFactKind : std::uint8_t {
    // The user pressed a mouse button, anywhere on the display.
    Press,
    // The user pressed a key, anywhere (Modifiers: the modifiers held).
    Key,
    // A task bar, pager or switcher asked to activate Window (source 2 of
    // `_NET_ACTIVE_WINDOW`: the user's own request; Time is its time stamp).
    TaskBarAsk,
    // An application asked to activate Window (source 1 or 0).
    AppAsk,
    // Window (a top-level window of the program) was mapped, unmapped.
    Mapped,
    Unmapped,
    // Window gained, lost the keyboard (not a grab's or a pointer's focus).
    FocusIn,
    FocusOut,
    // Window's frame or the window itself changed place or stacking.
    Configured,
    // The window manager's `_NET_CLIENT_LIST_STACKING` changed.
    StackingChanged,
    // `_NET_ACTIVE_WINDOW` on the root changed (Window: the new value).
    ActiveChanged,
    // Window's `WM_STATE` or `_NET_WM_STATE` changed (minimised, restored,
    // demanding attention...).
    StateChanged,
    // Another window manager owns the screen now (or none: Window 0).
    ManagerChanged,
};

struct TDesktopFact {
    TDesktopFactKind Kind;
    // The program's top-level window (its X id) the fact is about, the
    // window a request names, or 0.
    std::uint32_t Window = 0;
    // The X server's time in milliseconds, where the event carries one; 0
    // where it does not (map, unmap, focus, configure).
    std::uint32_t Time = 0;
    // Key: the modifier state; Press: the button.
    std::uint32_t Detail = 0;
};

using TDesktopFactSink = std::function<void(const TDesktopFact &)>;

// Starts gathering the facts on the display Qt uses and hands each to sink,
// in the server's order, on the main thread. False when that is not an X
// display (the rules then decide on Qt's events alone). Once.
bool StartDesktopFacts(TDesktopFactSink sink);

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
