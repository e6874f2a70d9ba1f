#include "X11WindowRequests.h"

#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <xcb/xcb.h>

// Named, not anonymous: the library is built in unity batches.
namespace X11WindowRequesting
{

struct TFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

enum TAtom { NetRestackWindow, NetWmState, NetWmStateDemandsAttention, NetClientList, AtomCount };
constexpr std::array<const char *, AtomCount> AtomNames = {
    "_NET_RESTACK_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_DEMANDS_ATTENTION", "_NET_CLIENT_LIST"};
// More windows than anyone keeps open: the client list is read whole.
constexpr std::uint32_t MostClientWords = 1u << 16;

// WM_HINTS: nine words, the first the flags; the urgency flag (ICCCM).
constexpr std::uint32_t HintWords = 9;
constexpr std::uint32_t UrgencyHint = 1u << 8;
// _NET_WM_STATE's actions; _NET_RESTACK_WINDOW's details; a pager's source.
constexpr std::uint32_t StateRemove = 0;
constexpr std::uint32_t StateAdd = 1;
constexpr std::uint32_t RestackAbove = 0;
constexpr std::uint32_t RestackBelow = 1;
constexpr std::uint32_t PagerSource = 2;
// A window manager puts a frame or two around a window, no more.
constexpr int MostFrameDepth = 8;

struct TDisplay {
    xcb_connection_t *X = nullptr;
    xcb_window_t Root = 0;
    std::array<xcb_atom_t, AtomCount> Atoms{};
    bool Interned = false;
    // Whether a window manager redirects the root's children, as last read.
    bool Managed = false;
    // Each window's frame (the window itself without a window manager).
    QHash<xcb_window_t, xcb_window_t> Frames;
};

TDisplay &Displayed()
{
    static TDisplay display;
    return display;
}

// Qt's connection, with the atoms interned; nothing when not on X.
TDisplay *Connected()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *const x = x11 ? x11->connection() : nullptr;
    if (!x)
        return nullptr;
    TDisplay &display = Displayed();
    if (display.X != x) {
        display = TDisplay{};
        display.X = x;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        if (!screen)
            return nullptr;
        display.Root = screen->root;
    }
    if (!display.Interned) {
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] =
                xcb_intern_atom(x, 0, std::uint16_t(std::strlen(AtomNames[i])), AtomNames[i]);
        for (int i = 0; i < AtomCount; ++i) {
            const TReply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(x, cookies[i], nullptr));
            display.Atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
        }
        display.Interned = true;
    }
    return &display;
}

xcb_get_property_cookie_t AskClientList(const TDisplay &display)
{
    return xcb_get_property(display.X, 0, display.Root, display.Atoms[NetClientList],
                            XCB_ATOM_WINDOW, 0, MostClientWords);
}

// The windows the window manager lists as its own (none when it lists none).
QSet<xcb_window_t> ClientList(const TDisplay &display, xcb_get_property_cookie_t cookie)
{
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(display.X, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW)
        return {};
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return QSet<xcb_window_t>(windows, windows + xcb_get_property_value_length(reply.get()) / 4);
}

// Whether a window manager redirects the root's children now.
bool ManagedNow(const TDisplay &display, xcb_get_window_attributes_cookie_t cookie)
{
    const TReply<xcb_get_window_attributes_reply_t> root(
        xcb_get_window_attributes_reply(display.X, cookie, nullptr));
    return root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

// A manager came or went: the frames known are another's, or none.
void NoteManaged(TDisplay &display, bool managed)
{
    if (managed == display.Managed)
        return;
    display.Managed = managed;
    display.Frames.clear();
}

// Whether a request may name each of windows (0 names none): under a window
// manager, only windows it lists now. One that looks a window named up and
// finds nothing may crash (openbox 3.6 does, for a restack's sibling): the
// program's tray icon (embedded in the tray), a window the manager has not
// taken yet or has let go are none of its.
bool MayName(TDisplay &display, std::initializer_list<xcb_window_t> windows)
{
    const xcb_get_window_attributes_cookie_t rootCookie =
        xcb_get_window_attributes(display.X, display.Root);
    const xcb_get_property_cookie_t listCookie = AskClientList(display);
    const bool managed = ManagedNow(display, rootCookie);
    const QSet<xcb_window_t> listed = ClientList(display, listCookie);
    NoteManaged(display, managed);
    return !display.Managed ||
           std::all_of(windows.begin(), windows.end(),
                       [&](xcb_window_t window) { return window == 0 || listed.contains(window); });
}

// The frames of windows not known yet (or no longer among the root's
// children), level by level, each level's requests sent together.
void FindFrames(TDisplay &display, const std::vector<xcb_window_t> &windows,
                const QSet<xcb_window_t> &rootChildren)
{
    QHash<xcb_window_t, xcb_window_t> climbing; // window -> where it got to
    for (const xcb_window_t window : windows)
        if (!rootChildren.contains(display.Frames.value(window, 0)))
            climbing.insert(window, window);
    display.Frames.removeIf([&](const auto &entry) { return climbing.contains(entry.key()); });
    // Windows still the root's own children under a window manager.
    QList<xcb_window_t> unframed;
    for (int depth = 0; depth < MostFrameDepth && !climbing.isEmpty(); ++depth) {
        QHash<xcb_window_t, xcb_query_tree_cookie_t> cookies;
        for (auto at = climbing.cbegin(); at != climbing.cend(); ++at)
            cookies.insert(at.key(), xcb_query_tree(display.X, at.value()));
        for (auto cookie = cookies.cbegin(); cookie != cookies.cend(); ++cookie) {
            const TReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(display.X, cookie.value(), nullptr));
            const xcb_window_t at = climbing.value(cookie.key());
            if (!tree) {
                climbing.remove(cookie.key());
            } else if (tree->parent == display.Root) {
                if (at != cookie.key() || !display.Managed)
                    display.Frames.insert(cookie.key(), at);
                else
                    unframed.append(at);
                climbing.remove(cookie.key());
            } else {
                climbing.insert(cookie.key(), tree->parent);
            }
        }
    }
    // Such a window is not framed yet, or never will be: a manager frames a
    // window before it maps it, and metacity leaves a window without
    // decorations (ours are skinned) the root's child. Mapped, it is its own
    // frame.
    QHash<xcb_window_t, xcb_get_window_attributes_cookie_t> mapped;
    for (const xcb_window_t window : std::as_const(unframed))
        mapped.insert(window, xcb_get_window_attributes(display.X, window));
    for (auto cookie = mapped.cbegin(); cookie != mapped.cend(); ++cookie) {
        const TReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(display.X, cookie.value(), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            display.Frames.insert(cookie.key(), cookie.key());
    }
}

} // namespace X11WindowRequesting

