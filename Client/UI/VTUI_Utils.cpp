#include "VTUI_Utils.h"

#include "VTUI_Services.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

constexpr int MaxFontSize = 4096;

} // namespace

FontSpec FontSpec::FromQFont(const QFont &font, TColor color)
{
    FontSpec fontSpec;
    fontSpec.Family = font.family();
    fontSpec.Size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
    fontSpec.Bold = font.bold();
    fontSpec.Italic = font.italic();
    fontSpec.Underline = font.underline();
    fontSpec.Strikeout = font.strikeOut();
    fontSpec.Color = color;
    return fontSpec;
}

static QFont StyledFont(const FontSpec &fontSpec)
{
    // One family, commas and all (the family text of QFont's constructor is a
    // list).
    QFont font;
    font.setFamilies({fontSpec.Family});
    font.setBold(fontSpec.Bold);
    font.setItalic(fontSpec.Italic);
    font.setUnderline(fontSpec.Underline);
    font.setStrikeOut(fontSpec.Strikeout);
    return font;
}

QFont FontSpec::ToPointFont() const
{
    QFont font = StyledFont(*this);
    if (Size > 0)
        font.setPointSize(Size);
    return font;
}

QFont FontSpec::ToPixelFont() const
{
    QFont font = StyledFont(*this);
    if (Size > 0)
        font.setPixelSize(Size);
    return font;
}

QString FontToString(const FontSpec &font, bool withColor)
{
    QFont qfont = StyledFont(font);
    qfont.setPointSize(std::max(font.Size, 1));
    return FontToString(qfont, withColor, static_cast<quint32>(font.Color));
}

bool StringToFont(const QString &text, FontSpec &font, bool withColor)
{
    // The family is greedy: it ends at the last quote that still leaves a
    // size, a style part and an optional colour part behind it.
    static const QRegularExpression grammar(
        QString::fromLatin1(
            R"re(^\s*"(.*)"\s*,\s*(\d{1,4})\s*,\s*\[([^\]]*)\]\s*(?:,\s*\[([^\]]*)\]\s*)?$)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));

    const QRegularExpressionMatch match = grammar.match(text);
    if (!match.hasMatch())
        return false;
    FontSpec read = font;
    read.Family = match.captured(1);
    read.Size = match.captured(2).toInt();
    if (read.Size > MaxFontSize)
        return false;
    const QStringList words = match.captured(3).split(u'|', Qt::SkipEmptyParts);
    const auto has = [&](QStringView word) {
        return std::any_of(words.cbegin(), words.cend(),
                           [&](const QString &w) { return QStringView(w).trimmed() == word; });
    };
    read.Bold = has(u"Bold");
    read.Italic = has(u"Italic");
    read.Underline = has(u"Underline");
    read.Strikeout = has(u"Strikeout");
    if (withColor && match.hasCaptured(4)) {
        const QString digits = match.captured(4).trimmed();
        if (!hex.match(digits).hasMatch())
            return false;
        read.Color = ColorToRGB(static_cast<TColor>(digits.toUInt(nullptr, 16)));
    }
    font = read;
    return true;
}
