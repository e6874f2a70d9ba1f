#include "VTUI_RichEditClipboard.h"

#include "VTBugReport.h"
#include "VTException.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_RichEdit.h"
#include "VTUI_RichEditHtml.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTextCursor>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_RichEditUnit, method};
}

// Reports a refusal that does not end the paste (the next kind serves).
void Report(const char *method, const QString &message)
{
    ReportUIFailure(Site(method), message);
}

// Our format from another process is outside input too.
constexpr qsizetype MaxPrivateDataSize = 16 * 1024 * 1024;

const QString RootElement = QStringLiteral("ClipboardData");
const QString ObjElement = QStringLiteral("ClipboardObj");

QString PrivateMime()
{
    return QString::fromLatin1(RichEditClipboardFormat);
}

// A character XML text cannot carry as it is (a control character other
// than a tab, which the reader would refuse or turn into another one) goes
// into a "Code" attribute instead.
bool NeedsCode(char32_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF);
}

// ---- Copy.

struct TCopied {
    QByteArray Xml;
    QString Text;
    bool HasPicture = false;
};

TCopied Describe(const TVTRichEdit &edit, int cpMin, int cpMax)
{
    TCopied copied;
    std::map<int, quint32> pictures; // position -> id
    for (const TRichEditImageInfo &image : edit.GetImageList())
        pictures.emplace(image.Position, image.ImageId);
    const QString range = edit.GetTextRange(cpMin, cpMax);
    QXmlStreamWriter xml(&copied.Xml);
    xml.writeStartDocument();
    xml.writeStartElement(RootElement);
    xml.writeAttribute(QStringLiteral("cpMin"), QString::number(cpMin));
    xml.writeAttribute(QStringLiteral("cpMax"), QString::number(cpMax));
    // Kept for the format's readers; no address of ours leaves the process.
    xml.writeAttribute(QStringLiteral("RichEditHandle"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("RichEditPointer"), QStringLiteral("0"));
    for (qsizetype i = 0; i < range.size();) {
        const auto picture = pictures.find(cpMin + int(i));
        xml.writeStartElement(ObjElement);
        if (range[i] == QChar::ObjectReplacementCharacter && picture != pictures.end()) {
            QString code, file;
            if (edit.OnGetImageCode)
                edit.OnGetImageCode(const_cast<TVTRichEdit *>(&edit), picture->second, code);
            if (edit.OnGetImageFile)
                edit.OnGetImageFile(const_cast<TVTRichEdit *>(&edit), picture->second, file);
            xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("Image"));
            xml.writeAttribute(QStringLiteral("ImageId"), QString::number(picture->second));
            xml.writeAttribute(QStringLiteral("ImageCode"), code);
            xml.writeAttribute(QStringLiteral("ImageFile"), file);
            copied.Text += file;
            copied.HasPicture = true;
            ++i;
        } else {
            // One element per character: a surrogate pair stays whole.
            const qsizetype n =
                range[i].isHighSurrogate() && i + 1 < range.size() && range[i + 1].isLowSurrogate()
                    ? 2
                    : 1;
            const QString character = range.mid(i, n);
            const char32_t code = n == 2 ? QChar::surrogateToUcs4(range[i], range[i + 1])
                                         : char32_t(range[i].unicode());
            xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("Char"));
            if (NeedsCode(code))
                xml.writeAttribute(QStringLiteral("Code"), QString::number(code));
            else
                xml.writeCharacters(character);
            const bool lineBreak =
                code == QChar::ParagraphSeparator || code == QChar::LineSeparator;
            copied.Text += lineBreak ? QStringLiteral("\n") : character;
            i += n;
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return copied;
}

// ---- Paste.

// Inserts text at the cursor in the text's own format (never a picture's).
void InsertText(QTextCursor &cursor, QString text)
{
    if (text.isEmpty())
        return;
    // insertText makes a paragraph of "\r" and of "\n" alike.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCharFormat format = cursor.charFormat();
    if (format.isImageFormat())
        format = cursor.blockCharFormat();
    cursor.insertText(text, format);
}

// A picture from outside our format: the window gives it its id and code.
bool InsertForeignPicture(TVTRichEdit &edit, QTextCursor &cursor, const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    quint32 id = 0;
    QString code;
    if (edit.OnCheckImageFile)
        edit.OnCheckImageFile(&edit, id, code, file);
    // Id 0 is the first emotion: a picture left without an id is not one.
    return id != 0 && edit.InsertImageAt(cursor, file, id);
}

bool PastePrivate(TVTRichEdit &edit, QTextCursor &cursor, const QByteArray &data)
{
    if (data.isEmpty())
        return true; // an empty block ends the paste
    const char *method = "TRichEditOleCallback.QueryAcceptData";
    if (data.size() > MaxPrivateDataSize) {
        Report(
            method,
            QStringLiteral("Rich-edit clipboard data of %1 bytes is too large").arg(data.size()));
        return false;
    }
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != RootElement) {
        Report(method, QStringLiteral("Rich-edit clipboard data without its root element"));
        return false;
    }
    cursor.removeSelectedText();
    QString pending; // characters not yet inserted
    while (xml.readNextStartElement()) {
        if (xml.name() != ObjElement) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attrs = xml.attributes();
        const QStringView type = attrs.value(QStringLiteral("Type"));
        if (type == u"Image") {
            InsertText(cursor, std::exchange(pending, QString()));
            quint32 id = quint32(attrs.value(QStringLiteral("ImageId")).toLongLong());
            QString code = attrs.value(QStringLiteral("ImageCode")).toString();
            const QString file = attrs.value(QStringLiteral("ImageFile")).toString();
            if (edit.OnCheckImageFile)
                edit.OnCheckImageFile(&edit, id, code, file);
            if (QFileInfo(file).isFile())
                edit.InsertImageAt(cursor, file, id);
            xml.skipCurrentElement();
        } else if (type == u"Char") {
            if (attrs.hasAttribute(QStringLiteral("Code"))) {
                bool ok = false;
                const uint code = attrs.value(QStringLiteral("Code")).toUInt(&ok);
                const char32_t c = char32_t(code);
                if (ok && code <= 0x10FFFF && code != 0)
                    pending += QString::fromUcs4(&c, 1);
                xml.skipCurrentElement();
            } else {
                const QString text = xml.readElementText();
                pending += text.isEmpty() ? QStringLiteral(" ") : text;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    InsertText(cursor, pending);
    if (xml.hasError())
        throw Exception(QStringLiteral("Rich-edit clipboard data damaged: %1 (line %2)")
                            .arg(xml.errorString())
                            .arg(xml.lineNumber()));
    return true;
}

// A picture source as a local file: a file URL or an absolute path; other
// sources (the web) give nothing.
QString LocalSource(const QString &source)
{
    const QUrl url(source);
    if (url.isLocalFile())
        return url.toLocalFile();
    return QDir::isAbsolutePath(source) && url.scheme().isEmpty() ? source : QString();
}

// True when anything was inserted.
bool PasteHtml(TVTRichEdit &edit, QTextCursor &cursor, const QMimeData &data)
{
    THTMLClipBoardFormat html;
    if (!html.Parse(data))
        return false;
    const bool anything =
        std::any_of(html.Items.begin(), html.Items.end(), [](const THTMLContentItem &item) {
            if (item.Kind == THTMLContentKind::Text)
                return !item.Text.isEmpty();
            const QString file = LocalSource(item.Text);
            return !file.isEmpty() && QFileInfo(file).isFile();
        });
    if (!anything)
        return false; // say a web picture alone: the next kind may serve
    cursor.removeSelectedText();
    for (const THTMLContentItem &item : html.Items) {
        if (item.Kind == THTMLContentKind::Text)
            InsertText(cursor, HTMLToPlainText(item.Text));
        else if (const QString file = LocalSource(item.Text); !file.isEmpty())
            InsertForeignPicture(edit, cursor, file);
    }
    return true;
}

bool PasteBitmap(TVTRichEdit &edit, QTextCursor &cursor, const QMimeData &data)
{
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return false;
    const QString file = SavePastedImage(image);
    if (file.isEmpty())
        return false;
    cursor.removeSelectedText();
    if (!InsertForeignPicture(edit, cursor, file))
        QFile::remove(file);
    return true;
}

// A list of local files: the pictures among them; false when it is no
// such list or holds no picture (its text is pasted then).
bool PasteFiles(TVTRichEdit &edit, QTextCursor &cursor, const QMimeData &data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty() ||
        !std::all_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); }))
        return false;
    QStringList pictures;
    for (const QUrl &url : urls) {
        const QString file = url.toLocalFile();
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        if (QFileInfo(file).isFile() && reader.canRead())
            pictures << file;
    }
    if (pictures.isEmpty())
        return false;
    cursor.removeSelectedText();
    for (const QString &file : pictures)
        InsertForeignPicture(edit, cursor, file);
    return true;
}

