#pragma once
// The facts of the desktop the keyboard and window rules decide on, as the
// display gathers them (Platform/UI/X11DesktopFacts.h) and the toolkit
// records them (Client/UI/VTUI_DesktopFacts.h): plain values, in the X
// server's own order and with its time stamps.

#include <cstdint>
#include <functional>

enum class TDesktopFactKind : std::uint8_t {
    // The user pressed a mouse button, anywhere on the display.
    Press,
    // The user pressed a key, anywhere (Detail: the modifiers held).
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

// The X modifier bits a Key fact's Detail holds.
enum TDesktopModifier : std::uint32_t {
    DesktopShift = 1u << 0,
    DesktopControl = 1u << 2,
    // Alt (Mod1) and the logo key (Mod4): a window switcher's keys.
    DesktopAlt = 1u << 3,
    DesktopSuper = 1u << 6,
};

struct TDesktopFact {
    TDesktopFactKind Kind;
    // The program's top-level window (its X id) the fact is about, the
    // window a request names, or 0.
    std::uint32_t Window = 0;
    // The X server's time in milliseconds, where the event carries one; 0
    // where it does not (map, unmap, focus, configure).
    std::uint32_t Time = 0;
    // Key: the modifiers held as it went down (not the key's own); Press:
    // the button.
    std::uint32_t Detail = 0;
    // Key: the key code.
    std::uint32_t Code = 0;
};

using TDesktopFactSink = std::function<void(const TDesktopFact &)>;
