#pragma once
// The shipped themes: their Themes.xml entries and the style file each uses.

#include "Palette.h"

#include <QList>
#include <QString>

namespace vtassets
{

struct StyleFile {
    QString fileName; // under Skins\Style
    Palette palette;
};

struct ThemeEntry {
    bool isDefault;
    QString name;
    QString preview;    // under Skins\Preview
    QString style;      // under Skins\Style
    QString color;      // "#" + TColor hex (blue, green, red)
    QString background; // under Skins\Background, empty for a plain colour
    QString repeat;     // "Repeat" tiles the picture
};

// The ground of the tiled theme's picture, which is its theme colour too.
inline const QColor TilesColour(0x2C, 0x6A, 0xA0);

const QList<StyleFile> &StyleFiles();
const QList<ThemeEntry> &ThemeEntries();

// "#BBGGRR" of a colour, the way the skin files store a TColor.
QString TColorText(const QColor &c);

// The whole Themes.xml text (UTF-8).
QByteArray ThemesXml();

} // namespace vtassets
