#include "VTCore_ChatMarkup.h"

#include "MD5.h"
#include "VTBugReport.h"
#include "VTCore_CommonFiles.h"

#include <QFileInfo>
#include <QStringList>

namespace ChatMarkup
{

namespace
{

constexpr const char *Unit = "VTCore_Chat";

const QStringList ImageExts{QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                            QStringLiteral(".png"), QStringLiteral(".gif")};
const QStringList DocumentExts{
    QStringLiteral(".txt"),  QStringLiteral(".rtf"),  QStringLiteral(".pdf"),
    QStringLiteral(".doc"),  QStringLiteral(".docx"), QStringLiteral(".xls"),
    QStringLiteral(".xlsx"), QStringLiteral(".ppt"),  QStringLiteral(".pptx")};

// The extension with its dot, from the last full stop of the file's name.
QString ExtractFileExt(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

bool IsImageFileExt(const QString &ext)
{
    return ImageExts.contains(ext, Qt::CaseInsensitive);
}

bool IsDocumentFileExt(const QString &ext)
{
    return DocumentExts.contains(ext, Qt::CaseInsensitive);
}

QString GetSuperObjectCode(const QString &fileName, const QString &md5Text)
{
    const QString path = fileName.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    const QString ext = ExtractFileExt(path);
    if (ext.isEmpty() || md5Text.isEmpty())
        return QString();
    const TObjectTags *tags = IsImageFileExt(ext)      ? &ObjectTags[0]
                              : IsDocumentFileExt(ext) ? &ObjectTags[1]
                                                       : nullptr;
    if (!tags)
        return QString();
    const QString name = QFileInfo(path).fileName();
    const QString baseName = name.left(name.size() - ext.size());
    return tags->Open.toString() + baseName + u'-' + md5Text + ext + tags->Close.toString();
}

QString GetSuperObjectCode(const QString &fileName)
{
    const QString path = fileName.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    const QString md5Text = MD5Print(MD5File(path));
    return md5Text.isEmpty() ? QString() : GetSuperObjectCode(path, md5Text);
}

QString GetSuperObjectsFromContent(const QString &content, const QString &folder)
{
    QString lines;
    for (const TObjectTags &tags : ObjectTags) {
        QStringView rest(content);
        for (;;) {
            // Pairs: each opening tag with the first closing tag after it, so a
            // stray closing tag before it cannot hide the object.
            const qsizetype open = rest.indexOf(tags.Open);
            const qsizetype close =
                open < 0 ? -1 : rest.indexOf(tags.Close, open + tags.Open.size());
            if (close < 0)
                break;
            const qsizetype end = close + tags.Close.size();
            const QString element = rest.mid(open, end - open).toString();
            const QString name =
                rest.mid(open + tags.Open.size(), close - open - tags.Open.size()).toString();
            rest = rest.mid(end);
            const QString path =
                folder.isEmpty() && IsPlainObjectName(name)
                    ? name
                    : ObjectFilePath(folder, name, "TChatManager.GetSuperObjectsFromContent");
            if (path.isEmpty())
                continue;
            lines += element + u'|' + path + u'\n';
        }
    }
    return lines;
}

QString GetFileNameFromSuperObjectCode(const QString &code)
{
    // The kind whose tags enclose the whole code wins: a name may itself hold
    // another kind's opening tag, and taking that kind would garble the name
    // the object is stored and fetched under.
    for (const TObjectTags &tags : ObjectTags) {
        if (code.size() > tags.Open.size() + tags.Close.size() && code.startsWith(tags.Open) &&
            code.endsWith(tags.Close))
            return code.mid(tags.Open.size(), code.size() - tags.Open.size() - tags.Close.size());
    }
    for (const TObjectTags &tags : ObjectTags) {
        if (!code.contains(tags.Open))
            continue;
        const qsizetype length = code.size() - tags.Open.size() - tags.Close.size();
        return length > 0 ? code.mid(tags.Open.size(), length) : QString();
    }
    return QString();
}

bool IsPlainObjectName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.size() > MaxObjectNameLength ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'|' || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            return false;
    return true;
}

QString ObjectFilePath(const QString &folder, const QString &name, const char *method)
{
    const QString path = IsPlainObjectName(name) ? SafeJoinPath(folder, name) : QString();
    if (path.isEmpty())
        TVTBugReport::ReportError(QStringLiteral("object name refused: ") + name.left(80),
                                  QString::fromLatin1(CorePackage), QString::fromLatin1(Unit),
                                  QString::fromLatin1(method));
    return path;
}

} // namespace ChatMarkup
