#include "VTUI_RichEditHtml.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"

#include <QMimeData>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_RichEditUnit, method};
}

const QString CRLF = QStringLiteral("\r\n");

// ---- Entities.

struct TEntity {
    const char *Name;
    char32_t Code;
};

// The HTML 4 named entities and &apos;, sorted by name as strcmp orders.
constexpr TEntity Entities[] = {
    {"AElig", 198},    {"Aacute", 193},  {"Acirc", 194},   {"Agrave", 192},  {"Alpha", 913},
    {"Aring", 197},    {"Atilde", 195},  {"Auml", 196},    {"Beta", 914},    {"Ccedil", 199},
    {"Chi", 935},      {"Dagger", 8225}, {"Delta", 916},   {"ETH", 208},     {"Eacute", 201},
    {"Ecirc", 202},    {"Egrave", 200},  {"Epsilon", 917}, {"Eta", 919},     {"Euml", 203},
    {"Gamma", 915},    {"Iacute", 205},  {"Icirc", 206},   {"Igrave", 204},  {"Iota", 921},
    {"Iuml", 207},     {"Kappa", 922},   {"Lambda", 923},  {"Mu", 924},      {"Ntilde", 209},
    {"Nu", 925},       {"OElig", 338},   {"Oacute", 211},  {"Ocirc", 212},   {"Ograve", 210},
    {"Omega", 937},    {"Omicron", 927}, {"Oslash", 216},  {"Otilde", 213},  {"Ouml", 214},
    {"Phi", 934},      {"Pi", 928},      {"Prime", 8243},  {"Psi", 936},     {"Rho", 929},
    {"Scaron", 352},   {"Sigma", 931},   {"THORN", 222},   {"Tau", 932},     {"Theta", 920},
    {"Uacute", 218},   {"Ucirc", 219},   {"Ugrave", 217},  {"Upsilon", 933}, {"Uuml", 220},
    {"Xi", 926},       {"Yacute", 221},  {"Yuml", 376},    {"Zeta", 918},    {"aacute", 225},
    {"acirc", 226},    {"acute", 180},   {"aelig", 230},   {"agrave", 224},  {"alefsym", 8501},
    {"alpha", 945},    {"amp", 38},      {"and", 8743},    {"ang", 8736},    {"apos", 39},
    {"aring", 229},    {"asymp", 8776},  {"atilde", 227},  {"auml", 228},    {"bdquo", 8222},
    {"beta", 946},     {"brvbar", 166},  {"bull", 8226},   {"cap", 8745},    {"ccedil", 231},
    {"cedil", 184},    {"cent", 162},    {"chi", 967},     {"circ", 710},    {"clubs", 9827},
    {"cong", 8773},    {"copy", 169},    {"crarr", 8629},  {"cup", 8746},    {"curren", 164},
    {"dArr", 8659},    {"dagger", 8224}, {"darr", 8595},   {"deg", 176},     {"delta", 948},
    {"diams", 9830},   {"divide", 247},  {"eacute", 233},  {"ecirc", 234},   {"egrave", 232},
    {"empty", 8709},   {"emsp", 8195},   {"ensp", 8194},   {"epsilon", 949}, {"equiv", 8801},
    {"eta", 951},      {"eth", 240},     {"euml", 235},    {"euro", 8364},   {"exist", 8707},
    {"fnof", 402},     {"forall", 8704}, {"frac12", 189},  {"frac14", 188},  {"frac34", 190},
    {"frasl", 8260},   {"gamma", 947},   {"ge", 8805},     {"gt", 62},       {"hArr", 8660},
    {"harr", 8596},    {"hearts", 9829}, {"hellip", 8230}, {"iacute", 237},  {"icirc", 238},
    {"iexcl", 161},    {"igrave", 236},  {"image", 8465},  {"infin", 8734},  {"int", 8747},
    {"iota", 953},     {"iquest", 191},  {"isin", 8712},   {"iuml", 239},    {"kappa", 954},
    {"lArr", 8656},    {"lambda", 955},  {"lang", 9001},   {"laquo", 171},   {"larr", 8592},
    {"lceil", 8968},   {"ldquo", 8220},  {"le", 8804},     {"lfloor", 8970}, {"lowast", 8727},
    {"loz", 9674},     {"lrm", 8206},    {"lsaquo", 8249}, {"lsquo", 8216},  {"lt", 60},
    {"macr", 175},     {"mdash", 8212},  {"micro", 181},   {"middot", 183},  {"minus", 8722},
    {"mu", 956},       {"nabla", 8711},  {"nbsp", 160},    {"ndash", 8211},  {"ne", 8800},
    {"ni", 8715},      {"not", 172},     {"notin", 8713},  {"nsub", 8836},   {"ntilde", 241},
    {"nu", 957},       {"oacute", 243},  {"ocirc", 244},   {"oelig", 339},   {"ograve", 242},
    {"oline", 8254},   {"omega", 969},   {"omicron", 959}, {"oplus", 8853},  {"or", 8744},
    {"ordf", 170},     {"ordm", 186},    {"oslash", 248},  {"otilde", 245},  {"otimes", 8855},
    {"ouml", 246},     {"para", 182},    {"part", 8706},   {"permil", 8240}, {"perp", 8869},
    {"phi", 966},      {"pi", 960},      {"piv", 982},     {"plusmn", 177},  {"pound", 163},
    {"prime", 8242},   {"prod", 8719},   {"prop", 8733},   {"psi", 968},     {"quot", 34},
    {"rArr", 8658},    {"radic", 8730},  {"rang", 9002},   {"raquo", 187},   {"rarr", 8594},
    {"rceil", 8969},   {"rdquo", 8221},  {"real", 8476},   {"reg", 174},     {"rfloor", 8971},
    {"rho", 961},      {"rlm", 8207},    {"rsaquo", 8250}, {"rsquo", 8217},  {"sbquo", 8218},
    {"scaron", 353},   {"sdot", 8901},   {"sect", 167},    {"shy", 173},     {"sigma", 963},
    {"sigmaf", 962},   {"sim", 8764},    {"spades", 9824}, {"sub", 8834},    {"sube", 8838},
    {"sum", 8721},     {"sup", 8835},    {"sup1", 185},    {"sup2", 178},    {"sup3", 179},
    {"supe", 8839},    {"szlig", 223},   {"tau", 964},     {"there4", 8756}, {"theta", 952},
    {"thetasym", 977}, {"thinsp", 8201}, {"thorn", 254},   {"tilde", 732},   {"times", 215},
    {"trade", 8482},   {"uArr", 8657},   {"uacute", 250},  {"uarr", 8593},   {"ucirc", 251},
    {"ugrave", 249},   {"uml", 168},     {"upsih", 978},   {"upsilon", 965}, {"uuml", 252},
    {"weierp", 8472},  {"xi", 958},      {"yacute", 253},  {"yen", 165},     {"yuml", 255},
    {"zeta", 950},     {"zwj", 8205},    {"zwnj", 8204},
};