using namespace X11WindowRequesting;

bool X11WindowRequestsStart()
{
    return Connected() != nullptr;
}

std::optional<std::vector<std::uint32_t>> X11StackingOf(const std::vector<std::uint32_t> &windows)
{
    TDisplay *const display = Connected();
    if (!display)
        return std::nullopt;
    xcb_connection_t *const x = display->X;
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(x, display->Root);
    const xcb_get_window_attributes_cookie_t rootCookie =
        xcb_get_window_attributes(x, display->Root);
    const xcb_get_property_cookie_t listCookie = AskClientList(*display);
    const TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, treeCookie, nullptr));
    const bool managed = ManagedNow(*display, rootCookie);
    const QSet<xcb_window_t> listed = ClientList(*display, listCookie);
    if (!tree)
        return std::nullopt;
    NoteManaged(*display, managed);
    // Under a window manager, the windows it lists: no request names another.
    std::vector<xcb_window_t> named;
    for (const xcb_window_t window : windows)
        if (!managed || listed.contains(window))
            named.push_back(window);
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const QSet<xcb_window_t> rootChildren(children, children + count);
    FindFrames(*display, named, rootChildren);
    QHash<xcb_window_t, xcb_window_t> windowOfFrame;
    for (const xcb_window_t window : named)
        if (const xcb_window_t frame = display->Frames.value(window, 0))
            windowOfFrame.insert(frame, window);
    // The root's children come bottom first.
    std::vector<std::uint32_t> topFirst;
    for (int i = count; i-- > 0;)
        if (const xcb_window_t window = windowOfFrame.value(children[i], 0))
            topFirst.push_back(window);
    return topFirst;
}

bool X11Restack(std::uint32_t window, std::uint32_t sibling, bool below)
{
    TDisplay *const display = Connected();
    if (!display)
        return false;
    xcb_connection_t *const x = display->X;
    if (!MayName(*display, {window, sibling}))
        return true;
    if (display->Managed) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = display->Atoms[NetRestackWindow];
        message.data.data32[0] = PagerSource;
        message.data.data32[1] = sibling;
        message.data.data32[2] = below ? RestackBelow : RestackAbove;
        xcb_send_event(x, 0, display->Root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    } else {
        // A window gone meanwhile is no error worth a report.
        const std::uint32_t mode = below ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE;
        const std::uint32_t withSibling[] = {sibling, mode};
        const std::uint32_t onTop[] = {mode};
        const xcb_void_cookie_t cookie =
            sibling ? xcb_configure_window_checked(
                          x, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                          withSibling)
                    : xcb_configure_window_checked(x, window, XCB_CONFIG_WINDOW_STACK_MODE, onTop);
        xcb_discard_reply(x, cookie.sequence);
    }
    xcb_flush(x);
    return true;
}

bool X11AskForAttention(std::uint32_t window, bool ask)
{
    TDisplay *const display = Connected();
    if (!display)
        return false;
    xcb_connection_t *const x = display->X;
    // Qt rewrites WM_HINTS whole over this connection (it read them first):
    // its requests made so far reach the server first, by a round trip.
    // Never QGuiApplication::sync(): it runs the event loop, so a window
    // closed a moment ago (its deferred delete) or a server notice that
    // frees windows (a forced log-off) would go in the middle of an event
    // being delivered to such a window, and Qt would go on delivering it to
    // freed memory.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    // _NET_WM_STATE, one state added or removed, as a client asks its
    // window manager: one that manages the window (the hint below stands
    // meanwhile, and the window asks again once the manager has it).
    if (MayName(*display, {window})) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = display->Atoms[NetWmState];
        message.data.data32[0] = ask ? StateAdd : StateRemove;
        message.data.data32[1] = display->Atoms[NetWmStateDemandsAttention];
        message.data.data32[3] = 1;
        xcb_send_event(x, 0, display->Root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    }
    // WM_HINTS keeps what Qt wrote there (input, initial state, group).
    std::array<std::uint32_t, HintWords> hints{};
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, HintWords),
        nullptr));
    if (reply && reply->format == 32) {
        const int words = std::min<int>(HintWords, xcb_get_property_value_length(reply.get()) / 4);
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), std::size_t(words) * 4);
    }
    const std::uint32_t flags = ask ? hints[0] | UrgencyHint : hints[0] & ~UrgencyHint;
    if (reply && flags != hints[0]) {
        hints[0] = flags;
        const xcb_void_cookie_t cookie =
            xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                                        XCB_ATOM_WM_HINTS, 32, HintWords, hints.data());
        xcb_discard_reply(x, cookie.sequence);
    }
    xcb_flush(x);
    return true;
}

void X11WindowManagerChanged()
{
    Displayed().Frames.clear();
}
