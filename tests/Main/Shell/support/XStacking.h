#pragma once
// How the windows lie on a private X server, read from the server itself
// rather than from the program: the top-level windows shown, in their
// stacking order, with their frames' rectangles (under a window manager the
// frame it put around a window, without one the window itself); whether a
// window's caption is in sight of the user, or the window lies in front;
// and whether a window asks for attention (_NET_WM_STATE_DEMANDS_ATTENTION,
// which the window manager keeps until the window gets the keyboard). Needs
// the xcb library linked.
//
// A window that stays above all others (_NET_WM_STATE_ABOVE: the main
// window stays on top by the user's option, on by default) lies over every
// other window under a window manager whatever the program does; over a
// caption it counts as the window in use does: it may cover part of it, not
// all.

#include "XDesktop.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace ClientRun
{

// The top of a window that shows its caption, and the narrowest strip of it
// that still tells the user which window is there.
inline constexpr int CaptionHeight = 30;
inline constexpr int CaptionStripWidth = 100;

// One top-level window shown on the screen.
struct TShownFrame {
    xcb_window_t Frame = 0;
    QRect Rect;
};

// What the X server showed at one moment.
struct TStackingReading {
    QRect Screen;
    // The top-level windows shown that draw (not input-only), bottom first.
    std::vector<TShownFrame> Shown;
    // The frame of each window asked about (a native id); 0 for one not
    // found.
    QHash<QString, xcb_window_t> Frames;
    // The frames of those that stay above the others (_NET_WM_STATE_ABOVE).
    QList<xcb_window_t> KeptAbove;
};

namespace XStackingDetail
{

struct TFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

class TConnection
{
public:
    explicit TConnection(TXDesktop &desktop)
    {
        const QByteArray display = desktop.ProgramEnvironment().value("DISPLAY").toLatin1();
        FX = xcb_connect(display.constData(), nullptr);
        if (!xcb_connection_has_error(FX))
            if (const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FX)).data)
                FScreen = screen;
    }
    ~TConnection() { xcb_disconnect(FX); }
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    bool Ok() const { return FScreen != nullptr; }
    xcb_connection_t *X() const { return FX; }
    xcb_window_t Root() const { return FScreen->root; }
    QRect Screen() const { return {0, 0, FScreen->width_in_pixels, FScreen->height_in_pixels}; }

    xcb_atom_t Atom(const char *name) const
    {
        const TReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(FX, xcb_intern_atom(FX, 1, std::strlen(name), name), nullptr));
        return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Whether the window's _NET_WM_STATE holds state (an atom).
    bool InState(xcb_window_t window, xcb_atom_t state) const
    {
        const xcb_atom_t states = Atom("_NET_WM_STATE");
        if (states == XCB_ATOM_NONE || state == XCB_ATOM_NONE)
            return false;
        // A window has a handful of states at most.
        const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            FX, xcb_get_property(FX, 0, window, states, XCB_ATOM_ATOM, 0, 64), nullptr));
        if (!reply)
            return false;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        return std::find(atoms, atoms + count, state) != atoms + count;
    }

    // Whether the window's WM_HINTS carry the urgency flag (ICCCM): an ask
    // for attention a task bar reads, and one no manager takes away.
    bool Urgent(xcb_window_t window) const
    {
        const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            FX, xcb_get_property(FX, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(std::uint32_t)))
            return false;
        const auto *flags = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
        return (*flags & (1u << 8)) != 0;
    }

    // The window's ancestor whose parent is the root (the window itself
    // without a window manager); 0 when the window is gone.
    xcb_window_t FrameOf(xcb_window_t window) const
    {
        // A window manager puts a frame or two around a window, no more.
        for (int depth = 0; depth < 8; ++depth) {
            const TReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(FX, xcb_query_tree(FX, window), nullptr));
            if (!tree)
                return 0;
            if (tree->parent == tree->root)
                return window;
            window = tree->parent;
        }
        return 0;
    }

private:
    xcb_connection_t *FX = nullptr;
    const xcb_screen_t *FScreen = nullptr;
};

inline std::optional<xcb_window_t> WindowId(const QString &window)
{
    bool isId = false;
    const xcb_window_t id = window.toUInt(&isId, 0);
    return isId ? std::optional<xcb_window_t>(id) : std::nullopt;
}

} // namespace XStackingDetail

