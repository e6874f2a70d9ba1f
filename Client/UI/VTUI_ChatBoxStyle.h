#pragma once
// What server HTML may say about looks (VTUI_ChatBoxSanitise.cpp uses it):
// a list of allowed style properties, lengths that are never negative, a
// floor on text sizes and line heights, and a floor on contrast, since the
// boxes are white with dark text: a text colour must be dark enough to read
// on white, a background light enough to read dark text on. Text cannot be
// hidden, shrunk away or drawn over the window's own lines.

#include <QString>

// Text sizes under these are refused (the box's own size stays).
inline constexpr double StyleMinFontPt = 9;
inline constexpr double StyleMinFontPx = 12;

// The declarations of a style that are kept, rebuilt as "name:value;...";
// empty when none is.
QString SanitiseStyle(const QString &style);
// A colour attribute ("color" of a font, "bgcolor" of a table or cell).
bool ReadableTextColour(const QString &value);
bool ReadableBackground(const QString &value);
// The "size" attribute of a font: 2 to 7, or a step up.
bool ReadableFontSize(const QString &value);
