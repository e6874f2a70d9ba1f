#include "VTUI_ChatBoxHtml.h"

#include "VTCore_MessageBound.h"
#include "VTUI_CommaText.h"
#include "VTUI_Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace
{

constexpr const char16_t *ImageTag = u"[Msg_Image]";
constexpr const char16_t *FileTag = u"[Msg_File]";
constexpr const char16_t *FileTransTag = u"[Msg_FileTrans]";
constexpr const char16_t *ShareFileTag = u"[Msg_ShareFile]";
// Checked in this order: the first tag an element holds decides its kind.
const QString ObjectTags[] = {QString::fromUtf16(ImageTag), QString::fromUtf16(FileTag),
                              QString::fromUtf16(FileTransTag), QString::fromUtf16(ShareFileTag)};

const QString LinkStyle = QStringLiteral("color:#28a9ff;text-decoration:underline;cursor:pointer;");
// Windows peers name Windows fonts; the last family is what Linux has.
const QString FallbackFamily = QStringLiteral("'Noto Sans CJK SC'");

QString CloseTag(const QString &openTag)
{
    return QStringLiteral("[/") + openTag.mid(1);
}

QString ObjectKind(const QString &element)
{
    for (const QString &tag : ObjectTags)
        if (element.contains(tag, Qt::CaseInsensitive))
            return tag;
    return {};
}

// Where a web address starts at i: its length of prefix, 0 for none.
int AddressPrefixAt(const QString &text, qsizetype i)
{
    for (const char *prefix : {"http://", "https://", "www."})
        if (QStringView(text).mid(i).startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return int(qstrlen(prefix));
    return 0;
}

bool IsBlank(QChar c)
{
    return c.isSpace();
}

// The link of an address, or an empty text when it is no http(s) address.
QString LinkHtml(const QString &address)
{
    QString target = address;
    if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        target.prepend(QLatin1String("http://"));
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return QStringLiteral("<a href=\"%1\" target=\"_self\"><font color=\"#0000ff\">%2</font></a>")
        .arg(EscapeHtml(url.toString(QUrl::FullyEncoded)), EscapeHtml(address));
}

// Escaped plain text: line breaks and blanks as the transcript shows them.
QString EscapeRun(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QLatin1String("&nbsp;<br>");
        } else if (c == u'\n')
            out += QLatin1String("&nbsp;<br>");
        else if (c == u' ')
            out += QLatin1String("&nbsp;");
        else if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else if (c == u'\'')
            out += QLatin1String("&#39;");
        else
            out += c;
    }
    return out;
}

// Letter case folded code point by code point, every position kept (a code
// point whose folded form needs another length stays as it is).
QString FoldCase(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const bool pair =
            out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate();
        const char32_t point = pair ? QChar::surrogateToUcs4(out[i], out[i + 1]) : out[i].unicode();
        const char32_t folded = QChar::toCaseFolded(point);
        if (QChar::requiresSurrogates(folded) == pair) {
            if (pair) {
                out[i] = QChar(QChar::highSurrogate(folded));
                out[i + 1] = QChar(QChar::lowSurrogate(folded));
            } else {
                out[i] = QChar(char16_t(folded));
            }
        }
        i += pair ? 1 : 0;
    }
    return out;
}

QString FileSrc(const QString &path)
{
    return EscapeHtml(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

// Reads the parameters of a notice: its parameter file when the name is one
// the client writes and the file exists, else the comma text that follows.
QStringList NoticeParameters(const QString &element, const QString &path, const QString &tail,
                             const QString &tag)
{
    const qsizetype open = element.indexOf(tag, 0, Qt::CaseInsensitive);
    const qsizetype close = element.indexOf(CloseTag(tag), 0, Qt::CaseInsensitive);
    const QString name = open >= 0 && close > open
                             ? element.mid(open + tag.size(), close - open - tag.size())
                             : QString();
    const bool fileTrans = tag == QString::fromUtf16(FileTransTag);
    if (IsParameterFileName(name, fileTrans) && QFileInfo(path).fileName() == name) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(u'\n');
            for (QString &line : lines)
                line = line.trimmed();
            return lines;
        }
    }
    return SplitCommaText(tail);
}

