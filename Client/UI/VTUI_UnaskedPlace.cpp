#include "VTUI_UnaskedPlace.h"

#include <algorithm>
#include <limits>
#include <tuple>

// Named, not anonymous: the toolkit is built in unity batches.
namespace UnaskedPlacing
{

// The space left between the two windows placed side by side.
constexpr int Gap = 8;
// The narrowest strip of a caption that still shows the window is there.
constexpr int StripShown = 120;
// The step between the places tried: a caption's height, so that windows
// laid down a column show one caption each.
constexpr int Step = UnaskedCaptionShown;

// from, moved as little as needed for length to fit in [low, high]; low when
// it cannot.
int Fit(int from, int length, int low, int high)
{
    return std::max(low, std::min(from, high - length + 1));
}

QPoint FitOnScreen(QPoint at, const QSize &size, const QRect &screen)
{
    return {Fit(at.x(), size.width(), screen.left(), screen.right()),
            Fit(at.y(), size.height(), screen.top(), screen.bottom())};
}

qint64 Area(const QRect &a, const QRect &b)
{
    const QRect both = a & b;
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

qint64 AreaUnder(const QRect &part, const QList<QRect> &covers)
{
    qint64 area = 0;
    for (const QRect &cover : covers)
        area += Area(part, cover);
    return area;
}

// The places beside inUse, in the order tried: where the screen has room
// right, left, below, above; else where a part of the caption shows.
QList<QPoint> Beside(const QRect &window, const QRect &inUse, const QRect &screen)
{
    const int width = window.width();
    const int height = window.height();
    const int alongX = Fit(inUse.left(), width, screen.left(), screen.right());
    const int alongY = Fit(inUse.top(), height, screen.top(), screen.bottom());
    const int right = screen.right() - inUse.right() - Gap;
    const int left = inUse.left() - screen.left() - Gap;
    const int below = screen.bottom() - inUse.bottom() - Gap;
    const int above = inUse.top() - screen.top() - Gap;
    QList<QPoint> places;
    if (right >= width)
        places.append({inUse.right() + 1 + Gap, alongY});
    if (left >= width)
        places.append({inUse.left() - Gap - width, alongY});
    if (below >= height)
        places.append({alongX, inUse.bottom() + 1 + Gap});
    if (above >= height)
        places.append({alongX, inUse.top() - Gap - height});
    if (above + Gap >= UnaskedCaptionShown)
        places.append({alongX, screen.top()});
    if (std::max(left, right) + Gap >= StripShown)
        places.append({right >= left ? screen.right() - width + 1 : screen.left(), alongY});
    places.append({Fit(inUse.left() + UnaskedCaptionShown, width, screen.left(), screen.right()),
                   Fit(inUse.top() + UnaskedCaptionShown, height, screen.top(), screen.bottom())});
    return places;
}

// The first place beside inUse that covers none of the user's other
// windows, else the first.
QPoint BesideClear(const QRect &window, const QRect &inUse, const QRect &screen,
                   const QList<QRect> &others)
{
    const QList<QPoint> places = Beside(window, inUse, screen);
    for (const QPoint place : places)
        if (std::none_of(others.begin(), others.end(), [&](const QRect &other) {
                return QRect(place, window.size()).intersects(other);
            }))
            return place;
    return places.first();
}

// The coordinates tried along one axis for a window length long in
// [low, high]: a step apart from the screen's edge and from the first
// place, the far edge, and those of near (just clear of the windows it
// must not lie under).
QList<int> Along(int low, int high, int length, int first, const QList<int> &near)
{
    const int last = std::max(low, high - length + 1);
    QList<int> at{first, last};
    for (int value = low; value < last; value += Step)
        at.append(value);
    for (int value = first - Step; value > low; value -= Step)
        at.append(value);
    for (int value = first + Step; value < last; value += Step)
        at.append(value);
    for (const int value : near)
        if (value >= low && value <= last)
            at.append(value);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

// The places tried for a window of size: a grid over screen through first,
// with the lines where its caption's start or its input just clears one of
// covers.
QList<QPoint> Grid(const QSize &size, const QRect &screen, QPoint first, const QList<QRect> &covers)
{
    QList<int> nearX;
    QList<int> nearY;
    const int inputTop = size.height() - std::min(UnaskedInputShown, size.height());
    for (const QRect &cover : covers) {
        nearX << cover.left() - size.width() << cover.left() - UnaskedCaptionStart
              << cover.right() + 1;
        nearY << cover.top() - size.height() << cover.top() - UnaskedCaptionShown
              << cover.bottom() + 1 << cover.bottom() + 1 - inputTop;
    }
    const QList<int> xs = Along(screen.left(), screen.right(), size.width(), first.x(), nearX);
    const QList<int> ys = Along(screen.top(), screen.bottom(), size.height(), first.y(), nearY);
    QList<QPoint> places;
    places.reserve(xs.size() * ys.size());
    for (const int x : xs)
        for (const int y : ys)
            places.append({x, y});
    return places;
}

// What a place costs, compared in order: the caption starts it leaves
// hidden (its own under the window in use or one kept on top, those of
// the windows waiting under it), its input under a window kept on top,
// lying over the user's other windows (where nothing keeps them above it,
// it would take their clicks), over the window in use (which stays above
// it); then,
// beside the window in use, how far it is from the first place tried, and
// over it, its column and row, so that each next window lies right of or
// below the ones before.
using TCost = std::tuple<qint64, qint64, bool, bool, qint64>;

TCost Cost(const QRect &frame, const TUnaskedScene &scene, QPoint first)
{
    const QRect start = CaptionStart(frame);
    qint64 hidden = Area(start, scene.InUse) + AreaUnder(start, scene.Above);
    for (const QRect &other : scene.Waiting)
        hidden += Area(CaptionStart(other), frame);
    const qint64 input = AreaUnder(InputPart(frame), scene.Above);
    const bool overInUse = frame.intersects(scene.InUse);
    const bool overOthers =
        std::any_of(scene.Others.begin(), scene.Others.end(),
                    [&](const QRect &other) { return frame.intersects(other); });
    const QPoint at = frame.topLeft();
    qint64 order = 0;
    if (!overInUse)
        order = (at - first).manhattanLength();
    else if (at != first)
        order = qint64(at.x() - scene.Screen.left() + 1) * (scene.Screen.height() + 1) +
                (at.y() - scene.Screen.top());
    return {hidden, input, overOthers, overInUse, order};
}

} // namespace UnaskedPlacing

QRect CaptionStart(const QRect &frame)
{
    return {frame.topLeft(),
            QSize(std::min(UnaskedCaptionStart, frame.width()), UnaskedCaptionShown)};
}

QRect InputPart(const QRect &frame)
{
    const int height = std::min(UnaskedInputShown, frame.height());
    return {frame.left(), frame.bottom() - height + 1, frame.width(), height};
}

int CaptionInSight(const QRect &frame, const QRect &cover)
{
    const QRect caption(frame.left(), frame.top(), frame.width(), UnaskedCaptionShown);
    if (!caption.intersects(cover))
        return caption.width();
    return std::max({cover.left() - caption.left(), caption.right() - cover.right(), 0});
}

QPoint UnaskedPlace(const QRect &window, const TUnaskedScene &scene, TUnaskedStay stay)
{
    const QRect &inUse = scene.InUse;
    const QRect &screen = scene.Screen;
    const QSize size = window.size();
    const bool ownStands = stay == TUnaskedStay::Uncovering
                               ? !window.intersects(inUse)
                               : !CaptionStart(window).intersects(inUse);
    if (ownStands) {
        const UnaskedPlacing::TCost own = UnaskedPlacing::Cost(window, scene, window.topLeft());
        // The user's own place stays even under a window kept on top.
        if (std::get<0>(own) == 0 &&
            (stay == TUnaskedStay::CaptionShowing || std::get<1>(own) == 0))
            return window.topLeft();
    }
    const QPoint first = UnaskedPlacing::FitOnScreen(
        ownStands ? window.topLeft()
                  : UnaskedPlacing::BesideClear(window, inUse, screen, scene.Others),
        size, screen);
    QPoint best = first;
    UnaskedPlacing::TCost lowest = UnaskedPlacing::Cost(QRect(first, size), scene, first);
    QList<QRect> covers = scene.Above;
    covers.append(inUse);
    for (const QRect &other : scene.Waiting)
        covers << other << CaptionStart(other);
    for (const QPoint at : UnaskedPlacing::Grid(size, screen, first, covers)) {
        const UnaskedPlacing::TCost cost = UnaskedPlacing::Cost(QRect(at, size), scene, first);
        if (cost < lowest) {
            lowest = cost;
            best = at;
        }
    }
    return best;
}

QPoint ClearOfKeptOnTop(const QRect &window, const QRect &screen, const QList<QRect> &above,
                        TKeptClear part)
{
    const auto cost = [&](QPoint at) {
        const QRect frame(at, window.size());
        return std::pair(
            UnaskedPlacing::AreaUnder(part == TKeptClear::Whole ? frame : InputPart(frame), above),
            (at - window.topLeft()).manhattanLength());
    };
    QPoint best = window.topLeft();
    auto lowest = cost(best);
    if (lowest.first == 0)
        return best;
    for (const QPoint at : UnaskedPlacing::Grid(window.size(), screen, window.topLeft(), above)) {
        const auto now = cost(at);
        if (now < lowest) {
            lowest = now;
            best = at;
        }
    }
    return best;
}
