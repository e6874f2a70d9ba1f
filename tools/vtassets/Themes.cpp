#include "Themes.h"

#include <QXmlStreamWriter>

namespace vtassets
{

const QList<StyleFile> &StyleFiles()
{
    static const QList<StyleFile> files = {{QStringLiteral("Default.style"), Palette::Default()},
                                           {QStringLiteral("Forest.style"), Palette::Second()}};
    return files;
}

QString TColorText(const QColor &c)
{
    const unsigned v = unsigned(c.blue()) << 16 | unsigned(c.green()) << 8 | unsigned(c.red());
    return QStringLiteral("#%1").arg(v, 6, 16, QLatin1Char('0')).toUpper();
}

const QList<ThemeEntry> &ThemeEntries()
{
    // The default comes first, so the first listed theme and the default agree.
    static const QList<ThemeEntry> themes = {
        {true, QStringLiteral("默认"), QStringLiteral("Default.png"),
         QStringLiteral("Default.style"), QStringLiteral("#C07100"), QString(), QString()},
        {false, QStringLiteral("方格"), QStringLiteral("Tiles.png"),
         QStringLiteral("Default.style"), TColorText(TilesColour), QStringLiteral("Tiles.png"),
         QStringLiteral("Repeat")},
        {false, QStringLiteral("远山"), QStringLiteral("Hills.png"), QStringLiteral("Forest.style"),
         TColorText(QColor(0x4F, 0x8F, 0x6A)), QStringLiteral("Hills.png"), QString()},
    };
    return themes;
}

QByteArray ThemesXml()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Themes"));
    for (const ThemeEntry &t : ThemeEntries()) {
        xml.writeStartElement(QStringLiteral("Item"));
        xml.writeAttribute(QStringLiteral("IsDefault"),
                           t.isDefault ? QStringLiteral("True") : QStringLiteral("False"));
        xml.writeTextElement(QStringLiteral("ThemeName"), t.name);
        xml.writeTextElement(QStringLiteral("PreviewImage"), t.preview);
        xml.writeTextElement(QStringLiteral("Style"), t.style);
        xml.writeTextElement(QStringLiteral("Color"), t.color);
        xml.writeTextElement(QStringLiteral("Background_Image"), t.background);
        xml.writeTextElement(QStringLiteral("Background_Repeat"), t.repeat);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace vtassets