bool IsNumber(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

QString PictureHtml(const QString &element, const QString &path, const TChatRenderEnv &env)
{
    const QString digest = EscapeHtml(GetSuperObjectMD5(element));
    const QString vouched = VouchedObjectPath(path, env.ObjectFolder);
    if (!vouched.isEmpty() && env.Vouched)
        env.Vouched->insert(vouched);
    const QString action = vouched.isEmpty()
                               ? QString()
                               : QStringLiteral(" ondblclick=\"location.href='about:OpenImage%1'\"")
                                     .arg(EscapeHtml(vouched));
    int width = 0, height = 0;
    if (!vouched.isEmpty() && QFileInfo(vouched).isFile()) {
        const QString size =
            (env.ShowSize ? env.ShowSize(vouched, width, height)
                          : GetBestImgShowSize(vouched, width, height))
                ? QStringLiteral(" width=\"%1px\" height=\"%2px\" ").arg(width).arg(height)
                : QString();
        return QStringLiteral("<img id=\"img_%1\" src=\"%2\"%3%4 title=\"双击查看原图\" />")
            .arg(digest, FileSrc(vouched), size, action);
    }
    return QStringLiteral("<img id=\"img_%1\" src=\"%2\"%3 title=\"正在加载图片...\" />")
        .arg(digest, FileSrc(env.WaitingImagePath), action);
}

QString FileHtml(const QString &element, const QString &path, const TChatRenderEnv &env)
{
    const QString vouched = VouchedObjectPath(path, env.ObjectFolder);
    const bool onDisk = !vouched.isEmpty() && QFileInfo(vouched).isFile();
    const QString icon = onDisk && env.IconFile ? env.IconFile(vouched) : env.WaitingFilePath;
    const QString picture =
        QStringLiteral("<img width=\"20px\" height=\"20px\" id=\"file_%1\" src=\"%2\" />%3")
            .arg(EscapeHtml(GetSuperObjectMD5(element)), FileSrc(icon),
                 EscapeHtml(GetSuperObjectShortFileName(element)));
    if (vouched.isEmpty())
        return QStringLiteral("&nbsp;%1&nbsp;").arg(picture);
    if (env.Vouched)
        env.Vouched->insert(vouched);
    return QStringLiteral("&nbsp;<a href=\"about:OpenFile%1\">%2</a>&nbsp;")
        .arg(EscapeHtml(vouched), picture);
}

QString NoticeHtml(const QString &element, const QString &path, const QString &tail,
                   const QString &tag)
{
    const QStringList params = NoticeParameters(element, path, tail, tag);
    if (tag == QString::fromUtf16(FileTransTag)) {
        if (params.size() < 7 || !IsNumber(params[0]))
            return {};
        bool ok = false;
        const qint64 session = params[6].toLongLong(&ok);
        if (!ok || session <= 0 || params[2] != params[4])
            return {};
        return QStringLiteral("&nbsp;&nbsp;<a href=\"about:OpenTransFile_File_%1\">打开文件</a>"
                              "&nbsp;&nbsp;<a href=\"about:OpenTransFile_Dir_%1\">打开文件夹</a>")
            .arg(params[0]);
    }
    if (params.isEmpty() || !IsNumber(params[0]))
        return {};
    return QStringLiteral("&nbsp;&nbsp;<a href=\"about:DownloadShareFile_%1\">下载</a>"
                          "&nbsp;&nbsp;<a href=\"about:SaveAsShareFile_%1\">另存为</a>")
        .arg(params[0]);
}

// A run of the content: text, or one element of the object list.
struct TContentRun {
    qsizetype Start = 0;
    qsizetype Length = 0;
    int Line = -1; // the object-list line, -1 for text
};

} // namespace

