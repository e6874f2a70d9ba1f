#include "EmotionLayout.h"

namespace EmotionLayout
{

QRect BuiltInBoxRect(int n)
{
    return QRect((n % BoxesPerRow) * BoxSize + 2, (n / BoxesPerRow) * BoxSize + 2, BoxSize,
                 BoxSize);
}

TSlotRects SlotRects(QPoint topLeft, int slot, bool longPage)
{
    const int x = topLeft.x() + SlotPitch * slot + (longPage ? 2 : 9);
    const int top = topLeft.y() + (longPage ? 1 : 7);
    TSlotRects rects;
    rects.Frame = QRect(x - 1, top, 40, 40);
    rects.Picture = QRect(x, top + 1, 38, 38);
    // A long page's hit rectangle ends at the line's 38th row, the other's
    // 38 rows below its top.
    rects.Hit = QRect(x, top + 1, 38, longPage ? 36 : 38);
    return rects;
}

int TEmotionLine::FirstFreeSlot() const
{
    for (int i = 0; i < SlotsPerLine; ++i) {
        if (!Used[size_t(i)])
            return i;
    }
    return -1;
}

bool AppendToPage(std::vector<TEmotionLine> &lines, TEmotionRef picture)
{
    const bool open = lines.empty() || lines.back().FirstFreeSlot() < 0;
    if (open)
        lines.emplace_back();
    TEmotionLine &line = lines.back();
    const int slot = line.FirstFreeSlot();
    line.Slots[size_t(slot)] = picture;
    line.Used[size_t(slot)] = true;
    return open;
}

int SlotAt(const TEmotionLine &line, QPoint topLeft, QPoint point, bool longPage)
{
    for (int i = 0; i < SlotsPerLine; ++i) {
        if (line.Used[size_t(i)] && SlotRects(topLeft, i, longPage).Hit.contains(point))
            return i;
    }
    return -1;
}

} // namespace EmotionLayout
