#pragma once
// The colour value of the toolkit and of the stored and exchanged texts: a
// 32-bit number with red in the low byte, then green, then blue (so pure red
// is 0x0000FF). A negative value names a system colour by its low byte; there
// are no system colours here, so those resolve through a fixed table.

#include <QColor>
#include <QtGlobal>

using TColor = qint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;

// System colours: 0xFF000000 plus the index.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clGrayText = clSystemColor | 17;

// A plain colour (blue, green, red bytes only): a system colour through the
// table (an unknown index gives black); otherwise the low three bytes.
TColor ColorToRGB(TColor color);

// Drawing forms: opaque, red, green and blue put in their usual order.
QRgb ColorToArgb(TColor color);
inline QColor ColorToQColor(TColor color)
{
    return QColor::fromRgb(ColorToArgb(color));
}
TColor ArgbToColor(QRgb argb); // alpha dropped
