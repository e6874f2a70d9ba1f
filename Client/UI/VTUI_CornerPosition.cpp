#include "VTUI_CornerPosition.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

QPoint CornerWindowPosition(const QRect &available, const QSize &size, int rightMargin,
                            int bottomMargin)
{
    return {available.x() + available.width() - rightMargin - size.width(),
            available.y() + available.height() - bottomMargin - size.height()};
}

QPoint CornerWindowPosition(const QSize &size, int rightMargin, int bottomMargin)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen
               ? CornerWindowPosition(screen->availableGeometry(), size, rightMargin, bottomMargin)
               : QPoint();
}

QPoint CornerClearOfKeptOnTop(const QRect &frame, const QRect &available, const QList<QRect> &kept,
                              int margin)
{
    const auto clear = [&](const QRect &place) {
        return available.contains(place) &&
               std::none_of(kept.begin(), kept.end(),
                            [&](const QRect &other) { return other.intersects(place); });
    };
    if (clear(frame))
        return frame.topLeft();
    // Beside or above each window kept on top that it meets, the nearest
    // place that meets none.
    std::vector<QPoint> places;
    for (const QRect &other : kept) {
        if (!other.intersects(frame))
            continue;
        places.emplace_back(other.left() - margin - frame.width(), frame.top());
        places.emplace_back(other.right() + 1 + margin, frame.top());
        places.emplace_back(frame.left(), other.top() - margin - frame.height());
        places.emplace_back(frame.left(), other.bottom() + 1 + margin);
    }
    const QPoint from = frame.topLeft();
    std::stable_sort(places.begin(), places.end(), [&](const QPoint &a, const QPoint &b) {
        return (a - from).manhattanLength() < (b - from).manhattanLength();
    });
    for (const QPoint &place : places)
        if (clear(QRect(place, frame.size())))
            return place;
    return from;
}
