// Feeds arbitrary server HTML (a group notice, a system message) to the
// sanitiser and checks what the boxes would be given: only allowed tags, well
// formed and balanced within the nesting bound, no handler, no address but a
// web link, nothing that loads a picture or a page, no hiding or overlaying
// style, no title (a tool tip would render its markup).
#include "FuzzSupport.h"
#include "VTUI_ChatBoxHtml.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Fail(const char *what, const QString &near)
{
    std::fprintf(stderr, "SanitiseHtml fuzz: %s near \"%s\"\n", what,
                 near.left(120).toUtf8().constData());
    std::abort();
}

bool IsVoid(const QString &name)
{
    return name == u"br" || name == u"hr";
}

// A style the boxes may be given: allowed properties only, no negative
// length, no text under the size floor, nothing that loads or hides.
void CheckStyle(const QString &style)
{
    static const QSet<QString> properties = {
        QStringLiteral("color"),           QStringLiteral("background-color"),
        QStringLiteral("font-size"),       QStringLiteral("line-height"),
        QStringLiteral("font-weight"),     QStringLiteral("font-style"),
        QStringLiteral("font-family"),     QStringLiteral("text-align"),
        QStringLiteral("text-decoration"), QStringLiteral("vertical-align"),
        QStringLiteral("white-space"),     QStringLiteral("width"),
        QStringLiteral("margin"),          QStringLiteral("margin-top"),
        QStringLiteral("margin-right"),    QStringLiteral("margin-bottom"),
        QStringLiteral("margin-left"),     QStringLiteral("padding"),
        QStringLiteral("padding-top"),     QStringLiteral("padding-right"),
        QStringLiteral("padding-bottom"),  QStringLiteral("padding-left")};
    const QString lower = style.toLower();
    for (const char *word : {"url", "expression", "\\", "transparent", "(", "!important"}) {
        if (lower.contains(QLatin1String(word)))
            Fail("unsafe style", style);
    }
    for (qsizetype i = 0; i + 1 < lower.size(); ++i) {
        if (lower[i] == u'-' && (lower[i + 1].isDigit() || lower[i + 1] == u'.'))
            Fail("negative length in a style", style);
    }
    for (const QString &declaration : lower.split(u';', Qt::SkipEmptyParts)) {
        const QString name = declaration.section(u':', 0, 0).trimmed();
        const QString value = declaration.section(u':', 1).trimmed();
        if (!properties.contains(name))
            Fail("style property not allowed", declaration);
        if (name == u"font-size" || name == u"line-height") {
            bool number = false;
            const double size = QString(value).remove(QStringLiteral("px")).toDouble(&number);
            if (value.endsWith(u"px") && number && size < 12)
                Fail("text under the size floor", declaration);
            const double points = QString(value).remove(QStringLiteral("pt")).toDouble(&number);
            if (value.endsWith(u"pt") && number && points < 9)
                Fail("text under the size floor", declaration);
        }
    }
}

void CheckAttribute(const QString &tag, const QString &name, const QString &escaped)
{
    QString value = escaped;
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (name.startsWith(u"on"))
        Fail("handler attribute", name);
    if (name == u"src" || name == u"background" || name == u"srcset")
        Fail("fetching attribute", name);
    // A tool tip guesses rich text: a title's markup would render there.
    if (name == u"title")
        Fail("title attribute", value);
    if (name == u"href") {
        if (tag != u"a" || !(value.startsWith(u"http://", Qt::CaseInsensitive) ||
                             value.startsWith(u"https://", Qt::CaseInsensitive)))
            Fail("address that is no web link", value);
    }
    if (name == u"style")
        CheckStyle(value);
}

// Reads the sanitiser's canonical markup: <name a="v" ...> and </name>, the
// values escaped, no other '<'.
void CheckOutput(const QString &out)
{
    static const QSet<QString> containers = {
        QStringLiteral("a"),          QStringLiteral("b"),      QStringLiteral("big"),
        QStringLiteral("blockquote"), QStringLiteral("center"), QStringLiteral("code"),
        QStringLiteral("div"),        QStringLiteral("em"),     QStringLiteral("font"),
        QStringLiteral("h1"),         QStringLiteral("h2"),     QStringLiteral("h3"),
        QStringLiteral("h4"),         QStringLiteral("h5"),     QStringLiteral("h6"),
        QStringLiteral("i"),          QStringLiteral("li"),     QStringLiteral("ol"),
        QStringLiteral("p"),          QStringLiteral("pre"),    QStringLiteral("s"),
        QStringLiteral("small"),      QStringLiteral("span"),   QStringLiteral("strike"),
        QStringLiteral("strong"),     QStringLiteral("sub"),    QStringLiteral("sup"),
        QStringLiteral("table"),      QStringLiteral("tbody"),  QStringLiteral("td"),
        QStringLiteral("th"),         QStringLiteral("thead"),  QStringLiteral("tr"),
        QStringLiteral("u"),          QStringLiteral("ul")};
    QStringList open;
    int tables = 0;
    qsizetype i = 0;
    while (i < out.size()) {
        if (out[i] != u'<') {
            if (out[i] == u'>')
                Fail("stray '>'", out.mid(i));
            ++i;
            continue;
        }
        const qsizetype end = out.indexOf(u'>', i);
        if (end < 0)
            Fail("unterminated tag", out.mid(i));
        const QString tag = out.mid(i + 1, end - i - 1);
        const bool closing = tag.startsWith(u'/');
        const qsizetype nameEnd = tag.indexOf(u' ');
        const QString name =
            tag.mid(closing ? 1 : 0, nameEnd < 0 ? -1 : nameEnd - (closing ? 1 : 0));
        if (!containers.contains(name) && !IsVoid(name))
            Fail("tag not allowed", tag);
        if (closing) {
            if (open.isEmpty() || open.last() != name)
                Fail("closing tag out of order", tag);
            tables -= name == u"table";
            open.removeLast();
        } else {
            // Attributes: name="value", the value without a quote or '<'.
            qsizetype at = nameEnd < 0 ? tag.size() : nameEnd;
            while (at < tag.size()) {
                const qsizetype eq = tag.indexOf(QStringLiteral("=\""), at);
                const qsizetype close = eq < 0 ? -1 : tag.indexOf(u'"', eq + 2);
                if (tag[at] != u' ' || eq < 0 || close < 0)
                    Fail("malformed attribute", tag.mid(at));
                const QString value = tag.mid(eq + 2, close - eq - 2);
                if (value.contains(u'<'))
                    Fail("'<' in a value", value);
                CheckAttribute(name, tag.mid(at + 1, eq - at - 1), value);
                at = close + 1;
            }
            if (!IsVoid(name)) {
                open.append(name);
                tables += name == u"table";
                if (open.size() > SanitiseMaxNesting || tables > SanitiseMaxTableNesting)
                    Fail("nesting past the bound", tag);
            }
        }
        i = end + 1;
    }
    if (!open.isEmpty())
        Fail("element left open", open.last());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Quiet();
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString out = SanitiseHtml(html);
    CheckOutput(out);
    // Sanitised markup is a fixed point: nothing new appears on a second pass.
    if (out.size() <= SanitiseMaxChars && SanitiseHtml(out) != out)
        Fail("second pass changed the markup", out);
    return 0;
}
