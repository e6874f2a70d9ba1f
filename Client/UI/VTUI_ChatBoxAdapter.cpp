#include "VTUI_ChatBoxAdapter.h"

#include "VTUI_ChatBoxHtml.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <optional>
#include <utility>

namespace
{

const QString BubbleBackground = QStringLiteral("#fceaa5");

struct TAttr {
    QString Name;  // lower case
    QString Value; // entities resolved
};

std::vector<TAttr> ParseAttrs(QStringView text)
{
    static const QRegularExpression attr(QStringLiteral(
        "([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>/]+)))?"));
    std::vector<TAttr> attrs;
    auto it = attr.globalMatch(text.toString());
    while (it.hasNext()) {
        const auto m = it.next();
        QString value = m.captured(2);
        if (value.isEmpty())
            value = m.captured(3);
        if (value.isEmpty())
            value = m.captured(4);
        attrs.push_back({m.captured(1).toLower(), UnescapeHtml(value)});
    }
    return attrs;
}

QString AttrOf(const std::vector<TAttr> &attrs, const char *name)
{
    for (const TAttr &a : attrs)
        if (a.Name == QLatin1String(name))
            return a.Value;
    return {};
}

// The four sides of a "padding"/"margin" shorthand, in pixels.
void Sides(const QString &value, int sides[4])
{
    const QStringList parts = value.simplified().split(u' ', Qt::SkipEmptyParts);
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        v[i] = ParsePixels(parts[i]);
    switch (parts.size()) {
    case 1:
        sides[0] = sides[1] = sides[2] = sides[3] = v[0];
        break;
    case 2:
        sides[0] = sides[2] = v[0], sides[1] = sides[3] = v[1];
        break;
    case 3:
        sides[0] = v[0], sides[1] = sides[3] = v[1], sides[2] = v[2];
        break;
    case 4:
        std::copy(v, v + 4, sides);
        break;
    default:
        break;
    }
}

// The style the document understands, and whether a float declaration of
// it floats it (none without one).
struct TMappedStyle {
    QString Style;
    std::optional<bool> Floats;
};

TMappedStyle MapStyleOnce(const QString &style, const QString &background)
{
    TMappedStyle mapped;
    std::optional<bool> &floats = mapped.Floats;
    static const char *sideNames[4] = {"top", "right", "bottom", "left"};
    int margin[4] = {0, 0, 0, 0};
    int padding[4] = {0, 0, 0, 0};
    bool boxed = false;
    QStringList kept;
    QString backgroundColor = background;
    for (const QString &declaration : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (key == QLatin1String("margin") || key == QLatin1String("padding")) {
            Sides(value, key == QLatin1String("margin") ? margin : padding);
            boxed = true;
        } else if (key.startsWith(QLatin1String("margin-")) ||
                   key.startsWith(QLatin1String("padding-"))) {
            for (int i = 0; i < 4; ++i)
                if (key.endsWith(QLatin1String(sideNames[i])))
                    (key.startsWith(u'm') ? margin : padding)[i] = ParsePixels(value);
            boxed = true;
        } else if (key == QLatin1String("line-height") && value.endsWith(QLatin1String("em"))) {
            kept
                << QStringLiteral("line-height:%1%").arg(qRound(value.chopped(2).toDouble() * 100));
        } else if (key == QLatin1String("font-size") && value.endsWith(QLatin1String("em"))) {
            kept << QStringLiteral("font-size:%1px").arg(qRound(value.chopped(2).toDouble() * 16));
        } else if (key == QLatin1String("float")) {
            floats = value.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
        } else if (key == QLatin1String("background") || key == QLatin1String("background-color")) {
            if (QColor::isValidColorName(value))
                backgroundColor = value;
        } else if (key == QLatin1String("color") || key.startsWith(QLatin1String("font-")) ||
                   key == QLatin1String("text-decoration") || key == QLatin1String("text-align") ||
                   key == QLatin1String("line-height") || key == QLatin1String("vertical-align") ||
                   key == QLatin1String("white-space") || key == QLatin1String("text-indent")) {
            kept << key + u':' + value;
        }
        // Everything else (clear, overflow, word-wrap, cursor, width, borders,
        // background pictures) has no meaning in the document.
    }
    if (boxed)
        for (int i = 0; i < 4; ++i)
            kept << QStringLiteral("margin-%1:%2px")
                        .arg(QLatin1String(sideNames[i]))
                        .arg(margin[i] + padding[i]);
    if (!backgroundColor.isEmpty())
        kept << QStringLiteral("background-color:") + backgroundColor;
    mapped.Style = kept.join(u';');
    return mapped;
}

// MapStyle's answers are kept: every message of a transcript repeats the
// same few styles. floats: the style floated (left as it is without a float
// declaration).
QString MapStyle(const QString &style, const QString &background, bool *floats = nullptr)
{
    constexpr qsizetype MostKept = 256;
    thread_local QHash<std::pair<QString, QString>, TMappedStyle> known;
    const std::pair<QString, QString> key{style, background};
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        if (known.size() >= MostKept)
            known.clear();
        it = known.insert(key, MapStyleOnce(style, background));
    }
    if (floats && it->Floats)
        *floats = *it->Floats;
    return it->Style;
}