// The windows shown, bottom first, and the frames of windows (native ids,
// as the self-test's place answers them); nothing when the server cannot
// be read.
inline std::optional<TStackingReading> ReadStacking(TXDesktop &desktop, const QStringList &windows)
{
    using namespace XStackingDetail;
    const TConnection x(desktop);
    if (!x.Ok())
        return std::nullopt;
    TStackingReading reading;
    reading.Screen = x.Screen();
    // The root's children come bottom first: the server's stacking order.
    const TReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x.X(), xcb_query_tree(x.X(), x.Root()), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const TReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            x.X(), xcb_get_window_attributes(x.X(), children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        const TReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x.X(), xcb_get_geometry(x.X(), children[i]), nullptr));
        if (!geometry)
            continue;
        const int border = 2 * geometry->border_width;
        reading.Shown.push_back(
            {children[i],
             QRect(geometry->x, geometry->y, geometry->width + border, geometry->height + border)});
    }
    const xcb_atom_t above = x.Atom("_NET_WM_STATE_ABOVE");
    for (const QString &window : windows)
        if (const std::optional<xcb_window_t> id = WindowId(window)) {
            const xcb_window_t frame = x.FrameOf(*id);
            reading.Frames.insert(window, frame);
            if (frame != 0 && x.InState(*id, above))
                reading.KeptAbove.append(frame);
        }
    return reading;
}

// The program's windows shown, each native id with its name (windows, then
// place of each).
inline QHash<QString, QString> NamedWindows(TClientRun &run)
{
    const QString ok = QStringLiteral("selftest: ok");
    QHash<QString, QString> named;
    const QString answer = run.Ask(QStringLiteral("windows"));
    if (!answer.startsWith(ok))
        return named;
    for (const QString &name : answer.mid(ok.size()).split(u' ', Qt::SkipEmptyParts))
        if (const std::optional<TPlace> place = PlaceOf(run, name))
            named.insert(place->Window, name);
    return named;
}

// The name of the window a frame of the reading holds (named: native id →
// name), else its id.
inline QString FrameName(const TStackingReading &reading, xcb_window_t frame,
                         const QHash<QString, QString> &named)
{
    for (auto window = reading.Frames.begin(); window != reading.Frames.end(); ++window)
        if (window.value() == frame)
            return named.value(window.key(), window.key());
    return QStringLiteral("0x%1").arg(frame, 0, 16);
}

// The reading, top first, one window a line: named (native id → name) when
// it is one of those.
inline std::string DescribeStacking(const TStackingReading &reading,
                                    const QHash<QString, QString> &named)
{
    std::string text = "shown, top first:";
    for (auto it = reading.Shown.rbegin(); it != reading.Shown.rend(); ++it)
        text += "\n  " + (FrameName(reading, it->Frame, named) + u' ' + RectText(it->Rect) +
                          (reading.KeptAbove.contains(it->Frame) ? QStringLiteral(" (kept above)")
                                                                 : QString()))
                             .toStdString();
    return text;
}

// The first window shown above the one at that lies over area, other than
// allowed and those kept above; nothing when none does.
inline const TShownFrame *FirstOver(const TStackingReading &reading,
                                    std::vector<TShownFrame>::const_iterator at, const QRect &area,
                                    xcb_window_t allowed)
{
    for (auto above = at + 1; above != reading.Shown.end(); ++above)
        if (above->Frame != allowed && !reading.KeptAbove.contains(above->Frame) &&
            above->Rect.intersects(area))
            return &*above;
    return nullptr;
}

// The window (a native id) among those shown; end when it is not shown.
inline std::vector<TShownFrame>::const_iterator ShownAt(const TStackingReading &reading,
                                                        const QString &window)
{
    const xcb_window_t frame = reading.Frames.value(window);
    return std::find_if(reading.Shown.begin(), reading.Shown.end(), [&](const TShownFrame &shown) {
        return frame != 0 && shown.Frame == frame;
    });
}