// ---- The pasted pictures' folder.

QString &FolderSetting()
{
    static QString folder;
    return folder;
}

// Taken when the library is loaded, at the program's start.
const QDateTime StartTime = QDateTime::currentDateTimeUtc();

// Makes the folder this user's alone: created 0700, or an existing one that
// is a real folder (no link) of this user, narrowed to 0700.
void PrepareFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Cannot make the folder \"%1\": %2")
                            .arg(folder, QString::fromLocal8Bit(strerror(errno))));
    struct stat st {
    };
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw Exception(QStringLiteral("\"%1\" is not a folder of this user").arg(folder));
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw Exception(QStringLiteral("Cannot make the folder \"%1\" private").arg(folder));
}

} // namespace

QMimeData *GetRichEditClipboardData(const TVTRichEdit &edit, int cpMin, int cpMax)
{
    return UIGuarded(
        Site("TRichEditOleCallback.GetClipboardData"),
        [&]() -> QMimeData * {
            if (cpMax <= cpMin)
                return nullptr;
            const TCopied copied = Describe(edit, cpMin, cpMax);
            if (!copied.HasPicture)
                return nullptr;
            auto *data = new QMimeData;
            data->setData(PrivateMime(), copied.Xml);
            data->setText(copied.Text);
            return data;
        },
        static_cast<QMimeData *>(nullptr));
}

