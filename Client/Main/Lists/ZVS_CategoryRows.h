#pragma once
// What the grouped lists (web applications, to-do items) share: their
// category rows and the 12-pixel text lines of their item rows.

#include "VTUI_Color.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class TZVS_Base;
class TZone;

// A click on a row of a grouped list: a category row (of categoryKind) opens
// or closes, and its rows lose their selection; any other row is selected.
// True for the other rows.
bool ClickGroupedRow(TZone &zone, int categoryKind);
// A category row: the expand mark at (markLeft, top + 4), then the name and
// "(<rows>)" from textLeft.
void DrawCategoryRow(QPainter &graphics, const TZVS_Base &view, const TZone &category,
                     const QRect &rect, int markLeft, int textLeft);
// One line of text in the 12-pixel list font, elided to box.
void DrawPixelLine(QPainter &graphics, const QRect &box, const QString &text, TColor colour,
                   int flags = Qt::AlignLeft | Qt::AlignVCenter, bool underline = false);
// The 12-pixel list font.
QFont PixelFont(TColor colour, bool underline = false);
