// The escaping and the allow-list sanitiser of server-sent HTML (declared in
// VTUI_ChatBoxHtml.h). Plain Qt Core code with the web link rule: the fuzz
// build compiles this file alone.
// One linear pass: text runs keep their entities, allowed tags are rebuilt
// from their allowed attributes only and kept balanced within the nesting
// bound, and anything else (unknown tags, comments, a stray "<") is escaped
// so it shows as text.
#include "VTUI_ChatBoxHtml.h"
#include "VTUI_ChatBoxStyle.h"
#include "VTUI_WebLink.h"

#include <QHash>
#include <QUrl>

namespace
{

// Formatting the rich-text box draws; nothing that loads, runs or embeds.
bool AllowedTag(const QString &name)
{
    static const QSet<QString> tags = {
        QStringLiteral("a"),          QStringLiteral("b"),      QStringLiteral("big"),
        QStringLiteral("blockquote"), QStringLiteral("br"),     QStringLiteral("center"),
        QStringLiteral("code"),       QStringLiteral("div"),    QStringLiteral("em"),
        QStringLiteral("font"),       QStringLiteral("h1"),     QStringLiteral("h2"),
        QStringLiteral("h3"),         QStringLiteral("h4"),     QStringLiteral("h5"),
        QStringLiteral("h6"),         QStringLiteral("hr"),     QStringLiteral("i"),
        QStringLiteral("li"),         QStringLiteral("ol"),     QStringLiteral("p"),
        QStringLiteral("pre"),        QStringLiteral("s"),      QStringLiteral("small"),
        QStringLiteral("span"),       QStringLiteral("strike"), QStringLiteral("strong"),
        QStringLiteral("sub"),        QStringLiteral("sup"),    QStringLiteral("table"),
        QStringLiteral("tbody"),      QStringLiteral("td"),     QStringLiteral("th"),
        QStringLiteral("thead"),      QStringLiteral("tr"),     QStringLiteral("u"),
        QStringLiteral("ul")};
    return tags.contains(name);
}

// Layout and colour attributes; href is handled on its own. No title: a tool
// tip guesses rich text, and a box that shows it would render the markup
// inside (pictures read from local files included).
bool AllowedAttribute(const QString &name)
{
    static const QSet<QString> attributes = {
        QStringLiteral("align"),       QStringLiteral("bgcolor"),     QStringLiteral("border"),
        QStringLiteral("cellpadding"), QStringLiteral("cellspacing"), QStringLiteral("color"),
        QStringLiteral("colspan"),     QStringLiteral("face"),        QStringLiteral("height"),
        QStringLiteral("rowspan"),     QStringLiteral("size"),        QStringLiteral("style"),
        QStringLiteral("valign"),      QStringLiteral("width")};
    return attributes.contains(name);
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// Length of the character reference at text[at] ("&amp;", "&#39;",
// "&#x3a;"), 0 when there is none.
qsizetype EntityLength(const QString &text, qsizetype at)
{
    qsizetype end = at + 1;
    if (end < text.size() && text[end] == u'#')
        ++end;
    const qsizetype start = end;
    while (end < text.size() && end - at < 12 && text[end].isLetterOrNumber())
        ++end;
    return end > start && end < text.size() && text[end] == u';' ? end - at + 1 : 0;
}

// An attribute value as the box reads it: the common references decoded,
// so "javascript&#58;" is seen for what it is.
QString DecodeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype length = value[i] == u'&' ? EntityLength(value, i) : 0;
        if (length == 0) {
            out += value[i];
            continue;
        }
        const QString name = value.mid(i + 1, length - 2);
        char32_t code = 0;
        bool ok = true;
        if (name.startsWith(u"#x", Qt::CaseInsensitive))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt(&ok, 10);
        else if (name == u"amp")
            code = u'&';
        else if (name == u"lt")
            code = u'<';
        else if (name == u"gt")
            code = u'>';
        else if (name == u"quot")
            code = u'"';
        else if (name == u"apos")
            code = u'\'';
        else
            ok = false;
        if (!ok || code == 0 || code > 0x10FFFF) {
            out += value.mid(i, length);
        } else {
            out += QString::fromUcs4(&code, 1);
        }
        i += length - 1;
    }
    return out;
}

