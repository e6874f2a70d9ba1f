#pragma once
// Unit ChatFontColors: the colours the font picker offers and the colour
// text its colour list shows: a colour constant's name ("clBlack") where one
// exists, else "$" and the eight hexadecimal digits of the 0x00BBGGRR value.

#include "VTUI_Color.h"

#include <QString>
#include <array>

namespace ChatFontColors
{

inline constexpr int Count = 42;
// The picker's list in order (#400040 is in it twice).
const std::array<TColor, Count> &Table();

// The colour text of a colour.
QString ColorToString(TColor color);
// Reads a colour text (a name in any letter case, "$" and hexadecimal
// digits, or a decimal number); false and color unchanged otherwise.
bool StringToColor(const QString &text, TColor &color);

} // namespace ChatFontColors