constexpr qsizetype MaxEntityName = 8; // "thetasym"

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The character an entity at text[at] ('&') stands for, and its length;
// false when it is none (then the '&' is a character of the text).
bool DecodeEntity(QStringView text, qsizetype at, char32_t &code, qsizetype &length)
{
    // The longest is "#x10FFFF"; looking no further keeps a text of many
    // '&' linear.
    const qsizetype near = text.mid(at + 1, MaxEntityName + 2).indexOf(u';');
    if (near <= 0)
        return false;
    const qsizetype semi = at + 1 + near;
    const QStringView body = text.mid(at + 1, semi - at - 1);
    length = semi - at + 1;
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        bool ok = false;
        const uint value = digits.toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return false;
        const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        code = valid ? char32_t(value) : char32_t(0xFFFD);
        return true;
    }
    if (body.size() > MaxEntityName)
        return false;
    char name[MaxEntityName + 1] = {};
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
        name[i] = char(c.unicode());
    }
    const auto *end = std::end(Entities);
    const auto *found =
        std::lower_bound(std::begin(Entities), end, name, [](const TEntity &e, const char *n) {
            return std::strcmp(e.Name, n) < 0;
        });
    if (found == end || std::strcmp(found->Name, name) != 0)
        return false;
    code = found->Code;
    return true;
}

