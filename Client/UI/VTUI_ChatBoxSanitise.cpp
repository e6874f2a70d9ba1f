// The allow-list sanitiser of server-sent HTML (declared in VTUI_ChatBoxHtml.h).
// One linear pass: text runs keep their entities, allowed tags are rebuilt
// from their allowed attributes only, and anything else (unknown tags,
// comments, a stray "<") is escaped so it shows as text.
#include "VTUI_ChatBoxHtml.h"
#include "VTUI_WebLink.h"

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

// Layout and colour attributes; href is handled on its own.
bool AllowedAttribute(const QString &name)
{
    static const QSet<QString> attributes = {
        QStringLiteral("align"),       QStringLiteral("bgcolor"),     QStringLiteral("border"),
        QStringLiteral("cellpadding"), QStringLiteral("cellspacing"), QStringLiteral("color"),
        QStringLiteral("colspan"),     QStringLiteral("face"),        QStringLiteral("height"),
        QStringLiteral("rowspan"),     QStringLiteral("size"),        QStringLiteral("style"),
        QStringLiteral("title"),       QStringLiteral("valign"),      QStringLiteral("width")};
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

// A style may lay out and colour; "url(" would load a file or a page, and
// an escape could hide one.
bool SafeStyle(const QString &style)
{
    return !style.contains(u"url", Qt::CaseInsensitive) && !style.contains(u'\\') &&
           !style.contains(u"expression", Qt::CaseInsensitive);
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

bool KeepAttribute(const QString &tag, const QString &name, const QString &decoded)
{
    if (name == u"href")
        return tag == u"a" && WebHref(decoded);
    if (name == u"style")
        return SafeStyle(decoded);
    return AllowedAttribute(name);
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
        const QString decoded = DecodeValue(value);
        if (KeepAttribute(tag.Name, name, decoded))
            tag.Attributes += QLatin1Char(' ') + name + QStringLiteral("=\"") +
                              EscapeHtml(name == u"href" ? decoded.trimmed() : decoded) +
                              QLatin1Char('"');
    }
}

} // namespace

QString SanitiseHtml(const QString &html)
{
    QString out;
    out.reserve(html.size() + html.size() / 8);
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
            out += (tag.Closing ? QStringLiteral("</") : QStringLiteral("<")) + tag.Name +
                   (tag.Closing ? QString() : tag.Attributes) + QLatin1Char('>');
        else
            out += EscapeHtml(html.mid(i, tag.End - i));
        i = tag.End;
    }
    return out;
}
