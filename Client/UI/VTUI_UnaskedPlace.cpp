#include "VTUI_UnaskedPlace.h"

#include <algorithm>

// Named, not anonymous: the toolkit is built in unity batches.
namespace UnaskedPlacing
{

// The space left between the two windows placed side by side.
constexpr int Gap = 8;
// The narrowest strip of a caption that still shows the window is there.
constexpr int StripShown = 120;
// How many steps a cascade tries each way: a screen holds no more captions.
constexpr int CascadeSteps = 24;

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

// At frame, the window's caption shows beside inUse (above it) and hides
// no waiting window's caption (it lies above those).
bool EveryCaptionShows(const QRect &frame, const QRect &inUse, const QList<QRect> &waiting)
{
    if (CaptionInSight(frame, inUse) < StripShown)
        return false;
    return std::all_of(waiting.begin(), waiting.end(), [&](const QRect &other) {
        return CaptionInSight(other, frame) >= std::min(StripShown, other.width());
    });
}

} // namespace UnaskedPlacing

using UnaskedPlacing::EveryCaptionShows;
using UnaskedPlacing::FitOnScreen;
using UnaskedPlacing::StripShown;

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
    const QList<QRect> &waiting = scene.Waiting;
    const bool ownStands = stay == TUnaskedStay::Uncovering
                               ? !window.intersects(inUse)
                               : CaptionInSight(window, inUse) >= StripShown;
    if (ownStands && EveryCaptionShows(window, inUse, waiting))
        return window.topLeft();
    const QPoint base = ownStands
                            ? window.topLeft()
                            : UnaskedPlacing::BesideClear(window, inUse, screen, scene.Others);
    const QSize size = window.size();
    const QPoint first = FitOnScreen(base, size, screen);
    if (EveryCaptionShows(QRect(first, size), inUse, waiting))
        return first;
    // A caption's height down and right, as windows cascade; then a strip of
    // a caption sideways, each way, where the one below shows as a strip.
    const int step = UnaskedCaptionShown;
    const QPoint ways[] = {{step, step}, {StripShown, 0}, {-StripShown, 0}};
    for (const QPoint way : ways)
        for (int steps = 1; steps <= UnaskedPlacing::CascadeSteps; ++steps) {
            const QPoint at = FitOnScreen(base + way * steps, size, screen);
            if (EveryCaptionShows(QRect(at, size), inUse, waiting))
                return at;
        }
    return first;
}