// Only a strictly parsed http(s) address with a host is a link.
bool WebHref(const QString &href)
{
    const QString trimmed = href.trimmed();
    return (trimmed.startsWith(u"http://", Qt::CaseInsensitive) ||
            trimmed.startsWith(u"https://", Qt::CaseInsensitive)) &&
           WebLinkUrl(trimmed).isValid();
}

struct TTag {
    // Index just past '>'; -1 when '<' starts no tag, html.size() + 1 when
    // the input ends inside the tag.
    qsizetype End = -1;
    bool Closing = false;
    QString Name;
    QString Attributes; // rebuilt, each with a leading blank
};

void SkipBlanks(const QString &html, qsizetype &at)
{
    while (at < html.size() && html[at].isSpace())
        ++at;
}

// The value an attribute is written with; null when it is dropped.
QString KeptValue(const QString &tag, const QString &name, const QString &decoded)
{
    const auto kept = [&](bool keep) { return keep ? decoded : QString(); };
    if (name == u"href")
        return tag == u"a" && WebHref(decoded) ? decoded.trimmed() : QString();
    if (name == u"style")
        return SanitiseStyle(decoded);
    if (name == u"color")
        return kept(ReadableTextColour(decoded));
    if (name == u"bgcolor")
        return kept(ReadableBackground(decoded));
    if (name == u"size" && tag == u"font")
        return kept(ReadableFontSize(decoded));
    if (name == u"colspan" || name == u"rowspan") {
        // A span of thousands would make as many columns to lay out.
        bool number = false;
        const int span = decoded.trimmed().toInt(&number);
        return kept(number && span >= 1 && span <= 32);
    }
    if (name == u"width" || name == u"height" || name == u"border" || name == u"cellpadding" ||
        name == u"cellspacing")
        return kept(!decoded.contains(u'-'));
    return kept(AllowedAttribute(name));
}