TChatFaceCodes::TChatFaceCodes(const std::vector<TChatEmotion> &emotions)
    : FNodes(1), FPictures(emotions.size()), FLengths(emotions.size())
{
    for (size_t k = 0; k < emotions.size(); ++k) {
        const TChatEmotion &emotion = emotions[k];
        if (emotion.Code.isEmpty())
            continue;
        const QString code = FoldCase(EscapeRun(emotion.Code));
        int node = 0;
        for (const QChar c : code) {
            int next = Child(node, c.unicode());
            if (next < 0) {
                next = int(FNodes.size());
                FNodes[size_t(node)].Next.push_back({c.unicode(), next});
                FNodes.emplace_back();
            }
            node = next;
        }
        // A later emotion of the same code never shows: the earlier took it.
        if (FNodes[size_t(node)].Emotion < 0)
            FNodes[size_t(node)].Emotion = int(k);
        FLengths[k] = int(code.size());
        FPictures[k] =
            QStringLiteral("<img border=\"0\" src=\"%1\" />").arg(FileSrc(emotion.FileName));
    }
}

int TChatFaceCodes::Child(int node, char16_t unit) const
{
    for (const auto &[key, child] : FNodes[size_t(node)].Next)
        if (key == unit)
            return child;
    return -1;
}

QString TChatFaceCodes::Apply(const QString &escapedText, int *picturesLeft) const
{
    if (FNodes.front().Next.empty() || escapedText.isEmpty() ||
        (picturesLeft && *picturesLeft <= 0))
        return escapedText;
    struct TFound {
        qsizetype At;
        int Emotion;
    };
    // Every code that starts outside markup, in text order.
    const QString folded = FoldCase(escapedText);
    std::vector<TFound> found;
    bool inTag = false;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (inTag || folded[i] == u'<') {
            inTag = folded[i] != u'>';
            continue;
        }
        int node = 0;
        for (qsizetype j = i; j < folded.size(); ++j) {
            node = Child(node, folded[j].unicode());
            if (node < 0)
                break;
            if (const int emotion = FNodes[size_t(node)].Emotion; emotion >= 0)
                found.push_back({i, emotion});
        }
    }
    if (found.empty())
        return escapedText;
    // Emotion by emotion in list order, each takes its codes from left to
    // right where nothing taken before lies.
    std::stable_sort(found.begin(), found.end(),
                     [](const TFound &a, const TFound &b) { return a.Emotion < b.Emotion; });
    std::vector<char> taken(size_t(escapedText.size()), 0);
    std::vector<TFound> kept;
    for (const TFound &f : found) {
        const auto first = taken.begin() + f.At;
        const auto last = first + FLengths[size_t(f.Emotion)];
        if (std::find(first, last, 1) != last)
            continue;
        std::fill(first, last, 1);
        kept.push_back(f);
    }
    std::sort(kept.begin(), kept.end(),
              [](const TFound &a, const TFound &b) { return a.At < b.At; });
    QString out;
    out.reserve(escapedText.size() + qsizetype(kept.size()) * 32);
    qsizetype at = 0;
    for (const TFound &f : kept) {
        if (picturesLeft && (*picturesLeft)-- <= 0)
            break;
        out += QStringView(escapedText).mid(at, f.At - at);
        out += FPictures[size_t(f.Emotion)];
        at = f.At + FLengths[size_t(f.Emotion)];
    }
    if (picturesLeft)
        *picturesLeft = std::max(*picturesLeft, 0);
    out += QStringView(escapedText).mid(at);
    return out;
}

QString GetFaces(const QString &escapedText, const std::vector<TChatEmotion> &emotions,
                 int *picturesLeft)
{
    return TChatFaceCodes(emotions).Apply(escapedText, picturesLeft);
}

QString FilterHTMLCode(const QString &text, bool autoLink,
                       const std::vector<TChatEmotion> &emotions)
{
    return FilterHTMLCode(text, autoLink, TChatFaceCodes(emotions), nullptr);
}