QString DecodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = 0;
        qsizetype length = 0;
        if (text[i] == u'&' && DecodeEntity(text, i, code, length)) {
            out += QString::fromUcs4(&code, 1);
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// ---- The fragment.

// A text run between tags: a line break with the blanks around it is a
// blank between two words and nothing at the run's edges, as source
// formatting (line wrapping, indenting) would show in a browser.
QString RunText(QStringView run)
{
    QString out;
    out.reserve(run.size());
    for (qsizetype i = 0; i < run.size();) {
        if (!IsLineBreak(run[i])) {
            out += run[i++];
            continue;
        }
        while (!out.isEmpty() && IsBlank(out.back()))
            out.chop(1);
        while (i < run.size() && IsBlank(run[i]))
            ++i;
        if (!out.isEmpty() && i < run.size())
            out += u' ';
    }
    return out;
}

// Name of the tag at html[at] ('<'), lower-cased; closing set for "</".
QString TagName(QStringView html, qsizetype at, bool &closing)
{
    qsizetype i = at + 1;
    closing = i < html.size() && html[i] == u'/';
    if (closing)
        ++i;
    const qsizetype start = i;
    while (i < html.size() && (html[i].isLetterOrNumber() || html[i] == u'-' || html[i] == u':'))
        ++i;
    return html.mid(start, i - start).toString().toLower();
}

// Where a tag opened at html[at] ends ('>'), honouring quoted attribute
// values; -1 when it never ends. A quote without its closing quote ends at
// the first '>' instead. noClose[q] remembers from where on no quote q
// closes, so hostile input cannot make the scans quadratic.
qsizetype TagEnd(QStringView html, qsizetype at, qsizetype noClose[2])
{
    for (qsizetype i = at + 1; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'>')
            return i;
        if ((c == u'"' || c == u'\'') && html[i - 1] == u'=') {
            const int q = c == u'"' ? 0 : 1;
            const qsizetype close = i >= noClose[q] ? -1 : html.indexOf(c, i + 1);
            if (close < 0) {
                noClose[q] = std::min(noClose[q], i);
                return html.indexOf(u'>', at + 1);
            }
            i = close;
        }
    }
    return -1;
}

// The value of attribute `name` in the tag text (from '<' to '>').
QString AttributeValue(QStringView tag, QStringView name)
{
    qsizetype i = 1;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != u'>' && tag[i] != u'/')
        ++i; // the tag's name
    while (i < tag.size()) {
        while (i < tag.size() && (IsBlank(tag[i]) || tag[i] == u'/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != u'=' && tag[i] != u'>' &&
               tag[i] != u'/')
            ++i;
        const QStringView attr = tag.mid(nameStart, i - nameStart);
        if (attr.isEmpty())
            return {};
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        QStringView value;
        if (i < tag.size() && tag[i] == u'=') {
            ++i;
            while (i < tag.size() && IsBlank(tag[i]))
                ++i;
            if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i];
                qsizetype close = tag.indexOf(quote, i + 1);
                if (close < 0)
                    close = tag.size() - 1;
                value = tag.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype start = i;
                while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != u'>')
                    ++i;
                value = tag.mid(start, i - start);
            }
        }
        if (attr.compare(name, Qt::CaseInsensitive) == 0)
            return DecodeEntities(value);
    }
    return {};
}

bool IsBlockEnd(const QString &name)
{
    static const char *const blocks[] = {"p",  "div", "li", "h1",  "h2",         "h3", "h4",
                                         "h5", "h6",  "tr", "pre", "blockquote", "dt", "dd"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char *b) { return name == QLatin1String(b); });
}

bool SkipsContent(const QString &name)
{
    return name == u"style" || name == u"script" || name == u"title";
}

qsizetype FindCaseless(const QString &text, QLatin1StringView what, qsizetype from = 0)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

bool StartsWithCaseless(const QByteArray &data, const char *prefix)
{
    const qsizetype n = qsizetype(std::strlen(prefix));
    return data.size() >= n && qstrnicmp(data.constData(), prefix, n) == 0;
}

