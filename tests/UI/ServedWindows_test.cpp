// Which of the program's windows the keyboard, showing and stacking rules
// serve (one definition), and, on a real X server, that a request names
// only windows the window manager lists in _NET_CLIENT_LIST as it reads it
// then: never the tray icon (embedded in the tray), an override-redirect
// window, or one the manager has not taken yet. A manager of the test's own
// (a connection redirecting the root's children) lists what the test says
// and hears every request sent to it.
#include "TestWait.h"
#include "TestsOnX.h"
#include "VTUI_ServedWindows.h"
#include "X11WindowRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace
{

struct TServedCase {
    const char *Name;
    Qt::WindowFlags Flags;
    Qt::WidgetAttribute Attribute;
    bool Managed;
    bool WorkedIn;
};

// No attribute set: one that is set on every widget anyway.
constexpr Qt::WidgetAttribute Plain = Qt::WA_WState_Created;

TEST(ServedWindows, WhichWindowsTheRulesServe)
{
    const TServedCase cases[] = {
        {"a top-level window", Qt::Window, Plain, true, true},
        {"a dialog", Qt::Dialog, Plain, true, true},
        {"a skinned form kept out of the task bar (a tool window)",
         Qt::Tool | Qt::FramelessWindowHint, Plain, true, true},
        {"a window kept on top", Qt::Window | Qt::WindowStaysOnTopHint, Plain, true, true},
        {"a notice shown without activation", Qt::Tool | Qt::FramelessWindowHint,
         Qt::WA_ShowWithoutActivating, true, false},
        {"a hover card refusing the keyboard",
         Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus, Plain, true, false},
        // Qt's own tray icon, as its X11 tray makes it.
        {"the tray icon", Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint, Plain,
         false, false},
        {"an override-redirect window", Qt::Window | Qt::X11BypassWindowManagerHint, Plain, false,
         false},
        {"a window input passes through", Qt::Window | Qt::WindowTransparentForInput, Plain, false,
         false},
        {"a popup", Qt::Popup, Plain, false, false},
        {"a tool tip", Qt::ToolTip, Plain, false, false},
        {"a splash screen", Qt::SplashScreen, Plain, false, false},
    };
    for (const TServedCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window(nullptr, c.Flags);
        if (c.Attribute != Plain)
            window.setAttribute(c.Attribute);
        EXPECT_EQ(ManagedWindow(window), c.Managed);
        EXPECT_EQ(WorkedInWindow(window), c.WorkedIn);
    }
    // A control inside a window is no window at all.
    QWidget window;
    QWidget control(&window);
    EXPECT_FALSE(ManagedWindow(control));
    EXPECT_FALSE(WorkedInWindow(control));
}

// ---- On a real X server (run as a child by ServedWindowsXvfb).

constexpr const char *OnXVariable = "VT_SERVED_WINDOWS_ON_X";

#define VT_ONLY_ON_X()                                                                             \
    if (qEnvironmentVariableIsEmpty(OnXVariable) ||                                                \
        QGuiApplication::platformName() != QStringLiteral("xcb"))                                  \
    GTEST_SKIP() << "run by ServedWindowsXvfb"

struct TFree {
    void operator()(void *block) const { std::free(block); }
};
template <class T> using TOwned = std::unique_ptr<T, TFree>;

// A window manager of the test's own: it redirects the root's children
// (mapping each window asked for as it is), lists the windows it is told
// to, and keeps every request a client sends it.
class TListingManager
{
public:
    TListingManager() : FX(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(FX))
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FX)).data->root;
        const std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const TOwned<xcb_generic_error_t> error(xcb_request_check(
            FX, xcb_change_window_attributes_checked(FX, FRoot, XCB_CW_EVENT_MASK, &mask)));
        FOk = !error;
        FClientList = Atom("_NET_CLIENT_LIST");
        FRestack = Atom("_NET_RESTACK_WINDOW");
        FState = Atom("_NET_WM_STATE");
        FAttention = Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    }
    ~TListingManager() { xcb_disconnect(FX); }
    TListingManager(const TListingManager &) = delete;
    TListingManager &operator=(const TListingManager &) = delete;

    bool Ok() const { return FOk; }

    void List(const std::vector<xcb_window_t> &windows)
    {
        xcb_change_property(FX, XCB_PROP_MODE_REPLACE, FRoot, FClientList, XCB_ATOM_WINDOW, 32,
                            std::uint32_t(windows.size()), windows.data());
        xcb_flush(FX);
        std::free(xcb_get_input_focus_reply(FX, xcb_get_input_focus(FX), nullptr));
    }

    // Maps what asks to be mapped, and keeps the requests heard.
    void Serve()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(FX)) {
            const TOwned<xcb_generic_event_t> owned(event);
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_MAP_REQUEST) {
                xcb_map_window(FX, reinterpret_cast<xcb_map_request_event_t *>(event)->window);
            } else if (type == XCB_CONFIGURE_REQUEST) {
                const auto *asked = reinterpret_cast<xcb_configure_request_event_t *>(event);
                const std::uint32_t values[] = {std::uint32_t(asked->x), std::uint32_t(asked->y),
                                                asked->width, asked->height};
                xcb_configure_window(FX, asked->window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == FRestack)
                    Restacks.push_back({message->window, message->data.data32[1]});
                else if (message->type == FState && message->data.data32[1] == FAttention)
                    Asks.push_back(message->window);
            }
        }
        xcb_flush(FX);
    }

    // What the requests sent so far named, once the manager has them all.
    void Hear()
    {
        QGuiApplication::sync();
        std::free(xcb_get_input_focus_reply(FX, xcb_get_input_focus(FX), nullptr));
        Serve();
    }

    // Restack requests: the window, its sibling.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> Restacks;
    // Requests for attention: the window.
    std::vector<xcb_window_t> Asks;