// The tag starting at html[at] == '<', with its allowed attributes rebuilt.
// A tag runs to the first '>' outside a quoted value, never back: the whole
// pass stays linear on any input.
TTag ReadTag(const QString &html, qsizetype at)
{
    TTag tag;
    qsizetype i = at + 1;
    if (i < html.size() && html[i] == u'/') {
        tag.Closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    if (i >= html.size() || !html[i].isLetter())
        return tag;
    while (i < html.size() && IsNameChar(html[i]))
        ++i;
    tag.Name = html.mid(nameStart, i - nameStart).toLower();
    const qsizetype unterminated = html.size() + 1;
    for (;;) {
        SkipBlanks(html, i);
        if (i >= html.size()) {
            tag.End = unterminated;
            return tag;
        }
        if (html[i] == u'>') {
            tag.End = i + 1;
            return tag;
        }
        if (html[i] == u'/') {
            ++i;
            continue;
        }
        const qsizetype attrStart = i;
        while (i < html.size() && !html[i].isSpace() && html[i] != u'=' && html[i] != u'>' &&
               html[i] != u'/')
            ++i;
        const QString name = html.mid(attrStart, i - attrStart).toLower();
        SkipBlanks(html, i);
        QString value;
        if (i < html.size() && html[i] == u'=') {
            ++i;
            SkipBlanks(html, i);
            if (i < html.size() && (html[i] == u'"' || html[i] == u'\'')) {
                const qsizetype close = html.indexOf(html[i], i + 1);
                if (close < 0) {
                    tag.End = unterminated;
                    return tag;
                }
                value = html.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < html.size() && !html[i].isSpace() && html[i] != u'>')
                    ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        if (tag.Closing)
            continue;
        const QString kept = KeptValue(tag.Name, name, DecodeValue(value));
        if (!kept.isEmpty())
            tag.Attributes += QLatin1Char(' ') + name + QStringLiteral("=\"") + EscapeHtml(kept) +
                              QLatin1Char('"');
    }
}

// The elements left open, innermost last. An opening tag past the depth
// bound is dropped (its text stays) and so is its closing tag; a closing tag
// closes whatever was opened inside its element; what is still open at the
// end is closed. Depth is bounded, so each step is bounded: linear.
class TOpenElements
{
public:
    // The markup to write for an allowed tag: the tag, or nothing.
    QString Open(const TTag &tag)
    {
        const bool block = Block(tag.Name);
        if (block && FBlocks >= SanitiseMaxBlocks) {
            if (tag.Name != u"hr")
                FDropped[tag.Name] += 1;
            return {};
        }
        if (tag.Name == u"br" || tag.Name == u"hr") {
            FBlocks += block;
            return Markup(tag);
        }
        const bool table = tag.Name == u"table";
        const bool cell = tag.Name == u"td" || tag.Name == u"th";
        if (FOpen.size() >= SanitiseMaxNesting || (table && !TableFits()) ||
            (cell && FCells >= SanitiseMaxCells) || (TablePart(tag.Name) && FTables == 0)) {
            FDropped[tag.Name] += 1;
            return {};
        }
        FOpen.push_back(tag.Name);
        FTables += table;
        FAllTables += table;
        FCells += cell;
        FBlocks += block;
        return Markup(tag);
    }
    QString Close(const QString &name)
    {
        const auto dropped = FDropped.find(name);
        if (dropped != FDropped.end() && dropped.value() > 0) {
            dropped.value() -= 1;
            return {};
        }
        const qsizetype at = FOpen.lastIndexOf(name);
        return at < 0 ? QString() : CloseDownTo(at);
    }
    QString CloseAll() { return CloseDownTo(0); }

private:
    static QString Markup(const TTag &tag) { return u'<' + tag.Name + tag.Attributes + u'>'; }
    // Each of these starts a block (or a table part) of its own: what the
    // box's layout costs grows with them.
    static bool Block(const QString &name)
    {
        static const QSet<QString> blocks = {
            QStringLiteral("blockquote"), QStringLiteral("center"), QStringLiteral("div"),
            QStringLiteral("h1"),         QStringLiteral("h2"),     QStringLiteral("h3"),
            QStringLiteral("h4"),         QStringLiteral("h5"),     QStringLiteral("h6"),
            QStringLiteral("hr"),         QStringLiteral("li"),     QStringLiteral("ol"),
            QStringLiteral("p"),          QStringLiteral("pre"),    QStringLiteral("table"),
            QStringLiteral("tbody"),      QStringLiteral("td"),     QStringLiteral("th"),
            QStringLiteral("thead"),      QStringLiteral("tr"),     QStringLiteral("ul")};
        return blocks.contains(name);
    }
    // Rows and cells mean something only inside a table.
    static bool TablePart(const QString &name)
    {
        return name == u"tr" || name == u"td" || name == u"th" || name == u"tbody" ||
               name == u"thead";
    }
    bool TableFits() const
    {
        return FTables < SanitiseMaxTableNesting && FAllTables < SanitiseMaxTables;
    }
    QString CloseDownTo(qsizetype at)
    {
        QString out;
        while (FOpen.size() > at) {
            FTables -= FOpen.last() == u"table";
            out += QStringLiteral("</") + FOpen.takeLast() + u'>';
        }
        return out;
    }

    QStringList FOpen;
    int FTables = 0;    // open now
    int FAllTables = 0; // kept so far
    int FCells = 0;
    int FBlocks = 0;
    QHash<QString, int> FDropped;
};

} // namespace

QString EscapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString SanitiseHtml(const QString &whole)
{
    // Past the cap the markup is cut: the box lays out what it is given on
    // the main thread.
    const QString html = whole.left(SanitiseMaxChars);
    QString out;
    out.reserve(html.size() + html.size() / 8);
    TOpenElements open;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'&') {
            const qsizetype length = EntityLength(html, i);
            out += length > 0 ? html.mid(i, length) : QStringLiteral("&amp;");
            i += length > 0 ? length : 1;
            continue;
        }
        if (c == u'>') {
            out += QLatin1String("&gt;");
            ++i;
            continue;
        }
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }
        const TTag tag = ReadTag(html, i);
        if (tag.End < 0) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        if (tag.End > html.size()) {
            // The input ends inside a tag: the rest is text.
            out += EscapeHtml(html.mid(i));
            break;
        }
        if (AllowedTag(tag.Name))
            out += tag.Closing ? open.Close(tag.Name) : open.Open(tag);
        else
            out += EscapeHtml(html.mid(i, tag.End - i));
        i = tag.End;
    }
    return out + open.CloseAll();
}
