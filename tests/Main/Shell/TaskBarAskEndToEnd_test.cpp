// A task-bar ask is always the user's, in the real program on a private X
// server with the real pointer and keyboard (xdotool): a web visitor's
// window waits (it opened by itself while the user typed in a colleague's
// chat); the user closes the chat by Escape, or minimises it, and the
// window manager gives the keyboard back where it goes (the main window);
// then the user asks for the visitor's window from the task bar. It comes
// with the keyboard, and the line the user types and sends goes to that
// visitor, not into the main window's lookup box. Under openbox the ask is a
// pager's request (_NET_ACTIVE_WINDOW from xdotool); under icewm it is a
// click on icewm's own task-bar button, which sends no request.
#include "SteadyTypist.h"
#include "XDemoRun.h"
#include "XStacking.h"

#include <QRect>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace
{

using namespace ClientRun;

// Letters typed before the visitor comes, at most while his window comes,
// and once it shows.
constexpr int LettersFirst = 4;
constexpr int MostUntilShown = 40;
constexpr int LettersBetween = 6;

enum class TLeave { Escape, Minimise };
enum class TAsk { PagerRequest, IcewmButton };

struct TFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

// The last button of icewm's task bar (its newest window's), on the screen:
// the children of the window icewm names "TaskPane".
std::optional<QRect> NewestTaskButton(const QByteArray &display)
{
    xcb_connection_t *x = xcb_connect(display.constData(), nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(x, &xcb_disconnect);
    if (xcb_connection_has_error(x))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const auto children = [&](xcb_window_t window) {
        const TReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr));
        QList<xcb_window_t> found;
        if (tree) {
            const xcb_window_t *ids = xcb_query_tree_children(tree.get());
            found = QList<xcb_window_t>(ids, ids + xcb_query_tree_children_length(tree.get()));
        }
        return found;
    };
    const auto named = [&](xcb_window_t window) {
        const TReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr));
        return name ? QByteArray(static_cast<const char *>(xcb_get_property_value(name.get())),
                                 xcb_get_property_value_length(name.get()))
                    : QByteArray();
    };
    QList<xcb_window_t> todo = children(root);
    while (!todo.isEmpty()) {
        const xcb_window_t window = todo.takeFirst();
        if (named(window) != "TaskPane") {
            todo.append(children(window));
            continue;
        }
        std::optional<QRect> newest;
        for (const xcb_window_t button : children(window)) {
            const TReply<xcb_get_window_attributes_reply_t> shown(
                xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, button), nullptr));
            const TReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
                x, xcb_translate_coordinates(x, button, root, 0, 0), nullptr));
            const TReply<xcb_get_geometry_reply_t> size(
                xcb_get_geometry_reply(x, xcb_get_geometry(x, button), nullptr));
            if (!shown || shown->map_state != XCB_MAP_STATE_VIEWABLE || !at || !size)
                continue;
            const QRect rect(at->dst_x, at->dst_y, size->width, size->height);
            if (!newest || rect.x() > newest->x())
                newest = rect;
        }
        return newest;
    }
    return std::nullopt;
}

class TTaskBarAskRun : public TXDemoRun
{
public:
    explicit TTaskBarAskRun(TAsk ask) : TXDemoRun(true), FAsk(ask)
    {
        // What the keyboard rules took each gain of the keyboard for, shown
        // when the keyboard is not where it belongs.
        FEnvironment.insert(QStringLiteral("VT_KEY_DECISIONS"), QStringLiteral("1"));
    }

private:
    void Play() override
    {
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");
        for (const TLeave leave : {TLeave::Escape, TLeave::Minimise}) {
            AskedAfterLeaving(leave);
            if (HasFatalFailure())
                return;
        }
    }

    static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

