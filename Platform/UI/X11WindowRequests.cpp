#include "X11WindowRequests.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// Named, not anonymous: the library is built in unity batches.
namespace X11WindowRequesting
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

// The window manager's stacking of its windows, bottom first; empty when no
// window manager runs.
QList<xcb_window_t> ManagedStacking(xcb_connection_t *x, xcb_window_t root)
{
    const xcb_atom_t stacking = InternAtom(x, "_NET_CLIENT_LIST_STACKING");
    if (stacking == XCB_ATOM_NONE)
        return {};
    const std::unique_ptr<xcb_get_property_reply_t, TFree> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, root, stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    return QList<xcb_window_t>(ids, ids + count);
}

} // namespace X11WindowRequesting

using X11WindowRequesting::InternAtom;
using X11WindowRequesting::ManagedStacking;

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
    const QList<xcb_window_t> stacking = ManagedStacking(x, screen->root);
    if (stacking.isEmpty()) {
        // No window manager: the X server stacks as asked.
        const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(x, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
        xcb_flush(x);
        return true;
    }
    // A window manager puts a window mapped without the keyboard right under
    // the focused one by itself, and takes any request to stack one above
    // another (or to lower it) as one to activate it (or to bury it). Only
    // the window above is raised back over a window the manager put on top
    // (one restored from the task bar), and only while a window of this
    // program has the keyboard: it takes it from no other program.
    const qsizetype at = stacking.indexOf(id);
    const qsizetype over = stacking.indexOf(sibling);
    if (at >= 0 && over >= 0 && at > over && QGuiApplication::focusWindow())
        above.raise();
    return true;
}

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
    message.type = InternAtom(x, "_NET_WM_STATE");
    message.data.data32[0] = 1;
    message.data.data32[1] = InternAtom(x, "_NET_WM_STATE_DEMANDS_ATTENTION");
    message.data.data32[3] = 1;
    xcb_send_event(x, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x);
    return true;
}
