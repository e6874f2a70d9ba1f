#pragma once
// The drawing the group, room, recent and visitor lists share: one line of
// text in a 22-pixel box (one line, cut with an ellipsis), the time at the
// row's right and the no-data picture.

#include "VTUI_Color.h"
#include "VTUI_Resource.h"
#include "VTUI_RowPainter.h"

#include <QRect>
#include <QString>

class QPainter;

inline constexpr TColor ListGrey = 0x7F7F7F;

// text from left to right in the box of height 22 at top; detail follows it
// on the same line.
void DrawListLine(QPainter &graphics, const QRect &rect, int left, int top, int right,
                  const QString &text, TColor colour, const QString &detail = {},
                  TColor detailColour = clBlack);
// The width text takes in the lists' font.
int ListTextWidth(QPainter &graphics, const QString &text);
// text in grey at the row's right edge, 36 pixels down.
void DrawListTime(QPainter &graphics, const QRect &rect, const QString &text);
// The picture centred across client, 60 pixels down.
void DrawNoData(QPainter &graphics, const QRect &client, const TBitmapPtr &picture);
// The 40-pixel picture in its large frame at (6, 4) of the row.
TPersonLayout LargePictureLayout();
// A colour from its red, green and blue.
constexpr TColor ListColour(int red, int green, int blue)
{
    return TColor(red) | TColor(green) << 8 | TColor(blue) << 16;
}