private:
    xcb_atom_t Atom(const char *name)
    {
        const TOwned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            FX, xcb_intern_atom(FX, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    xcb_connection_t *FX;
    xcb_window_t FRoot = 0;
    bool FOk = false;
    xcb_atom_t FClientList = 0;
    xcb_atom_t FRestack = 0;
    xcb_atom_t FState = 0;
    xcb_atom_t FAttention = 0;
};

TEST(ServedWindowsOnX, RequestsNameOnlyTheWindowsTheManagerLists)
{
    VT_ONLY_ON_X();
    TListingManager manager;
    ASSERT_TRUE(manager.Ok()) << "another window manager runs";
    ASSERT_TRUE(X11WindowRequestsStart());
    // Two windows the manager has taken, one it has not yet, and one it
    // never manages (as the tray icon).
    QWidget chat, visitor, coming;
    QWidget tray(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    int x = 0;
    for (QWidget *window : {&chat, &visitor, &coming, &tray}) {
        window->setGeometry(x += 40, 40, 200, 150);
        window->show();
    }
    const auto id = [](const QWidget &window) { return xcb_window_t(window.winId()); };
    manager.List({id(chat), id(visitor)});
    ASSERT_TRUE(TestWait::WaitUntil([&] {
        manager.Serve();
        const QList<QWidget *> windows{&chat, &visitor, &coming, &tray};
        return std::all_of(windows.begin(), windows.end(), [](const QWidget *window) {
            return window->windowHandle() && window->windowHandle()->isExposed();
        });
    }));

    const std::vector<std::uint32_t> all{id(chat), id(visitor), id(coming), id(tray)};
    const std::optional<std::vector<std::uint32_t>> stacked = X11StackingOf(all);
    ASSERT_TRUE(stacked);
    std::vector<std::uint32_t> read = *stacked;
    std::sort(read.begin(), read.end());
    std::vector<std::uint32_t> listed{id(chat), id(visitor)};
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(read, listed) << "the stacking read names a window the manager does not list";

    for (const QWidget *unlisted : {&coming, &tray}) {
        X11Restack(id(chat), id(*unlisted), false);
        X11Restack(id(*unlisted), id(chat), false);
        X11AskForAttention(id(*unlisted), true);
    }
    X11Restack(id(visitor), id(chat), true);
    X11AskForAttention(id(visitor), true);
    manager.Hear();
    EXPECT_EQ(manager.Restacks,
              (std::vector<std::pair<xcb_window_t, xcb_window_t>>{{id(visitor), id(chat)}}));
    EXPECT_EQ(manager.Asks, std::vector<xcb_window_t>{id(visitor)});

    // Read with each request, not remembered: once the manager has taken
    // the window, it may be named.
    manager.List({id(chat), id(visitor), id(coming)});
    manager.Restacks.clear();
    manager.Asks.clear();
    X11Restack(id(chat), id(coming), false);
    X11AskForAttention(id(coming), true);
    X11Restack(id(chat), id(tray), false);
    manager.Hear();
    EXPECT_EQ(manager.Restacks,
              (std::vector<std::pair<xcb_window_t, xcb_window_t>>{{id(chat), id(coming)}}));
    EXPECT_EQ(manager.Asks, std::vector<xcb_window_t>{id(coming)});
    // And one it has let go may not.
    manager.List({id(chat), id(coming)});
    manager.Restacks.clear();
    X11Restack(id(chat), id(visitor), false);
    manager.Hear();
    EXPECT_TRUE(manager.Restacks.empty());
}

TEST(ServedWindowsXvfb, RequestsOnARealXServer)
{
    ExpectPassOnX("ServedWindowsOnX.*", OnXVariable, 1);
}

} // namespace
