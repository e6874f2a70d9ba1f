#include "VTUI_ChatBoxStyle.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace
{

// WCAG relative luminance of an opaque colour.
double Luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Opaque(const QString &value)
{
    // A name or a hex value only: the colour parser stops at a NUL, so
    // "red\0..." would pass here and carry anything behind it into the box.
    static const QRegularExpression plain(QStringLiteral("^#?[0-9A-Za-z]{1,32}$"));
    const QString trimmed = value.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return {};
    const QColor colour = QColor::fromString(trimmed);
    return colour.isValid() && colour.alpha() == 255 ? colour : QColor();
}

// A length or number: digits with an optional unit. Negative ones, and any
// value with a minus sign, are refused by the caller.
struct TLength {
    bool Valid = false;
    double Value = 0;
    QString Unit;
};

TLength ReadLength(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6}(?:\\.\\d{1,4})?)\\s*"
                                                           "(px|pt|em|%|)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return {};
    return {true, match.captured(1).toDouble(), match.captured(2).toLower()};
}

bool AtLeastTextSize(const TLength &length)
{
    if (length.Unit == u"pt")
        return length.Value >= StyleMinFontPt;
    if (length.Unit == u"px")
        return length.Value >= StyleMinFontPx;
    if (length.Unit == u"em")
        return length.Value >= 1;
    if (length.Unit == u"%")
        return length.Value >= 100;
    return false;
}

// One to four non-negative lengths (margin, padding).
bool Lengths(const QString &value)
{
    const QStringList parts = value.simplified().split(u' ');
    if (parts.size() > 4)
        return false;
    for (const QString &part : parts)
        if (part != u"auto" && !ReadLength(part).Valid)
            return false;
    return true;
}

bool OneOf(const QString &value, std::initializer_list<const char *> words)
{
    const QString word = value.trimmed().toLower();
    for (const char *w : words)
        if (word == QLatin1String(w))
            return true;
    return false;
}

bool FontFamily(const QString &value)
{
    for (const QChar c : value)
        if (!(c.isLetterOrNumber() || c == u' ' || c == u',' || c == u'"' || c == u'\'' ||
              c == u'-' || c == u'_'))
            return false;
    return true;
}

bool KeepDeclaration(const QString &name, const QString &value)
{
    if (name == u"color")
        return ReadableTextColour(value);
    if (name == u"background-color")
        return ReadableBackground(value);
    if (name == u"font-size")
        return AtLeastTextSize(ReadLength(value)) ||
               OneOf(value, {"medium", "large", "x-large", "xx-large", "larger"});
    if (name == u"line-height") {
        const TLength length = ReadLength(value);
        return length.Valid &&
               (length.Unit.isEmpty() ? length.Value >= 1 : AtLeastTextSize(length));
    }
    if (name == u"font-weight")
        return OneOf(value, {"normal", "bold", "bolder", "600", "700", "800", "900"});
    if (name == u"font-style")
        return OneOf(value, {"normal", "italic", "oblique"});
    if (name == u"font-family")
        return FontFamily(value);
    if (name == u"text-align")
        return OneOf(value, {"left", "right", "center", "justify"});
    if (name == u"text-decoration")
        return OneOf(value, {"none", "underline", "line-through", "overline"});
    if (name == u"vertical-align")
        return OneOf(value, {"baseline", "sub", "super", "middle", "top", "bottom"});
    if (name == u"white-space")
        return OneOf(value, {"normal", "pre", "nowrap", "pre-wrap"});
    if (name.startsWith(u"margin") || name.startsWith(u"padding")) {
        static const QStringList sides = {QString(), QStringLiteral("-top"),
                                          QStringLiteral("-right"), QStringLiteral("-bottom"),
                                          QStringLiteral("-left")};
        const QString side = name.mid(name.startsWith(u"margin") ? 6 : 7);
        return sides.contains(side) && Lengths(value);
    }
    if (name == u"width")
        return ReadLength(value).Valid;
    return false;
}

} // namespace

QString SanitiseStyle(const QString &style)
{
    // A minus anywhere could make a length negative; an escape or a comment
    // could hide a word from the rules below.
    static const QRegularExpression negative(QStringLiteral("-\\s*[\\d.]"));
    if (style.contains(negative))
        return {};
    if (style.contains(u'\\') || style.contains(u"/*"))
        return {};
    QString kept;
    for (const QString &declaration : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (value.contains(u'(') || (value.contains(u'"') && name != u"font-family") ||
            value.contains(QLatin1String("!important"), Qt::CaseInsensitive))
            continue;
        if (KeepDeclaration(name, value))
            kept += name + u':' + value + u';';
    }
    return kept;
}

bool ReadableTextColour(const QString &value)
{
    const QColor colour = Opaque(value);
    // Dark enough on the white box (2.5 to 1: red and the notices' own blue
    // pass, white, pale grey and yellow do not).
    return colour.isValid() && Contrast(Luminance(colour), 1.0) >= 2.5;
}

bool ReadableBackground(const QString &value)
{
    const QColor colour = Opaque(value);
    // Light enough that any text colour kept stays readable on it: 16 to 1
    // against black.
    return colour.isValid() && Contrast(Luminance(colour), 0.0) >= 16;
}

bool ReadableFontSize(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\+[1-7]|[2-7])\\s*$"));
    return pattern.match(value).hasMatch();
}