// Whether the user sees the caption of window (a native id): its frame
// wholly on the screen, no window shown above it over any of its caption
// but inUse (the window the user works in, a native id; empty for none) and
// those kept above, and these leaving a strip of the caption at least
// CaptionStripWidth wide in sight. The reason when not names the windows by
// named (native id → name).
inline ::testing::AssertionResult CaptionInSight(const TStackingReading &reading,
                                                 const QString &window, const QString &inUse,
                                                 const QHash<QString, QString> &named)
{
    const auto nameOf = [&](const QString &id) { return named.value(id, id).toStdString(); };
    const xcb_window_t inUseFrame = inUse.isEmpty() ? 0 : reading.Frames.value(inUse);
    const auto at = ShownAt(reading, window);
    if (at == reading.Shown.end())
        return ::testing::AssertionFailure()
               << nameOf(window) << " is not shown; " << DescribeStacking(reading, named);
    if (!reading.Screen.contains(at->Rect))
        return ::testing::AssertionFailure()
               << nameOf(window) << " at " << RectText(at->Rect).toStdString()
               << " is not wholly on the screen; " << DescribeStacking(reading, named);
    const QRect caption(at->Rect.topLeft(),
                        QSize(at->Rect.width(), std::min(CaptionHeight, at->Rect.height())));
    if (const TShownFrame *over = FirstOver(reading, at, caption, inUseFrame))
        return ::testing::AssertionFailure()
               << nameOf(window) << "'s caption " << RectText(caption).toStdString()
               << " lies under " << FrameName(reading, over->Frame, named).toStdString() << " at "
               << RectText(over->Rect).toStdString() << "; " << DescribeStacking(reading, named);
    // The columns of the caption the windows above cover, whole or in part.
    std::vector<std::pair<int, int>> covered;
    for (auto above = at + 1; above != reading.Shown.end(); ++above)
        if (const QRect over = above->Rect.intersected(caption); !over.isEmpty())
            covered.emplace_back(over.left(), over.right());
    std::sort(covered.begin(), covered.end());
    int widest = 0;
    int from = caption.left();
    for (const auto &[left, right] : covered) {
        widest = std::max(widest, left - from);
        from = std::max(from, right + 1);
    }
    widest = std::max(widest, caption.right() + 1 - from);
    if (widest < std::min(CaptionStripWidth, caption.width()))
        return ::testing::AssertionFailure()
               << nameOf(window) << "'s caption " << RectText(caption).toStdString()
               << " shows only " << widest << " px wide beside the window in use ("
               << (inUse.isEmpty() ? "none" : nameOf(inUse)) << ") and those kept above; "
               << DescribeStacking(reading, named);
    return ::testing::AssertionSuccess();
}

// The program's windows (native id → name) and the server's reading of them
// now; false (and why) when the server cannot be read or a window of names
// is not shown.
inline ::testing::AssertionResult ReadNow(TXDesktop &desktop, TClientRun &run,
                                          const QStringList &names, QHash<QString, QString> &named,
                                          TStackingReading &reading)
{
    named = NamedWindows(run);
    for (const QString &name : names)
        if (named.key(name).isEmpty())
            return ::testing::AssertionFailure()
                   << name.toStdString() << " is not shown; windows: "
                   << QStringList(named.values()).join(u' ').toStdString();
    const std::optional<TStackingReading> now = ReadStacking(desktop, named.keys());
    if (!now)
        return ::testing::AssertionFailure() << "the X server could not be read";
    reading = *now;
    return ::testing::AssertionSuccess();
}

// The same read from the program and the server now, the windows given by
// name (inUse empty for none).
inline ::testing::AssertionResult CaptionInSight(TXDesktop &desktop, TClientRun &run,
                                                 const QString &window, const QString &inUse)
{
    QHash<QString, QString> named;
    TStackingReading reading;
    if (::testing::AssertionResult read = ReadNow(
            desktop, run, inUse.isEmpty() ? QStringList{window} : QStringList{window, inUse}, named,
            reading);
        !read)
        return read;
    return CaptionInSight(reading, named.key(window),
                          inUse.isEmpty() ? QString() : named.key(inUse), named);
}

// Whether window (a native id) lies in front: no window shown above it over
// any of it but those kept above.
inline ::testing::AssertionResult InFront(const TStackingReading &reading, const QString &window,
                                          const QHash<QString, QString> &named)
{
    const auto at = ShownAt(reading, window);
    if (at == reading.Shown.end())
        return ::testing::AssertionFailure()
               << named.value(window, window).toStdString() << " is not shown; "
               << DescribeStacking(reading, named);
    if (const TShownFrame *over = FirstOver(reading, at, at->Rect, 0))
        return ::testing::AssertionFailure()
               << named.value(window, window).toStdString() << " lies under "
               << FrameName(reading, over->Frame, named).toStdString() << "; "
               << DescribeStacking(reading, named);
    return ::testing::AssertionSuccess();
}

// The same read from the program and the server now, the window given by
// name.
inline ::testing::AssertionResult InFront(TXDesktop &desktop, TClientRun &run,
                                          const QString &window)
{
    QHash<QString, QString> named;
    TStackingReading reading;
    if (::testing::AssertionResult read = ReadNow(desktop, run, {window}, named, reading); !read)
        return read;
    return InFront(reading, named.key(window), named);
}

// True when the window (a native id) asks for attention, false when it does
// not; nothing when the server cannot be read. Either ask counts: metacity
// refuses the state to a window in full view (its own rule), where the
// urgency flag stays for the task bar.
inline std::optional<bool> DemandsAttention(TXDesktop &desktop, const QString &window)
{
    using namespace XStackingDetail;
    const std::optional<xcb_window_t> id = WindowId(window);
    const TConnection x(desktop);
    if (!id || !x.Ok() || x.FrameOf(*id) == 0)
        return std::nullopt;
    return x.InState(*id, x.Atom("_NET_WM_STATE_DEMANDS_ATTENTION")) || x.Urgent(*id);
}

} // namespace ClientRun