QString FilterHTMLCode(const QString &text, bool autoLink, const TChatFaceCodes &faces,
                       int *picturesLeft)
{
    QString out;
    qsizetype plainStart = 0;
    const auto flushPlain = [&](qsizetype end) {
        if (end > plainStart)
            out += faces.Apply(EscapeRun(text.mid(plainStart, end - plainStart)), picturesLeft);
    };
    if (autoLink) {
        qsizetype i = 0;
        while (i < text.size()) {
            const bool boundary = i == 0 || IsBlank(text[i - 1]) || !text[i - 1].isLetterOrNumber();
            const int prefix = boundary ? AddressPrefixAt(text, i) : 0;
            if (prefix == 0) {
                ++i;
                continue;
            }
            qsizetype end = i + prefix;
            while (end < text.size() && !IsBlank(text[end]))
                ++end;
            const QString link = end > i + prefix ? LinkHtml(text.mid(i, end - i)) : QString();
            if (link.isEmpty()) {
                i += prefix;
                continue;
            }
            flushPlain(i);
            out += link;
            plainStart = i = end;
        }
    }
    flushPlain(text.size());
    return out;
}

int CountMessagePictures(const QString &content)
{
    return int(content.count(QString::fromUtf16(ImageTag), Qt::CaseInsensitive));
}

QString GetSuperObjectMD5(const QString &element)
{
    const qsizetype dash = element.lastIndexOf(u'-');
    const qsizetype dot = element.lastIndexOf(u'.');
    if (dash < 0 || dot < 0 || dot <= dash)
        return {};
    return element.mid(dash + 1, dot - dash - 1);
}

QString GetSuperObjectShortFileName(const QString &element)
{
    const QString tag = ObjectKind(element);
    const qsizetype dash = element.lastIndexOf(u'-');
    const qsizetype dot = element.lastIndexOf(u'.');
    if (tag.isEmpty() || dash < 0 || dot < 0)
        return element;
    const qsizetype open = element.indexOf(tag, 0, Qt::CaseInsensitive);
    const qsizetype nameStart = open + tag.size();
    qsizetype close = element.indexOf(CloseTag(tag), dot, Qt::CaseInsensitive);
    if (close < 0)
        close = element.size();
    if (dash < nameStart || dot < dash)
        return element;
    return element.mid(nameStart, dash - nameStart) + element.mid(dot, close - dot);
}

bool GetBestImgShowSize(const QString &file, int &width, int &height)
{
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return reader.canRead() && BestImgShowSize(size, width, height);
}

bool BestImgShowSize(const QSize &size, int &width, int &height)
{
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return false;
    width = std::min(size.width(), ChatBoxMaxImageWidth);
    height = int(qint64(width) * size.height() / size.width());
    return true;
}

QString VouchedObjectPath(const QString &path, const QString &folder)
{
    if (path.isEmpty() || path.contains(u'\\') || !QDir::isAbsolutePath(path))
        return {};
    // A name that climbs or names "." is no object the window stored.
    for (const QString &part : path.split(u'/'))
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
    const QString clean = QDir::cleanPath(path);
    if (folder.isEmpty())
        return clean;
    // The folder is the same for every object of a transcript: resolved once
    // while it stays where it is.
    thread_local QString knownFolder, knownCanonical;
    if (folder != knownFolder || !QFileInfo(knownCanonical).isDir()) {
        knownFolder = folder;
        knownCanonical = QFileInfo(folder).canonicalFilePath();
    }
    const QString canonicalFolder = knownCanonical;
    const QString root = QDir::cleanPath(canonicalFolder.isEmpty() ? folder : canonicalFolder);
    const QFileInfo info(clean);
    // An existing file counts where it really is (a link may point out).
    const QString real =
        info.exists()
            ? info.canonicalFilePath()
            : QDir(QFileInfo(info.absolutePath()).canonicalFilePath()).filePath(info.fileName());
    if (!real.startsWith(root + u'/'))
        return {};
    return real;
}

bool IsParameterFileName(const QString &name, bool fileTrans)
{
    static const QRegularExpression transName(
        QStringLiteral("^FileTransNotify_(Sender|Receiver)_[0-9]+\\.txt$"));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+\\.txt$"));
    return (fileTrans ? transName : plainName).match(name).hasMatch();
}

