#include "X11Attention.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// Named, not anonymous: the library is built in unity batches.
namespace X11Attending
{

xcb_atom_t AtomNamed(xcb_connection_t *x, const char *name)
{
    const auto release = [](void *reply) { std::free(reply); };
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(release)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name),
                              nullptr),
        release);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace X11Attending

bool X11AskForAttention(QWindow &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *const x = x11 ? x11->connection() : nullptr;
    if (!x || !window.handle())
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    if (!screen)
        return false;
    // _NET_WM_STATE, add one state, as a client asks its window manager.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = X11Attending::AtomNamed(x, "_NET_WM_STATE");
    message.data.data32[0] = 1;
    message.data.data32[1] = X11Attending::AtomNamed(x, "_NET_WM_STATE_DEMANDS_ATTENTION");
    message.data.data32[3] = 1;
    xcb_send_event(x, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x);
    return true;
}