// The content of <body ...> up to </body> (or the end); null without one.
QString BodyContent(const QString &text)
{
    for (qsizetype at = FindCaseless(text, QLatin1StringView("<body")); at >= 0;
         at = FindCaseless(text, QLatin1StringView("<body"), at + 1)) {
        const qsizetype after = at + 5;
        if (after < text.size() && !IsBlank(text[after]) && text[after] != u'>')
            continue; // <bodyx>
        const qsizetype open = text.indexOf(u'>', after);
        if (open < 0)
            return {};
        const qsizetype close = FindCaseless(text, QLatin1StringView("</body"), open + 1);
        const QString body = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        return body.isNull() ? QStringLiteral("") : body;
    }
    return {};
}

} // namespace

void THTMLClipBoardFormat::Init()
{
    UIGuarded(Site("THTMLClipBoardFormat.Init"), [&] {
        Version.clear();
        StartHTML = EndHTML = StartFragment = EndFragment = -1;
        HTML.clear();
        Fragment.clear();
        RawFragment.clear();
        SourceURL.clear();
        Items.clear();
    });
}

QByteArray THTMLClipBoardFormat::GetClipBoardData(const QMimeData &data)
{
    return UIGuarded(Site("THTMLClipBoardFormat.GetClipBoardData"),
                     [&] { return data.data(QString::fromLatin1(HTMLClipboardFormat)); });
}

bool THTMLClipBoardFormat::Parse(const QMimeData &data)
{
    return UIGuarded(Site("THTMLClipBoardFormat.Parse"), [&] {
        Init();
        return ParseData(GetClipBoardData(data));
    });
}

bool THTMLClipBoardFormat::ParseData(const QByteArray &input)
{
    Init();
    return UIGuarded(Site("THTMLClipBoardFormat.ParseData"), [&] {
        if (input.size() > MaxDataSize)
            throw Exception(QStringLiteral("Clipboard HTML of %1 bytes is larger than %2 bytes")
                                .arg(input.size())
                                .arg(MaxDataSize));
        QString text;
        bool haveOffsets = false;
        if (StartsWithCaseless(input, "Version:")) {
            // The Windows form: UTF-8 up to the first zero byte.
            const qsizetype zero = input.indexOf('\0');
            const QByteArray data = zero < 0 ? input : input.left(zero);
            bool haveStart = false;
            qsizetype pos = 0;
            for (int lines = 0; pos < data.size() && lines < 64; ++lines) {
                if (data[pos] == '<' || (StartHTML >= 0 && pos >= StartHTML))
                    break;
                qsizetype end = pos;
                while (end < data.size() && data[end] != '\r' && data[end] != '\n')
                    ++end;
                const QByteArray line = data.mid(pos, end - pos);
                pos = end;
                if (pos < data.size() && data[pos] == '\r')
                    ++pos;
                if (pos < data.size() && data[pos] == '\n')
                    ++pos;
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    break;
                const QByteArray key = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                int *number = key == "starthtml"       ? &StartHTML
                              : key == "endhtml"       ? &EndHTML
                              : key == "startfragment" ? &StartFragment
                              : key == "endfragment"   ? &EndFragment
                                                       : nullptr;
                if (number) {
                    bool ok = false;
                    *number = value.toInt(&ok);
                    if (!ok)
                        throw Exception(QStringLiteral("Clipboard HTML header \"%1\" is no number")
                                            .arg(QString::fromLatin1(line.left(80))));
                    haveStart |= number == &StartHTML;
                } else if (key == "version") {
                    Version = QString::fromUtf8(value);
                } else if (key == "sourceurl") {
                    SourceURL = QString::fromUtf8(value);
                }
            }
            if (!haveStart)
                throw Exception(QStringLiteral("Clipboard HTML without a StartHTML header"));
            if (StartHTML >= 0 && StartHTML <= data.size())
                HTML = QString::fromUtf8(data.mid(StartHTML));
            haveOffsets =
                StartFragment >= 0 && StartFragment <= EndFragment && EndFragment <= data.size();
            if (haveOffsets)
                RawFragment =
                    QString::fromUtf8(data.mid(StartFragment, EndFragment - StartFragment));
            text = QString::fromUtf8(data.mid(pos));
        } else {
            // Bare HTML: UTF-16 with its BOM, or 8-bit as its meta charset says.
            const bool wide = input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF");
            const qsizetype zero = wide ? -1 : input.indexOf('\0');
            const QByteArray data = zero < 0 ? input : input.left(zero);
            QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
            text = decoder.isValid() ? QString(decoder(data)) : QString::fromUtf8(data);
            HTML = text;
        }
        qsizetype start = FindCaseless(text, QLatin1StringView("<!--StartFragment-->"));
        qsizetype startLength = 20;
        if (start < 0) {
            start = FindCaseless(text, QLatin1StringView("<!--StartFragment -->"));
            startLength = 21;
        }
        if (start >= 0) {
            const qsizetype from = start + startLength;
            const qsizetype end = FindCaseless(text, QLatin1StringView("<!--EndFragment-->"), from);
            RawFragment = text.mid(from, end < 0 ? -1 : end - from);
        } else if (!haveOffsets) {
            const QString body = BodyContent(text);
            RawFragment = body.isNull() ? text : body;
        }
        Fragment = RawFragment.trimmed();
        ParseHTMLContentList(Fragment);
        return true;
    });
}

