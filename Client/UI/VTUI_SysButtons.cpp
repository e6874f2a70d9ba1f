#include "VTUI_SysButtons.h"

#include <algorithm>

std::array<TRect, 3> SysBtnRects(int clientWidth, const TSysBtnSet &set)
{
    std::array<TRect, 3> rects{};
    if (set.BorderStyle == TFormBorderStyle::bsNone)
        return rects;
    int right = clientWidth;
    const auto place = [&](int index, bool shown, int width) {
        if (!shown)
            return;
        rects[index] = {right - width, 0, right, SysBtnHeight};
        right -= width;
    };
    place(sbClose, set.Icons.testFlag(TBorderIcon::biSystemMenu), SysBtnCloseWidth);
    place(sbMaximize, set.ShowMaxButton, SysBtnWidth);
    place(sbMinimize, set.Icons.testFlag(TBorderIcon::biMinimize), SysBtnWidth);
    return rects;
}

TRect SysBtnsRect(int clientWidth, const TSysBtnSet &set)
{
    int left = clientWidth;
    for (const TRect &r : SysBtnRects(clientWidth, set))
        if (!r.IsEmpty())
            left = std::min(left, r.Left);
    return {left, 0, clientWidth, SysBtnHeight};
}

int HitTestSysBtns(const QPoint &point, int clientWidth, const TSysBtnSet &set)
{
    const auto rects = SysBtnRects(clientWidth, set);
    for (int i = 0; i < int(rects.size()); ++i)
        if (rects[i].Contains(point))
            return i;
    return sbNone;
}

std::array<std::optional<int>, 2> SysBtnSeparators(int clientWidth, const TSysBtnSet &set)
{
    const auto rects = SysBtnRects(clientWidth, set);
    std::array<std::optional<int>, 2> lines;
    // The separator sits on the last pixel before the button to the right.
    if (!rects[sbMaximize].IsEmpty())
        lines[0] = rects[sbMaximize].Right - 1;
    if (!rects[sbMinimize].IsEmpty())
        lines[1] = rects[sbMinimize].Right - 1;
    return lines;
}

TRect HelpBtnRect(int clientWidth)
{
    return {clientWidth - HelpBtnRightOffset, 0, clientWidth - HelpBtnRightOffset + SysBtnWidth,
            SysBtnHeight};
}

qreal FadeOpacity(int shade)
{
    return std::max(0, shade) * 0.1;
}

bool TSysBtnShades::Start(int button)
{
    if (button < 0 || button >= int(Shade.size()))
        return false;
    Shade[button] = Full;
    return true;
}

bool TSysBtnShades::Tick()
{
    for (int &s : Shade)
        if (s > 0)
            --s;
    return Running();
}

bool TSysBtnShades::Running() const
{
    return std::any_of(Shade.begin(), Shade.end(), [](int s) { return s > 0; });
}

bool IsSizeableStyle(TFormBorderStyle style)
{
    return style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
}

Qt::Edges HitTestSizing(const QPoint &client, const QSize &clientSize, TFormBorderStyle style,
                        bool maximised)
{
    if (maximised || !IsSizeableStyle(style))
        return {};
    const int x = client.x();
    const int y = client.y();
    const int W = clientSize.width();
    const int H = clientSize.height();
    const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    constexpr int corner = 8;
    constexpr int edge = 4;
    if (within(x, 0, corner) && within(y, 0, corner))
        return Qt::TopEdge | Qt::LeftEdge;
    if (within(x, W - corner, W) && within(y, 0, corner))
        return Qt::TopEdge | Qt::RightEdge;
    if (within(x, 0, corner) && within(y, H - corner, H))
        return Qt::BottomEdge | Qt::LeftEdge;
    if (within(x, W - corner, W) && within(y, H - corner, H))
        return Qt::BottomEdge | Qt::RightEdge;
    if (within(x, 0, edge))
        return Qt::LeftEdge;
    if (within(y, 0, edge))
        return Qt::TopEdge;
    if (within(x, W - edge, W))
        return Qt::RightEdge;
    if (within(y, H - edge, H))
        return Qt::BottomEdge;
    return {};
}

Qt::CursorShape SizingCursor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left and bottom-right share the falling diagonal.
        const bool falling = bool(edges & Qt::TopEdge) == bool(edges & Qt::LeftEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRect ResizeByDrag(const QRect &start, Qt::Edges edges, const QPoint &delta, const QSize &minimum,
                   const QSize &maximum)
{
    int left = start.left();
    int top = start.top();
    int right = start.left() + start.width();
    int bottom = start.top() + start.height();
    const auto clampSpan = [](int span, int low, int high) {
        return std::clamp(span, low, std::max(low, high));
    };
    if (edges & Qt::LeftEdge)
        left = right - clampSpan(right - (left + delta.x()), minimum.width(), maximum.width());
    else if (edges & Qt::RightEdge)
        right = left + clampSpan(right + delta.x() - left, minimum.width(), maximum.width());
    if (edges & Qt::TopEdge)
        top = bottom - clampSpan(bottom - (top + delta.y()), minimum.height(), maximum.height());
    else if (edges & Qt::BottomEdge)
        bottom = top + clampSpan(bottom + delta.y() - top, minimum.height(), maximum.height());
    return QRect(left, top, right - left, bottom - top);
}
