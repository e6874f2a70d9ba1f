#include "ChatFontColors.h"

#include <QStringView>
#include <optional>

namespace ChatFontColors
{

namespace
{

// The value of a #RRGGBB colour as the toolkit keeps it (red in the low byte).
constexpr TColor Rgb(quint32 rrggbb)
{
    return TColor(((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF));
}

struct TNamedColor {
    const char16_t *Name;
    TColor Color;
};

// The colour constants' names: the sixteen basic ones and the extended ones.
constexpr TNamedColor Names[] = {
    {u"clBlack", Rgb(0x000000)}, {u"clMaroon", Rgb(0x800000)},     {u"clGreen", Rgb(0x008000)},
    {u"clOlive", Rgb(0x808000)}, {u"clNavy", Rgb(0x000080)},       {u"clPurple", Rgb(0x800080)},
    {u"clTeal", Rgb(0x008080)},  {u"clGray", Rgb(0x808080)},       {u"clSilver", Rgb(0xC0C0C0)},
    {u"clRed", Rgb(0xFF0000)},   {u"clLime", Rgb(0x00FF00)},       {u"clYellow", Rgb(0xFFFF00)},
    {u"clBlue", Rgb(0x0000FF)},  {u"clFuchsia", Rgb(0xFF00FF)},    {u"clAqua", Rgb(0x00FFFF)},
    {u"clWhite", Rgb(0xFFFFFF)}, {u"clMoneyGreen", Rgb(0xC0DCC0)}, {u"clSkyBlue", Rgb(0xA6CAF0)},
    {u"clCream", Rgb(0xFFFBF0)}, {u"clMedGray", Rgb(0xA0A0A4)},
};

constexpr std::array<TColor, Count> Colors = {
    Rgb(0x000000), Rgb(0x0080FF), Rgb(0x400040), Rgb(0x408080), Rgb(0x808080), Rgb(0x808040),
    Rgb(0x808000), Rgb(0x400080), Rgb(0x400040), Rgb(0x000040), Rgb(0x000080), Rgb(0x004040),
    Rgb(0x004000), Rgb(0x804000), Rgb(0x400000), Rgb(0x8000FF), Rgb(0x800080), Rgb(0x0000A0),
    Rgb(0x0000FF), Rgb(0x008040), Rgb(0x008000), Rgb(0xFF8000), Rgb(0x800000), Rgb(0xFF0080),
    Rgb(0x800040), Rgb(0x8080FF), Rgb(0x004080), Rgb(0x008080), Rgb(0x00FF00), Rgb(0xFF8040),
    Rgb(0x804040), Rgb(0xFF00FF), Rgb(0x8080C0), Rgb(0x0080C0), Rgb(0x00FFFF), Rgb(0x00FF40),
    Rgb(0x80FF00), Rgb(0xFF0000), Rgb(0xFF80FF), Rgb(0x80FFFF), Rgb(0x80FF80), Rgb(0xFF8080),
};

std::optional<TColor> ParseNumber(QStringView text)
{
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(u'$')) {
        if (text.size() < 2 || text.size() > 9)
            return std::nullopt;
        value = text.mid(1).toLongLong(&ok, 16);
    } else {
        value = text.toLongLong(&ok, 10);
    }
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return TColor(quint32(value));
}

} // namespace

const std::array<TColor, Count> &Table()
{
    return Colors;
}

QString ColorToString(TColor color)
{
    for (const TNamedColor &named : Names) {
        if (named.Color == color)
            return QString::fromUtf16(named.Name);
    }
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString &text, TColor &color)
{
    const QString trimmed = text.trimmed();
    for (const TNamedColor &named : Names) {
        if (trimmed.compare(QString::fromUtf16(named.Name), Qt::CaseInsensitive) == 0) {
            color = named.Color;
            return true;
        }
    }
    const std::optional<TColor> value = ParseNumber(trimmed);
    if (value)
        color = *value;
    return value.has_value();
}

} // namespace ChatFontColors