QString GetSuperObjectHtml(const QString &element, const QString &path, const QString &tail,
                           const TChatRenderEnv &env)
{
    const QString tag = ObjectKind(element);
    if (tag == QString::fromUtf16(ImageTag))
        return PictureHtml(element, path, env);
    if (tag == QString::fromUtf16(FileTag))
        return FileHtml(element, path, env);
    if (!tag.isEmpty())
        return NoticeHtml(element, path, tail, tag);
    return {};
}

namespace
{

// The codes of the emotion list used last on this thread: a transcript
// renders every message with the same list, and making the codes (an
// address per picture) costs more than rendering most messages.
std::shared_ptr<const TChatFaceCodes> FaceCodesOf(const std::vector<TChatEmotion> &emotions)
{
    thread_local std::vector<TChatEmotion> list;
    thread_local std::shared_ptr<const TChatFaceCodes> faces;
    if (!faces || list != emotions) {
        faces = std::make_shared<const TChatFaceCodes>(emotions);
        list = emotions;
    }
    return faces;
}

} // namespace

namespace
{

struct TObjectLine {
    QString Element, Path;
};

bool CutsContent(const QString &tag)
{
    return tag == QString::fromUtf16(FileTransTag) || tag == QString::fromUtf16(ShareFileTag);
}

// Splits the text runs by each element in turn, the earlier lines first; a
// notice cuts what follows it.
std::vector<TContentRun> SplitByEachLine(const QString &content,
                                         const std::vector<TObjectLine> &lines, bool &noticeEnds)
{
    std::vector<TContentRun> runs{{0, content.size(), -1}};
    for (int n = 0; n < int(lines.size()); ++n) {
        const QString &element = lines[size_t(n)].Element;
        const QString tag = ObjectKind(element);
        const bool cuts = CutsContent(tag);
        std::vector<TContentRun> next;
        bool cut = false;
        for (const TContentRun &run : runs) {
            if (cut)
                break;
            if (run.Line >= 0) {
                next.push_back(run);
                continue;
            }
            qsizetype at = run.Start;
            const qsizetype end = run.Start + run.Length;
            while (at < end) {
                const qsizetype hit = content.indexOf(element, at, Qt::CaseInsensitive);
                if (hit < 0 || hit + element.size() > end)
                    break;
                if (hit > at)
                    next.push_back({at, hit - at, -1});
                next.push_back({hit, element.size(), n});
                at = hit + element.size();
                if (cuts) {
                    cut = true;
                    break;
                }
            }
            if (!cut && at < end)
                next.push_back({at, end - at, -1});
        }
        runs = std::move(next);
        noticeEnds = noticeEnds || cut;
    }
    return runs;
}

// The tag an element opens with when it is one whole element ("[Msg_Image]
// ... [/Msg_Image]", closed once, at its end), empty otherwise.
QString WholeElementTag(const QString &element)
{
    const QString tag = ObjectKind(element);
    if (tag.isEmpty() || !element.startsWith(tag, Qt::CaseInsensitive))
        return {};
    const QString close = CloseTag(tag);
    const qsizetype at = element.indexOf(close, tag.size(), Qt::CaseInsensitive);
    return at >= 0 && at + close.size() == element.size() ? tag : QString();
}

// The same split in one pass over the content when every line is one whole
// element, as the client writes them: a message of hundreds of pictures
// costs one reading of its text, not one per picture.
std::vector<TContentRun> SplitContent(const QString &content, const std::vector<TObjectLine> &lines,
                                      bool &noticeEnds)
{
    QHash<QString, int> lineOf; // folded element -> its first line
    for (int n = 0; n < int(lines.size()); ++n) {
        if (WholeElementTag(lines[size_t(n)].Element).isEmpty())
            return SplitByEachLine(content, lines, noticeEnds);
        const QString key = lines[size_t(n)].Element.toCaseFolded();
        if (!lineOf.contains(key))
            lineOf.insert(key, n);
    }
    std::vector<TContentRun> runs;
    qsizetype text = 0; // where the current text run starts
    qsizetype at = 0;
    while (!lineOf.isEmpty()) {
        const qsizetype open = content.indexOf(QLatin1String("[Msg_"), at, Qt::CaseInsensitive);
        if (open < 0)
            break;
        at = open + 1;
        QString tag;
        for (const QString &each : ObjectTags)
            if (QStringView(content).mid(open).startsWith(each, Qt::CaseInsensitive)) {
                tag = each;
                break;
            }
        if (tag.isEmpty())
            continue;
        const QString close = CloseTag(tag);
        const qsizetype closing = content.indexOf(close, open + tag.size(), Qt::CaseInsensitive);
        if (closing < 0)
            continue;
        const qsizetype end = closing + close.size();
        const auto line = lineOf.constFind(content.mid(open, end - open).toCaseFolded());
        if (line == lineOf.cend())
            continue;
        if (open > text)
            runs.push_back({text, open - text, -1});
        runs.push_back({open, end - open, line.value()});
        text = at = end;
        if (CutsContent(tag)) {
            noticeEnds = true;
            return runs;
        }
    }
    if (text < content.size())
        runs.push_back({text, content.size() - text, -1});
    return runs;
}

} // namespace

