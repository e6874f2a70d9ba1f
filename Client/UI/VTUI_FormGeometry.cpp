#include "VTUI_FormGeometry.h"

#include <algorithm>

TRect CaptionRect(const TFormFrame &frame, int clientWidth)
{
    return {frame.BorderLeft, frame.BorderTop, clientWidth - frame.BorderRight,
            frame.BorderTop + frame.TitleHeight};
}

QRect PaintClientRect(const TFormFrame &frame, const QSize &clientSize)
{
    return QRect(frame.BorderLeft, frame.BorderTop,
                 clientSize.width() - frame.BorderRight - frame.BorderLeft,
                 clientSize.height() - frame.BorderBottom - frame.BorderTop);
}

QMargins ContentMargins(const TFormFrame &frame, TFormBorderStyle style)
{
    if (style == TFormBorderStyle::bsNone)
        return {};
    return {frame.BorderLeft, frame.BorderTop + frame.TitleHeight, frame.BorderRight,
            frame.BorderBottom};
}

std::array<TFramePiece, 8> FramePieces(const QSize &clientSize, const QSize &pictureSize, int edge)
{
    constexpr int corner = 10;
    const int W = clientSize.width();
    const int H = clientSize.height();
    const int w = pictureSize.width();
    const int h = pictureSize.height();
    // A picture or form smaller than two corners has no middle to stretch.
    const int midW = std::max(0, W - 2 * corner);
    const int midH = std::max(0, H - 2 * corner);
    const int srcMidW = std::max(0, w - 2 * corner);
    const int srcMidH = std::max(0, h - 2 * corner);
    return {{
        {{0, 0, corner, corner}, {0, 0, corner, corner}},
        {{corner, 0, midW, edge}, {corner, 0, srcMidW, edge}},
        {{W - corner, 0, corner, corner}, {w - corner, 0, corner, corner}},
        {{0, corner, edge, midH}, {0, corner, edge, srcMidH}},
        {{W - edge, corner, edge, midH}, {w - edge, corner, edge, srcMidH}},
        {{0, H - corner, corner, corner}, {0, h - corner, corner, corner}},
        {{corner, H - edge, midW, edge}, {corner, h - edge, srcMidW, edge}},
        {{W - corner, H - corner, corner, corner}, {w - corner, h - corner, corner, corner}},
    }};
}

QRegion FormRegion(const QSize &clientSize, bool maximised)
{
    const int W = clientSize.width();
    const int H = clientSize.height();
    if (maximised || W < 3 || H < 3)
        return QRegion(0, 0, W, H);
    // A 3 x 3 rounding removes exactly the corner pixels.
    return QRegion(1, 0, W - 2, H) + QRegion(0, 1, W, H - 2);
}

TFormSizeLimits FormSizeLimits(const TFormFrame &frame, const QSize &currentMinimum,
                               const QSize &screenSize, const QSize &workAreaSize,
                               bool fullScreenWhenMax)
{
    TFormSizeLimits limits;
    limits.Minimum = currentMinimum.expandedTo(FormMinimumSize);
    const int height = fullScreenWhenMax ? screenSize.height() : workAreaSize.height();
    limits.Maximum = QSize(screenSize.width() + frame.BorderLeft + frame.BorderRight,
                           height + frame.BorderBottom);
    return limits;
}
