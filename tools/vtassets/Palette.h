#pragma once
// The one palette every generated picture is drawn from. The package uses the
// default palette; each style file has its own accent.

#include <QColor>

namespace vtassets
{

struct Palette {
    QColor accent;      // the theme colour
    QColor accentDark;  // pressed states, outlines
    QColor accentLight; // hover fills
    QColor face;        // button faces
    QColor border;      // control outlines
    QColor text;        // glyphs on light faces
    QColor disabled;    // greyed faces

    static Palette Default(); // blue, the first theme's colour
    static Palette Second();  // green, the second style file
};

inline Palette Palette::Default()
{
    return {QColor(0x00, 0x71, 0xC0), QColor(0x00, 0x4E, 0x8A), QColor(0xCC, 0xE4, 0xF7),
            QColor(0xF7, 0xF9, 0xFC), QColor(0x9A, 0xB3, 0xC9), QColor(0x33, 0x33, 0x33),
            QColor(0xDD, 0xDD, 0xDD)};
}

inline Palette Palette::Second()
{
    return {QColor(0x2E, 0x8B, 0x57), QColor(0x1D, 0x5E, 0x3A), QColor(0xD3, 0xEE, 0xDE),
            QColor(0xF8, 0xFB, 0xF8), QColor(0x98, 0xBE, 0xA7), QColor(0x2B, 0x2B, 0x2B),
            QColor(0xDD, 0xDD, 0xDD)};
}

// Status colours shared by tray icons, status marks and the gallery.
inline QColor StatusColor(const QString &status)
{
    if (status == u"Online" || status == u"Mobile")
        return QColor(0x3C, 0xB3, 0x4A);
    if (status == u"Leave")
        return QColor(0xF2, 0xA9, 0x00);
    if (status == u"Busy")
        return QColor(0xD9, 0x3A, 0x2B);
    if (status == u"Quiet")
        return QColor(0x8E, 0x44, 0xAD);
    return QColor(0x9E, 0x9E, 0x9E); // Hide, Offline
}

} // namespace vtassets