bool CanPasteRichEditData(const QMimeData &data)
{
    return data.hasFormat(PrivateMime()) ||
           data.hasFormat(QString::fromLatin1(HTMLClipboardFormat)) || data.hasImage() ||
           data.hasUrls();
}

bool PasteRichEditData(TVTRichEdit &edit, const QMimeData &data)
{
    QTextCursor cursor = edit.textCursor();
    cursor.beginEditBlock();
    bool done = false;
    try {
        if (data.hasFormat(PrivateMime()))
            done = PastePrivate(edit, cursor, data.data(PrivateMime()));
        if (!done && data.hasFormat(QString::fromLatin1(HTMLClipboardFormat)))
            done = PasteHtml(edit, cursor, data);
        if (!done && data.hasImage())
            done = PasteBitmap(edit, cursor, data);
        if (!done && data.hasUrls())
            done = PasteFiles(edit, cursor, data);
    } catch (...) {
        cursor.endEditBlock();
        edit.setTextCursor(cursor);
        throw;
    }
    cursor.endEditBlock();
    if (done)
        edit.setTextCursor(cursor);
    return done;
}

QString PastedImageFolder()
{
    if (!FolderSetting().isEmpty())
        return FolderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/PastedImages");
}

void SetPastedImageFolder(const QString &folder)
{
    FolderSetting() = folder;
}

QDateTime ProgramStartTime()
{
    return StartTime;
}

int CleanPastedImageFolder(const QDateTime &before)
{
    return UIGuarded(Site("CleanPastedImageFolder"), [&] {
        int deleted = 0;
        QDirIterator it(PastedImageFolder(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.lastModified() < before && QFile::remove(info.filePath()))
                ++deleted;
        }
        return deleted;
    });
}

QString SavePastedImage(const QImage &image)
{
    return UIGuarded(Site("TRichEditOleCallback.QueryAcceptData"), [&] {
        const QString folder = PastedImageFolder();
        PrepareFolder(folder);
        static bool cleaned = false;
        if (!std::exchange(cleaned, true))
            CleanPastedImageFolder();
        const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) +
                                                   QStringLiteral(".jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Exception(QStringLiteral("Cannot make \"%1\": %2").arg(path, file.errorString()));
        // JPEG has no alpha: clear parts show white, as on a page. An opaque
        // picture (a screen capture) goes as it is.
        QImage opaque = image;
        if (image.hasAlphaChannel()) {
            opaque = QImage(image.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            QPainter(&opaque).drawImage(0, 0, image);
        }
        QImageWriter writer(&file, "jpg");
        writer.setQuality(85);
        if (!writer.write(opaque)) {
            file.remove();
            throw Exception(
                QStringLiteral("Cannot write \"%1\": %2").arg(path, writer.errorString()));
        }
        return path;
    });
}