// A message kept whole is shown whole.
static_assert(ChatBoxMaxShownChars >= MaxMessageChars);

QString GetSuperObjects(const QString &message, const QString &objectList,
                        const TChatRenderEnv &env)
{
    // A message cut where it came in ends with a line saying so: shown grey
    // after whatever of the rest is shown.
    const qsizetype noteAt = MessageCutNoteAt(message);
    const QString whole = noteAt >= 0 ? message.left(noteAt) : message;
    // What is shown of a long message: its start, never half a character.
    qsizetype shown = std::min(whole.size(), ChatBoxMaxShownChars);
    if (shown < whole.size() && whole[shown - 1].isHighSurrogate())
        --shown;
    const QString content = whole.left(shown);
    std::vector<TObjectLine> lines;
    for (QString line : objectList.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype bar = line.indexOf(u'|');
        if (bar <= 0)
            continue;
        lines.push_back({line.left(bar), line.mid(bar + 1)});
    }
    bool noticeEnds = false;
    std::vector<TContentRun> runs = SplitContent(content, lines, noticeEnds);
    const std::shared_ptr<const TChatFaceCodes> faces = FaceCodesOf(env.Emotions);
    int picturesLeft = ChatBoxMaxEmotions;
    int messagePictures = 0;
    QHash<int, QString> rendered; // object-list line -> its HTML
    QString out;
    for (const TContentRun &run : runs) {
        if (run.Line < 0) {
            out += FilterHTMLCode(content.mid(run.Start, run.Length), true, *faces, &picturesLeft);
            continue;
        }
        const TObjectLine &line = lines[size_t(run.Line)];
        const QString tag = ObjectKind(line.Element);
        if (tag == QString::fromUtf16(ImageTag) && ++messagePictures > ChatBoxMaxPictures)
            continue;
        // A picture or file shown again renders as before; only a notice
        // reads the text after it.
        if (!CutsContent(tag)) {
            const auto known = rendered.constFind(run.Line);
            out += known != rendered.cend()
                       ? known.value()
                       : rendered
                             .insert(run.Line,
                                     GetSuperObjectHtml(line.Element, line.Path, QString(), env))
                             .value();
            continue;
        }
        const qsizetype close = content.indexOf(CloseTag(tag), run.Start, Qt::CaseInsensitive);
        const QString tail = close >= 0 ? content.mid(close + CloseTag(tag).size()) : QString();
        out += GetSuperObjectHtml(line.Element, line.Path, tail, env);
    }
    if (shown < whole.size() && !noticeEnds)
        out += QStringLiteral(
                   "<br><span style=\"color:#808080\">[消息过长，其后 %1 个字符未显示]</span>")
                   .arg(whole.size() - shown);
    if (noteAt >= 0 && !noticeEnds)
        out += QStringLiteral("<br><span style=\"color:#808080\">%1</span>")
                   .arg(EscapeHtml(message.mid(noteAt + 2)));
    if (messagePictures > ChatBoxMaxPictures)
        out += QStringLiteral(
                   "<br><span style=\"color:#808080\">[图片过多，其后 %1 张图片未显示]</span>")
                   .arg(messagePictures - ChatBoxMaxPictures);
    return out;
}

