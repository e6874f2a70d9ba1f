#include "X11TaskBarEntry.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

// Named, not anonymous: the library is built in unity batches.
namespace X11TaskBarEntries
{

struct TFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

enum TAtom { NetWmState, SkipTaskBar, SkipPager, WindowType, TypeUtility, TypeNormal, AtomCount };
constexpr std::array<const char *, AtomCount> AtomNames = {
    "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR",  "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"};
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

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The atoms a window's list property (its states, its types) holds now, at
// most MostStates, with room for two more.
struct TAtomList {
    std::array<xcb_atom_t, MostStates + 2> Atoms{};
    std::uint32_t Count = 0;
    bool Has(xcb_atom_t atom) const
    {
        return std::find(Atoms.begin(), Atoms.begin() + Count, atom) != Atoms.begin() + Count;
    }
};

TAtomList ReadList(xcb_connection_t *x, std::uint32_t window, xcb_atom_t property)
{
    TAtomList list;
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, property, XCB_ATOM_ATOM, 0, MostStates), nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        list.Count =
            std::min<std::uint32_t>(xcb_get_property_value_length(reply.get()) / 4, MostStates);
        std::memcpy(list.Atoms.data(), xcb_get_property_value(reply.get()), list.Count * 4);
    }
    return list;
}

void WriteList(xcb_connection_t *x, std::uint32_t window, xcb_atom_t property,
               const TAtomList &list)
{
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32, list.Count,
                        list.Atoms.data());
}

// window's list property read, changed by edit and written back; false
// when this is not an X display.
bool EditList(std::uint32_t window, TAtom property,
              const std::function<void(TAtomList &list, const xcb_atom_t *atoms)> &edit)
{
    xcb_connection_t *const x = Connection();
    if (!x || !window)
        return false;
    const xcb_atom_t *atoms = Atoms(x);
    TAtomList list = ReadList(x, window, atoms[property]);
    edit(list, atoms);
    WriteList(x, window, atoms[property], list);
    return true;
}

} // namespace X11TaskBarEntries

bool X11SkipTaskBar(std::uint32_t window)
{
    namespace Entries = X11TaskBarEntries;
    // The states set already (Qt's own, kept on the window until it maps
    // it) stay; ours join them once.
    return Entries::EditList(
        window, Entries::NetWmState, [](Entries::TAtomList &states, const xcb_atom_t *atoms) {
            for (const xcb_atom_t state : {atoms[Entries::SkipTaskBar], atoms[Entries::SkipPager]})
                if (!states.Has(state))
                    states.Atoms[states.Count++] = state;
        });
}

bool X11ListInTaskBar(std::uint32_t window)
{
    namespace Entries = X11TaskBarEntries;
    // A manager takes the first type it knows: the utility type goes, the
    // normal one stays (Qt names it last) or is added.
    return Entries::EditList(window, Entries::WindowType,
                             [](Entries::TAtomList &types, const xcb_atom_t *atoms) {
                                 Entries::TAtomList kept;
                                 for (std::uint32_t i = 0; i < types.Count; ++i)
                                     if (types.Atoms[i] != atoms[Entries::TypeUtility])
                                         kept.Atoms[kept.Count++] = types.Atoms[i];
                                 if (!kept.Has(atoms[Entries::TypeNormal]))
                                     kept.Atoms[kept.Count++] = atoms[Entries::TypeNormal];
                                 types = kept;
                             });
}
