#include "X11WindowStack.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// Named, not anonymous: the library is built in unity batches.
namespace X11WindowStacking
{

struct TFree {
    void operator()(void *reply) const { std::free(reply); }
};

xcb_atom_t InternAtom(xcb_connection_t *x, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// Whether a window manager runs that says it speaks the restack request.
bool ManagerRestacks(xcb_connection_t *x, xcb_window_t root)
{
    const xcb_atom_t supported = InternAtom(x, "_NET_SUPPORTED");
    const xcb_atom_t restack = InternAtom(x, "_NET_RESTACK_WINDOW");
    if (supported == XCB_ATOM_NONE || restack == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_property_reply_t, TFree> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == restack)
            return true;
    return false;
}

} // namespace X11WindowStacking

using X11WindowStacking::InternAtom;
using X11WindowStacking::ManagerRestacks;

bool X11StackUnder(QWindow &window, QWindow &above)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *const x = x11 ? x11->connection() : nullptr;
    if (!x || !window.handle() || !above.handle())
        return false;
    const auto id = xcb_window_t(window.winId());
    const auto sibling = xcb_window_t(above.winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    if (!screen)
        return false;
    if (ManagerRestacks(x, screen->root)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = InternAtom(x, "_NET_RESTACK_WINDOW");
        // Source 2: a pager, which the user drives; detail: Below.
        message.data.data32[0] = 2;
        message.data.data32[1] = sibling;
        message.data.data32[2] = XCB_STACK_MODE_BELOW;
        xcb_send_event(x, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    } else {
        const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(x, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    xcb_flush(x);
    return true;
}