void THTMLClipBoardFormat::ParseHTMLContentList(const QString &html)
{
    UIGuarded(Site("THTMLClipBoardFormat.ParseHTMLContentList"), [&] {
        const auto addText = [&](QStringView run, bool dropBlank) {
            const QString text = RunText(run);
            if (!text.isEmpty() && !(dropBlank && text.trimmed().isEmpty()))
                Items.push_back({THTMLContentKind::Text, text});
        };
        if (!html.contains(u'<')) {
            Items.push_back({THTMLContentKind::Text, RunText(html)});
            return;
        }
        qsizetype noClose[2] = {html.size(), html.size()};
        qsizetype textStart = 0; // the text run not yet taken
        qsizetype scan = 0;
        while (true) {
            const qsizetype a = html.indexOf(u'<', scan);
            if (a < 0) {
                addText(QStringView(html).mid(textStart), true);
                return;
            }
            const QChar next = a + 1 < html.size() ? html[a + 1] : QChar();
            if (!(next.isLetter() || next == u'/' || next == u'!' || next == u'?')) {
                scan = a + 1; // a '<' of the text
                continue;
            }
            addText(QStringView(html).mid(textStart, a - textStart), false);
            if (QStringView(html).mid(a).startsWith(u"<!--")) {
                const qsizetype end = html.indexOf(QLatin1StringView("-->"), a + 4);
                if (end < 0)
                    return;
                textStart = scan = end + 3;
                continue;
            }
            const qsizetype b = TagEnd(html, a, noClose);
            if (b < 0)
                return; // an unfinished tag at the end shows nothing
            bool closing = false;
            const QString name = TagName(html, a, closing);
            textStart = scan = b + 1;
            if (name == u"br" || (closing && IsBlockEnd(name))) {
                Items.push_back({THTMLContentKind::Text, CRLF});
            } else if (name == u"img" && !closing) {
                const QString src = AttributeValue(QStringView(html).mid(a, b - a + 1), u"src");
                if (!src.isEmpty())
                    Items.push_back({THTMLContentKind::Picture, src});
            } else if (!closing && SkipsContent(name) && html[b - 1] != u'/') {
                const qsizetype end =
                    html.indexOf(QStringLiteral("</") + name, b + 1, Qt::CaseInsensitive);
                if (end < 0)
                    return;
                const qsizetype close = html.indexOf(u'>', end);
                if (close < 0)
                    return;
                textStart = scan = close + 1;
            }
        }
    });
}

QString HTMLToPlainText(const QString &text)
{
    return UIGuarded(Site("HTMLToPlainText"), [&] {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size();) {
            const QChar c = text[i];
            if (c == u'<' &&
                QStringView(text).mid(i + 1, 2).compare(u"br", Qt::CaseInsensitive) == 0) {
                qsizetype j = i + 3;
                while (j < text.size() && IsBlank(text[j]))
                    ++j;
                if (j < text.size() && text[j] == u'/')
                    ++j;
                if (j < text.size() && text[j] == u'>') {
                    out += CRLF;
                    i = j + 1;
                    continue;
                }
            }
            char32_t code = 0;
            qsizetype length = 0;
            if (c == u'&' && DecodeEntity(text, i, code, length)) {
                out += code == 0xA0 ? QString(u' ') : QString::fromUcs4(&code, 1);
                i += length;
                continue;
            }
            out += c == QChar::Nbsp ? QChar(u' ') : c;
            ++i;
        }
        return out;
    });
}