QString StyleAttr(const QString &style)
{
    return style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(EscapeHtml(style));
}

// The address an inline handler navigates to.
QString HandlerTarget(const QString &handler)
{
    static const QRegularExpression target(QStringLiteral("location\\.href\\s*=\\s*'([^']*)'"));
    const auto m = target.match(handler);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString LocalFileOf(const QString &src)
{
    if (src.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(src).toLocalFile();
    return src;
}

struct TOpen {
    QString Name;       // the element's tag
    QString Close;      // what its closing tag becomes
    QString Background; // the background its children inherit
};

} // namespace

int ParsePixels(const QString &value)
{
    QString text = value.trimmed();
    if (text.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        text.chop(2);
    bool ok = false;
    const int pixels = text.trimmed().toInt(&ok);
    return ok && pixels > 0 ? pixels : 0;
}

QString UnescapeHtml(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString value;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF)
                value = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (name == QLatin1String("amp"))
            value = QStringLiteral("&");
        else if (name == QLatin1String("lt"))
            value = QStringLiteral("<");
        else if (name == QLatin1String("gt"))
            value = QStringLiteral(">");
        else if (name == QLatin1String("quot"))
            value = QStringLiteral("\"");
        else if (name == QLatin1String("apos"))
            value = QStringLiteral("'");
        else if (name == QLatin1String("nbsp"))
            value = QString(QChar(0xA0));
        out += value.isNull() ? m.captured(0) : value;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

TAdaptedChatHtml AdaptChatHtml(const QString &html,
                               const std::function<QString(const QString &address)> &linkToken)
{
    TAdaptedChatHtml result;
    QString &out = result.Html;
    out.reserve(html.size());
    std::vector<TOpen> open;
    const auto inherited = [&] {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (!it->Background.isEmpty())
                return it->Background;
        return QString();
    };
    const auto noteId = [&](const std::vector<TAttr> &attrs) {
        const QString id = AttrOf(attrs, "id");
        if (!id.isEmpty())
            result.Ids << id;
        return id;
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype lt = html.indexOf(u'<', i);
        const qsizetype textEnd = lt < 0 ? html.size() : lt;
        if (textEnd > i) {
            QString text = html.mid(i, textEnd - i);
            // A placeholder must only ever stand for our own pictures.
            text.replace(QChar(ChatImagePlaceholder), QChar(QChar::ReplacementCharacter));
            out += text;
        }
        if (lt < 0)
            break;
        const qsizetype gt = html.indexOf(u'>', lt);
        if (gt < 0) {
            out += EscapeHtml(html.mid(lt)); // a broken tag stays text
            break;
        }
        i = gt + 1;
        QStringView tag = QStringView(html).mid(lt + 1, gt - lt - 1).trimmed();
        const bool closing = tag.startsWith(u'/');
        if (closing)
            tag = tag.mid(1);
        if (tag.endsWith(u'/'))
            tag.chop(1);
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && (tag[nameEnd].isLetterOrNumber()))
            ++nameEnd;
        const QString name = tag.left(nameEnd).toString().toLower();
        if (name.isEmpty())
            continue;
        if (closing) {
            // Close the innermost element of that name, with what it became.
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->Name == name) {
                    const QString close = it->Close;
                    open.erase(std::next(it).base(), open.end());
                    out += close;
                    break;
                }
            continue;
        }
        const std::vector<TAttr> attrs = ParseAttrs(tag.mid(nameEnd));
        const QString cls = AttrOf(attrs, "class");
        const QString style = AttrOf(attrs, "style");
        if (name == QLatin1String("img")) {
            TChatImagePlace image;
            image.File = LocalFileOf(AttrOf(attrs, "src"));
            image.Width = ParsePixels(AttrOf(attrs, "width"));
            image.Height = ParsePixels(AttrOf(attrs, "height"));
            image.Id = noteId(attrs);
            image.Title = AttrOf(attrs, "title");
            const QString target = HandlerTarget(AttrOf(attrs, "ondblclick"));
            if (target.startsWith(QLatin1String("about:OpenImage")))
                image.OpenPath = target.mid(15);
            result.Images.push_back(image);
            out += QChar(ChatImagePlaceholder);
            continue;
        }
        if (name == QLatin1String("br")) {
            // A break that ends a block draws no line in a browser; the
            // document would draw an empty one.
            qsizetype next = i;
            while (next < html.size() && html[next].isSpace())
                ++next;
            if (!QStringView(html).mid(next).startsWith(QLatin1String("</div"),
                                                        Qt::CaseInsensitive))
                out += QLatin1String("<br>");
            continue;
        }
        if (name == QLatin1String("b") && cls.contains(QLatin1String("b"))) {
            // The bubble's rounded edges: lines of one pixel, nothing to show.
            open.push_back({name, QString(), QString()});
            continue;
        }
        if (name == QLatin1String("div")) {
            noteId(attrs);
            const bool bubble = cls.split(u' ').contains(QLatin1String("d1"));
            if (bubble) {
                // The bubble's frame: its blocks carry the colour instead.
                open.push_back({name, QString(), BubbleBackground});
                continue;
            }
            bool floats = false;
            const QString mapped = MapStyle(style, inherited(), &floats);
            if (floats) {
                out += QStringLiteral("<span%1>").arg(StyleAttr(MapStyle(style, QString())));
                open.push_back({name, QStringLiteral("</span>"), QString()});
            } else {
                out += QStringLiteral("<div%1>").arg(StyleAttr(mapped));
                open.push_back({name, QStringLiteral("</div>"), QString()});
            }
            continue;
        }
        if (name == QLatin1String("td")) {
            // A cell runs inline, as a floating block does; its text keeps
            // the cell's font and colour.
            out += QStringLiteral("<span%1>").arg(StyleAttr(MapStyle(style, QString())));
            open.push_back({name, QStringLiteral("</span>"), QString()});
            continue;
        }
        if (name == QLatin1String("span") || name == QLatin1String("a")) {
            const QString id = noteId(attrs);
            const QString target = name == QLatin1String("a")
                                       ? AttrOf(attrs, "href")
                                       : HandlerTarget(AttrOf(attrs, "onclick"));
            QString mapped = StyleAttr(MapStyle(style, QString()));
            if (target.isEmpty()) {
                out += QStringLiteral("<span%1>").arg(mapped);
                open.push_back({name, QStringLiteral("</span>"), QString()});
                continue;
            }
            const QString token = linkToken(target);
            if (!id.isEmpty())
                result.LinkIds.push_back({id, token});
            out += QStringLiteral("<a href=\"%1\"%2>").arg(EscapeHtml(token), mapped);
            open.push_back({name, QStringLiteral("</a>"), QString()});
            continue;
        }
        if (name == QLatin1String("font") || name == QLatin1String("b") ||
            name == QLatin1String("i") || name == QLatin1String("u") ||
            name == QLatin1String("s") || name == QLatin1String("strong") ||
            name == QLatin1String("em") || name == QLatin1String("p")) {
            QString kept;
            const QString color = AttrOf(attrs, "color");
            if (name == QLatin1String("font") && QColor::isValidColorName(color))
                kept += QStringLiteral(" color=\"%1\"").arg(EscapeHtml(color));
            kept += StyleAttr(MapStyle(style, QString()));
            out += QStringLiteral("<%1%2>").arg(name, kept);
            open.push_back({name, QStringLiteral("</%1>").arg(name), QString()});
            continue;
        }
        // Any other element is dropped, its text kept.
        open.push_back({name, QString(), QString()});
    }
    return result;
}
