#include "VTUI_UnaskedPlace.h"

#include <algorithm>

// Named, not anonymous: the toolkit is built in unity batches.
namespace UnaskedPlacing
{

// The space left between the two windows placed side by side.
constexpr int Gap = 8;
// The narrowest strip of a caption that still shows the window is there.
constexpr int StripShown = 120;

// from, moved as little as needed for length to fit in [low, high]; low when
// it cannot.
int Fit(int from, int length, int low, int high)
{
    return std::max(low, std::min(from, high - length + 1));
}

} // namespace UnaskedPlacing

using UnaskedPlacing::Fit;
using UnaskedPlacing::Gap;
using UnaskedPlacing::StripShown;

QPoint UnaskedPlace(const QRect &window, const QRect &inUse, const QRect &screen)
{
    if (!window.intersects(inUse))
        return window.topLeft();
    const int width = window.width();
    const int height = window.height();
    const int alongX = Fit(inUse.left(), width, screen.left(), screen.right());
    const int alongY = Fit(inUse.top(), height, screen.top(), screen.bottom());
    const int right = screen.right() - inUse.right() - Gap;
    const int left = inUse.left() - screen.left() - Gap;
    const int below = screen.bottom() - inUse.bottom() - Gap;
    const int above = inUse.top() - screen.top() - Gap;
    if (right >= width)
        return {inUse.right() + 1 + Gap, alongY};
    if (left >= width)
        return {inUse.left() - Gap - width, alongY};
    if (below >= height)
        return {alongX, inUse.bottom() + 1 + Gap};
    if (above >= height)
        return {alongX, inUse.top() - Gap - height};
    if (above + Gap >= UnaskedCaptionShown)
        return {alongX, screen.top()};
    if (std::max(left, right) + Gap >= StripShown)
        return {right >= left ? screen.right() - width + 1 : screen.left(), alongY};
    return {Fit(inUse.left() + UnaskedCaptionShown, width, screen.left(), screen.right()),
            Fit(inUse.top() + UnaskedCaptionShown, height, screen.top(), screen.bottom())};
}
