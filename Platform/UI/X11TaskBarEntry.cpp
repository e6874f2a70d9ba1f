#include "X11TaskBarEntry.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// Named, not anonymous: the library is built in unity batches.
namespace X11TaskBarEntries
{

struct TFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

enum TAtom { NetWmState, SkipTaskBar, SkipPager, AtomCount };
constexpr std::array<const char *, AtomCount> AtomNames = {
    "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
// More states than a window ever carries.
constexpr std::uint32_t MostStates = 32;

// The atoms on Qt's connection, interned once (again on a new connection).
const xcb_atom_t *Atoms(xcb_connection_t *x)
{
    static xcb_connection_t *internedOn = nullptr;
    static std::array<xcb_atom_t, AtomCount> atoms{};
    if (internedOn == x)
        return atoms.data();
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(x, 0, std::uint16_t(std::strlen(AtomNames[i])), AtomNames[i]);
    for (int i = 0; i < AtomCount; ++i) {
        const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
    }
    internedOn = x;
    return atoms.data();
}

} // namespace X11TaskBarEntries

bool X11SkipTaskBar(std::uint32_t window)
{
    namespace Entries = X11TaskBarEntries;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *const x = x11 ? x11->connection() : nullptr;
    if (!x || !window)
        return false;
    const xcb_atom_t *atoms = Entries::Atoms(x);
    // The states set already (Qt's own, kept on the window until it maps
    // it) stay; ours join them once.
    const Entries::TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x,
                               xcb_get_property(x, 0, window, atoms[Entries::NetWmState],
                                                XCB_ATOM_ATOM, 0, Entries::MostStates),
                               nullptr));
    std::array<xcb_atom_t, Entries::MostStates + 2> states{};
    std::uint32_t count = 0;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        count = std::min<std::uint32_t>(xcb_get_property_value_length(reply.get()) / 4,
                                        Entries::MostStates);
        std::memcpy(states.data(), xcb_get_property_value(reply.get()), count * 4);
    }
    for (const xcb_atom_t state : {atoms[Entries::SkipTaskBar], atoms[Entries::SkipPager]})
        if (std::find(states.begin(), states.begin() + count, state) == states.begin() + count)
            states[count++] = state;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atoms[Entries::NetWmState], XCB_ATOM_ATOM,
                        32, count, states.data());
    return true;
}
