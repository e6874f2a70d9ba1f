#pragma once
// Unit VTUI_Utils: the font text, the short text form of a font that chat
// messages carry (the "fontstring" node) and the chat options store:
//   "family", size, [Bold|Italic|Underline|Strikeout], [BBGGRR]
// Peers exchange it, so the writer's form never changes.

#include "VTUI_Color.h"

#include <QFont>
#include <QString>

inline constexpr const char *VTUI_UtilsUnit = "VTUI_Utils";

// A font as the font text names it.
struct FontSpec {
    QString Family;
    int Size = 9; // points for native controls, pixels where the skin draws
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    TColor Color = clBlack;

    static FontSpec FromQFont(const QFont &font, TColor color);
    // Size as points: native text widgets.
    QFont ToPointFont() const;
    // Size as pixels: text the skin helpers draw.
    QFont ToPixelFont() const;

    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// The writer (one for the whole program; see FontToString of the core).
QString FontToString(const FontSpec &font, bool withColor);

// Reads a font text by its grammar: the quoted family may hold commas and
// quotes (it runs to the last quote before the size), blanks around the
// commas are optional, the colour part may be missing, a colour is 1 to 8
// hexadecimal digits and a system colour becomes a plain one. A text that
// does not follow the grammar leaves font unchanged and gives false. With
// withColor false the colour part is not read.
bool StringToFont(const QString &text, FontSpec &font, bool withColor);
