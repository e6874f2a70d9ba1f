#include "VTUI_Docking.h"

#include <algorithm>

namespace
{
constexpr int EdgeDistance = 10;
constexpr int VerticalOutStep = 20;
constexpr int SideOutStep = 10;
constexpr int InStep = 20;
constexpr int PushBackRange = 400;
constexpr int PushBackStep = 10;
} // namespace

TDockEdge DockEdgeFor(const QPoint &cursor, int desktopWidth)
{
    if (cursor.y() <= EdgeDistance)
        return deTop;
    if (cursor.x() <= EdgeDistance)
        return deLeft;
    if (cursor.x() >= desktopWidth - EdgeDistance)
        return deRight;
    return deNone;
}

QPoint DockHiddenPos(TDockEdge edge, const QPoint &pos, const QSize &size, int desktopWidth)
{
    switch (edge) {
    case deTop:
        return {pos.x(), DockVisibleStrip - size.height()};
    case deLeft:
        return {DockVisibleStrip - size.width(), pos.y()};
    case deRight:
        return {desktopWidth - DockVisibleStrip, pos.y()};
    case deNone:
        break;
    }
    return pos;
}

QList<QPoint> SlideOutPath(TDockEdge edge, const QPoint &pos, const QSize &size, int desktopWidth)
{
    QList<QPoint> path;
    const QPoint target = DockHiddenPos(edge, pos, size, desktopWidth);
    switch (edge) {
    case deTop: {
        int left = pos.x();
        int top = pos.y();
        const int rightmost = desktopWidth - size.width();
        while (top > target.y()) {
            top = std::max(top - VerticalOutStep, target.y());
            if (top - target.y() < PushBackRange) {
                if (left < -PushBackStep)
                    left += PushBackStep;
                else if (left > rightmost + PushBackStep)
                    left -= PushBackStep;
            }
            path.append({left, top});
        }
        if (left < 0)
            left = 0;
        else if (left > rightmost)
            left = rightmost;
        if (path.isEmpty() ? QPoint(left, top) != pos : path.last() != QPoint(left, top))
            path.append({left, top});
        break;
    }
    case deLeft:
        for (int left = pos.x(); left > target.x();) {
            left = std::max(left - SideOutStep, target.x());
            path.append({left, pos.y()});
        }
        break;
    case deRight:
        for (int left = pos.x(); left < target.x();) {
            left = std::min(left + SideOutStep, target.x());
            path.append({left, pos.y()});
        }
        break;
    case deNone:
        break;
    }
    return path;
}

QList<QPoint> SlideInPath(TDockEdge edge, const QPoint &pos, const QSize &size, int desktopWidth)
{
    QList<QPoint> path;
    const QPoint hidden = DockHiddenPos(edge, pos, size, desktopWidth);
    switch (edge) {
    case deTop:
        if (pos.y() == 0)
            break;
        for (int top = hidden.y(); top < 0;) {
            top = std::min(top + InStep, 0);
            path.append({pos.x(), top});
        }
        break;
    case deLeft:
        if (pos.x() == 0)
            break;
        for (int left = hidden.x(); left < 0;) {
            left = std::min(left + InStep, 0);
            path.append({left, pos.y()});
        }
        break;
    case deRight: {
        const int target = desktopWidth - size.width();
        if (pos.x() == target)
            break;
        for (int left = hidden.x(); left > target;) {
            left = std::max(left - InStep, target);
            path.append({left, pos.y()});
        }
        break;
    }
    case deNone:
        break;
    }
    return path;
}
