#pragma once
// Rectangles as the toolkit's geometry is written: left, top, right and
// bottom, right and bottom exclusive (width = Right - Left). Built from Qt
// rectangles only through position and size, never QRect(QPoint, QPoint),
// whose corners are inclusive.

#include <QPoint>
#include <QRect>

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    static constexpr TRect FromBounds(int left, int top, int width, int height)
    {
        return {left, top, left + width, top + height};
    }
    static TRect FromQRect(const QRect &r)
    {
        return FromBounds(r.x(), r.y(), r.width(), r.height());
    }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const
    {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    bool Contains(const QPoint &p) const { return Contains(p.x(), p.y()); }
    constexpr TRect Offset(int dx, int dy) const
    {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    // Grows each side by dx and dy (shrinks for negative values).
    constexpr TRect Inflate(int dx, int dy) const
    {
        return {Left - dx, Top - dy, Right + dx, Bottom + dy};
    }

    friend constexpr bool operator==(const TRect &, const TRect &) = default;
};
