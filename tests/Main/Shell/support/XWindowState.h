#pragma once
// A window's state as the window manager keeps it on a private X server:
// minimised to the task bar (iconic) or shown, read from the window's
// WM_STATE, and the user minimising it as a task bar would. Needs the xcb
// library linked.

#include "TestWait.h"
#include "XDesktop.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace ClientRun
{

// True when the window manager holds the window (a native id) minimised,
// false when it shows it; nothing when it manages no such window.
inline std::optional<bool> Iconic(TXDesktop &desktop, const QString &window)
{
    bool isId = false;
    const xcb_window_t id = window.toUInt(&isId, 0);
    const QByteArray display = desktop.ProgramEnvironment().value("DISPLAY").toLatin1();
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(
        xcb_connect(display.constData(), nullptr), &xcb_disconnect);
    if (!isId || xcb_connection_has_error(x.get()))
        return std::nullopt;
    const auto release = [](void *reply) { std::free(reply); };
    const char name[] = "WM_STATE";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(release)> atom(
        xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 1, std::strlen(name), name),
                              nullptr),
        release);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(release)> state(
        xcb_get_property_reply(
            x.get(), xcb_get_property(x.get(), 0, id, atom->atom, atom->atom, 0, 2), nullptr),
        release);
    if (!state || xcb_get_property_value_length(state.get()) < 4)
        return std::nullopt;
    // ICCCM: 1 NormalState, 3 IconicState (0 withdrawn).
    const uint32_t value = *static_cast<const uint32_t *>(xcb_get_property_value(state.get()));
    if (value == 3)
        return true;
    if (value == 1)
        return false;
    return std::nullopt;
}

// Waits until the window is minimised (iconic) or shown.
inline bool WaitForIconic(TXDesktop &desktop, const QString &window, bool iconic,
                          std::chrono::milliseconds limit)
{
    return TestWait::WaitUntil([&] { return Iconic(desktop, window) == iconic; }, limit);
}

// The user minimises the window; true once the window manager holds it so.
inline bool Minimise(TXDesktop &desktop, const QString &window, std::chrono::milliseconds limit)
{
    return desktop.Do({QStringLiteral("windowminimize"), window}) &&
           WaitForIconic(desktop, window, true, limit);
}

} // namespace ClientRun