QString BuildMessageHtml(const TChatMessageParts &parts, const QString &contentHtml)
{
    const QString open =
        QStringLiteral("<div onselectstart=\"location.href='about:onselectstart'\" style=\"");
    QString html = open;
    html += QLatin1String(
        "clear:both;margin:0;padding:2px 0px 0px 6px;overflow:hidden;font-size:10pt;");
    html += parts.Grey       ? QStringLiteral("color:#808080\">")
            : parts.Received ? QStringLiteral("color:#0000ff\">")
                             : QStringLiteral("color:#007840\">");
    html += EscapeHtml(parts.SenderName);
    if (parts.UserId != 0)
        html +=
            QStringLiteral(
                "(<span style=\"%1\" onclick=\"location.href='about:useridpopmenu%2'\">%2</span>)")
                .arg(LinkStyle)
                .arg(parts.UserId);
    html += QLatin1String("&nbsp;") + EscapeHtml(parts.TimeText) + QLatin1String("<br></div>");

    FontSpec font;
    StringToFont(parts.FontText, font, true);
    QString family = font.Family;
    family.removeIf([](QChar c) { return QStringView(u"\"'<>;&\\{}").contains(c); });
    html += open;
    html += QLatin1String("clear:both;margin:0;padding:2px 0px 0px 16px;overflow:hidden;"
                          "word-wrap:break-word;line-height:1.5em;");
    html += QStringLiteral("font-family:%1;")
                .arg(family.isEmpty() ? FallbackFamily
                                      : QStringLiteral("'%1',%2").arg(family, FallbackFamily));
    html += QStringLiteral("font-size:%1pt;").arg(font.Size);
    html += parts.Grey ? QStringLiteral("color:#808080;")
                       : QStringLiteral("color:%1;").arg(ColorToQColor(font.Color).name());
    if (font.Bold)
        html += QLatin1String("font-weight:bold;");
    if (font.Italic)
        html += QLatin1String("font-style:italic;");
    if (font.Underline || font.Strikeout) {
        QStringList decoration;
        if (font.Underline)
            decoration << QStringLiteral("underline");
        if (font.Strikeout)
            decoration << QStringLiteral("line-through");
        html += QStringLiteral("text-decoration:%1;").arg(decoration.join(u' '));
    }
    html += QLatin1String("\">");
    QString content = contentHtml;
    if (parts.Received && parts.AutoReply)
        content =
            QStringLiteral("[自动回复]") + content +
            QStringLiteral("&nbsp;<span id=\"NoHintAutoWriteBack\" style=\"%1\""
                           " onclick=\"location.href='about:NoHintAutoWriteBack'\">不再提醒</span>")
                .arg(LinkStyle);
    else if (!parts.Received && parts.ResendLink) {
        const QString id = EscapeHtml(parts.MsgId);
        content += QStringLiteral("&nbsp;<span id=\"ResendMessage%1\" style=\"%2\" "
                                  "onclick=\"location.href='about:ResendMessage%1'\">"
                                  "[消息可能未送达，请点击重发]</span>")
                       .arg(id, LinkStyle);
    }
    html += content + QLatin1String("<br></div>");
    if (parts.Bubble)
        html = QStringLiteral("<b class=\"b1\"></b><b class=\"b2 d1\"></b><b class=\"b3 d1\"></b>"
                              "<b class=\"b4 d1\"></b><div class=\"b d1\">") +
               html +
               QStringLiteral("</div><b class=\"b4b d1\"></b><b class=\"b3b d1\"></b>"
                              "<b class=\"b2b d1\"></b><b class=\"b1b\"></b>");
    return html;
}