    // The chat has the keyboard in its input, emptied: opened (again, once
    // closed) at the user's ask it comes with it; left open, the user clicks
    // into it. (A click right after it opened could miss it: the window
    // manager may still be moving it.)
    ::testing::AssertionResult ChatInUse()
    {
        bool ready = false;
        if (!Windows().contains(FChat)) {
            if (::testing::AssertionResult opened = FDemo.OpenChatWindow(FColleague); !opened)
                return opened;
            ready = TestWait::WaitUntil([&] { return Active() == FInput; }, WindowPatience);
        } else {
            ready = FDesktop.ClickInto(Client(), FInput) && WaitForActive(FChat);
        }
        if (!ready || !FDesktop.Key(QStringLiteral("ctrl+a")) ||
            !FDesktop.Key(QStringLiteral("Delete")) || !WaitForText(FInput, QString()))
            return ::testing::AssertionFailure()
                   << "no keyboard in the chat's input: it is in " << Active().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Whether the line reached the visitor (id) and no colleague.
    ::testing::AssertionResult ReachedVisitor(const QString &text, qint32 visitor)
    {
        bool reached = false;
        for (const auto &doc : TestPeer::ReceivedDocuments(FPeer.Server())) {
            if (!doc->ReadString(QStringLiteral("content")).contains(text))
                continue;
            if (doc->Name() == u"Chat.SendMessage")
                return ::testing::AssertionFailure()
                       << "it went to user " << doc->ReadInt32(QStringLiteral("userid"));
            reached = reached || (doc->Name() == u"WebVisitors.MessageToWebVisitor" &&
                                  doc->ReadInt32(QStringLiteral("visitorid")) == visitor);
        }
        if (!reached)
            return ::testing::AssertionFailure() << "it went nowhere";
        return ::testing::AssertionSuccess();
    }

    // The task bar asks for the window (its native id).
    ::testing::AssertionResult AskFromTheTaskBar(const QString &window)
    {
        if (FAsk == TAsk::PagerRequest) {
            if (!FDesktop.Do({QStringLiteral("windowactivate"), window}))
                return ::testing::AssertionFailure() << "xdotool windowactivate failed";
            return ::testing::AssertionSuccess();
        }
        const QByteArray display = FDesktop.ProgramEnvironment().value("DISPLAY").toLatin1();
        const std::optional<QRect> button = NewestTaskButton(display);
        if (!button || !FDesktop.Click(button->center()))
            return ::testing::AssertionFailure() << "no task-bar button of icewm's to click";
        return ::testing::AssertionSuccess();
    }

    void AskedAfterLeaving(TLeave leave)
    {
        SCOPED_TRACE(leave == TLeave::Escape ? "the chat closed by Escape" : "the chat minimised");
        ASSERT_TRUE(ChatInUse());
        TSteadyTypist typist(FDesktop, u'w');
        ASSERT_TRUE(typist.Type(LettersFirst));
        const qint32 id = FPeer.Visitors().Arrive();
        ASSERT_NE(id, 0) << "no visitor arrived";
        const QString visitor = QStringLiteral("frmWebVisitorChat_%1").arg(id);
        ASSERT_TRUE(typist.TypeUntil([&] { return Windows().contains(visitor); },
                                     LettersFirst + MostUntilShown))
            << visitor.toStdString() << " did not open";
        ASSERT_TRUE(typist.Type(LettersBetween));
        ASSERT_TRUE(WaitForText(FInput, typist.Typed()))
            << "the chat's input holds " << Text(FInput).toStdString() << "; the keyboard in "
            << Active().toStdString();
        const std::optional<TPlace> place = PlaceOf(Client(), visitor);
        const std::optional<TPlace> chat = PlaceOf(Client(), FChat);
        ASSERT_TRUE(place && chat);

        if (leave == TLeave::Escape)
            ASSERT_TRUE(FDesktop.Key(QStringLiteral("Escape")));
        else
            ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowminimize"), chat->Window}));
        // The window manager's pick after the chat went away gives the
        // keyboard back to the window worked in before it.
        ASSERT_TRUE(WaitForActive(QStringLiteral("frmMain")))
            << "after the chat went away the keyboard is in " << Active().toStdString()
            << Client().Output().toStdString();

        ASSERT_TRUE(AskFromTheTaskBar(place->Window));
        EXPECT_TRUE(WaitForActive(visitor)) << "the keyboard stayed in " << Active().toStdString();
        const QString answer = QStringLiteral("asked %1").arg(id);
        ASSERT_TRUE(FDesktop.Type(answer, 30));
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
        EXPECT_TRUE(
            TestWait::WaitUntil([&] { return bool(ReachedVisitor(answer, id)); }, WindowPatience))
            << ReachedVisitor(answer, id).message() << ": the visitor's input holds "
            << Text(visitor + QStringLiteral("/edtInput")).toStdString()
            << ", the lookup box holds "
            << Text(QStringLiteral("frmMain/edtLookupText")).toStdString() << "; the keyboard in "
            << Active().toStdString();
        ASSERT_TRUE(Active().startsWith(visitor + u'/')) << Active().toStdString();
        // Done with him: the next leave finds no window of his to pick.
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Escape")));
        ASSERT_TRUE(WaitForWindow(visitor, false)) << visitor.toStdString() << " stayed open";
    }

    const TAsk FAsk;
    QString FChat;
    QString FInput;
};

TEST(TaskBarAskEndToEnd, APagersRequestUnderOpenbox)
{
    TTaskBarAskRun(TAsk::PagerRequest).Run();
}

TEST(TaskBarAskEndToEnd, IcewmsOwnButton)
{
    // The manager of this run, whatever the environment names.
    qputenv("VT_TEST_WM", "icewm");
    TTaskBarAskRun(TAsk::IcewmButton).Run();
}

} // namespace
