#pragma once
// Unit EmotionLayout: where the emotion picker puts its pictures, as pure
// functions: the boxes of the built-in page and the slots of the lines of a
// custom page, and how a page's pictures fill its lines.

#include <QPoint>
#include <QRect>
#include <array>
#include <vector>

namespace EmotionLayout
{

inline constexpr int PickerWidth = 398;
inline constexpr int PickerHeight = 212;
inline constexpr int BoxCount = 79;
inline constexpr int BoxSize = 30;
inline constexpr int BoxesPerRow = 13;
inline constexpr int SlotsPerLine = 9;
inline constexpr int LineHeight = 42;
inline constexpr int SlotPitch = 42;
inline constexpr int ShortPageLines = 4;

// Built-in box n (0 to 78) on its page.
QRect BuiltInBoxRect(int n);

// A page of more than four lines is drawn tighter.
inline bool IsLongPage(int lineCount)
{
    return lineCount > ShortPageLines;
}

struct TSlotRects {
    QRect Frame;   // the outline (drawn one pixel wider and higher)
    QRect Picture; // the thumbnail
    QRect Hit;     // what a click may land on
};
// Slot (0 to 8) of a line whose drawing rectangle starts at topLeft.
TSlotRects SlotRects(QPoint topLeft, int slot, bool longPage);

// A picture of a page: its group and its place in that group.
struct TEmotionRef {
    int Group = -1;
    int Image = -1;
};

// One line of a custom page: nine slots.
struct TEmotionLine {
    std::array<TEmotionRef, SlotsPerLine> Slots;
    std::array<bool, SlotsPerLine> Used{};
    // The first slot not in use, -1 when all are.
    int FirstFreeSlot() const;
};

// Puts picture after the page's pictures, opening a line when the last one
// is full (a second group of the page's name goes on after the first);
// true when a line was opened.
bool AppendToPage(std::vector<TEmotionLine> &lines, TEmotionRef picture);

// The first used slot of line whose hit rectangle holds point, -1 for none.
int SlotAt(const TEmotionLine &line, QPoint topLeft, QPoint point, bool longPage);

} // namespace EmotionLayout
