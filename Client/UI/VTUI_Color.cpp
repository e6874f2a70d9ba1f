#include "VTUI_Color.h"

#include <array>

namespace
{

// The usual desktop values of the 31 system colours, as TColor.
constexpr std::array<TColor, 31> SystemColors = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 background
    0xD1B499, // 2 active caption
    0xDBCDBF, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xFCF7F4, // 11 inactive border
    0xABABAB, // 12 application workspace
    0xD77800, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x000000, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3-D dark shadow
    0xE3E3E3, // 22 3-D light
    0x000000, // 23 tool-tip text
    0xE1FFFF, // 24 tool-tip background
    0xF0F0F0, // 25 (unused)
    0xCC6600, // 26 hot light
    0xEAD1B9, // 27 active caption gradient
    0xF2E4D7, // 28 inactive caption gradient
    0xFF9933, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

} // namespace

TColor ColorToRGB(TColor color)
{
    if (color < 0) {
        const int index = color & 0xFF;
        return index < static_cast<int>(SystemColors.size()) ? SystemColors[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

QRgb ColorToArgb(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor ArgbToColor(QRgb argb)
{
    return qRed(argb) | (qGreen(argb) << 8) | (qBlue(argb) << 16);
}
