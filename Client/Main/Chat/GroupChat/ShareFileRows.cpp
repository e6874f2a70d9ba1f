#include "ShareFileRows.h"

#include "ChatNotices.h"
#include "DateTime.h"
#include "VTUI_ChatBoxHtml.h"
#include "VTUI_RowPainter.h"
#include "VTUI_Services.h"
#include "VTUI_SizeText.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace
{

// The longest name a row shows; the rest would only be cut at the edge.
constexpr int LongestName = 512;
constexpr qsizetype SidLength = 32;

QString Shown(const QString &text)
{
    return TVTRowPainter::OneLine(text.left(LongestName));
}

// The last part of a path, a folder's ending separator left out.
QString NameOf(QString path)
{
    while ((path.endsWith(u'/') || path.endsWith(u'\\')) && path.size() > 1)
        path.chop(1);
    return QFileInfo(path).fileName();
}

QString Progress(const TShareJobCopy &job)
{
    return QString::number(job.Percent) + QStringLiteral("%, ") + RateText(job.Rate);
}

// The system icon of a name tells no folder from a file without an
// extension: a folder shows the folder's.
QImage IconOf(const QImage &icon, bool folder)
{
    return folder ? GenericSystemIcon(true) : icon;
}

bool Hex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

} // namespace

bool MayRemoveShareFile(qint32 userId, qint32 uploaderId, qint32 ownerId)
{
    return userId != 0 && (userId == uploaderId || userId == ownerId);
}

TShareRowLook EntryLook(const TShareFileCopy &entry, bool mayRemove)
{
    TShareRowLook look;
    look.Kind = TShareRowKind::Entry;
    look.Sid = entry.Sid;
    look.Name = Shown(entry.Name);
    look.Icon = IconOf(entry.Icon, entry.IsDir);
    look.Details = {
        Shown(entry.Uploader),
        DateTime::ToQDateTime(entry.CreateTime).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
        SizeText(entry.Size)};
    look.Links = {{slDownload, QStringLiteral(u"下载"), 110, 82, true},
                  {slSaveAs, QStringLiteral(u"另存为"), 76, 38, true},
                  {slRemove, QStringLiteral(u"删除"), 32, 4, mayRemove}};
    return look;
}

TShareRowLook JobLook(const TShareJobCopy &job)
{
    TShareRowLook look;
    look.Kind = job.Upload ? TShareRowKind::Upload : TShareRowKind::Download;
    look.Sid = job.Sid;
    look.Name = Shown(job.Upload ? NameOf(job.Path) : job.Name);
    look.Icon = IconOf(job.Icon, job.IsDir);
    const int removeIndex = job.Upload ? int(slUploadRemove) : int(slDownloadRemove);
    const TShareLink remove{removeIndex, QStringLiteral(u"移除"), 32, 4, true};
    if (job.Completed) {
        const QString what = job.IsDir ? QStringLiteral(u"文件夹") : QStringLiteral(u"文件");
        look.Details = {what +
                        (job.Upload ? QStringLiteral(u"上传成功") : QStringLiteral(u"下载成功"))};
        if (!job.Upload)
            look.Links.push_back(
                {slDownloadOpenFolder, QStringLiteral(u"打开文件夹"), 104, 38, true});
        look.Links.push_back(remove);
    } else if (job.Failed) {
        // A failed job says so and can be removed, instead of seeming to run on.
        look.Failed = true;
        look.Details = {job.Upload ? QStringLiteral(u"上传失败") : QStringLiteral(u"下载失败")};
        look.Links.push_back(remove);
    } else {
        QString status =
            job.Upload ? QStringLiteral(u"正在上传文件") : QStringLiteral(u"正在下载文件");
        if (job.IsDir)
            status += QStringLiteral(u"(第%1/%2个文件)").arg(job.FileIndex).arg(job.FileCount);
        look.Details = {status};
        look.Progress = Progress(job);
        look.Links.push_back({job.Upload ? int(slUploadCancel) : int(slDownloadCancel),
                              QStringLiteral(u"取消"), 32, 4, true});
    }
    return look;
}

QRect ShareLinkRect(const TShareLink &link, const QRect &zone)
{
    const int right = zone.left() + zone.width();
    return QRect(QPoint(right - link.Left, zone.top() + ShareLinkTop),
                 QPoint(right - link.Right - 1, zone.top() + ShareLinkBottom - 1));
}

int ShareLinkAt(const TShareRowLook &look, const QRect &zone, const QPoint &point)
{
    for (const TShareLink &link : look.Links)
        if (link.Enabled && ShareLinkRect(link, zone).contains(point))
            return link.Index;
    return -1;
}

QString ShareRowText(const TShareRowLook &look)
{
    QString text = look.Name + u' ' + look.Details.join(u' ');
    if (!look.Progress.isEmpty())
        text += u' ' + look.Progress;
    return text;
}

// ---- Notices.

QString FileInUseText(const QString &path)
{
    const QFileInfo info(path);
    const QString name = u'"' + NameOf(path) + u'"';
    if (info.isDir())
        return QStringLiteral(u"文件夹") + name + QStringLiteral(u"中有文件被占用，已取消上传！");
    return QStringLiteral(u"文件") + name + QStringLiteral(u"被占用，已取消上传！");
}

QString EmptyItemText(const QString &path)
{
    const bool folder = QFileInfo(path).isDir();
    return u'"' + NameOf(path) + QStringLiteral(u"\"为空") +
           (folder ? QStringLiteral(u"文件夹") : QStringLiteral(u"文件")) +
           QStringLiteral(u"，无法上传！");
}

QString ShareNoticeHtml(const QString &pictureFile, const QString &messageHtml)
{
    return ChatIconLineHtml(pictureFile, messageHtml);
}

QString DownloadedNoticeHtml(const TShareJobCopy &job, const QString &pictureFile)
{
    const QString text = job.IsDir ? QStringLiteral(u"文件夹下载成功。") + job.Name
                                   : QStringLiteral(u"文件下载成功。") + NameOf(job.Path);
    const auto link = [&](const char *prefix, const QString &caption) {
        return QStringLiteral("&nbsp;&nbsp;<a href=\"") +
               EscapeHtml(QLatin1String(prefix) + job.Sid) + QStringLiteral("\">") + caption +
               QStringLiteral("</a>");
    };
    return ShareNoticeHtml(pictureFile,
                           EscapeHtml(Shown(text)) +
                               link(OpenShareFilePrefix, QStringLiteral(u"打开文件")) +
                               link(OpenShareFolderPrefix, QStringLiteral(u"打开文件夹")));
}

// ---- Links.

TShareLinkTarget ParseShareLink(const QString &url)
{
    static const std::pair<const char *, TShareLinkCommand> prefixes[] = {
        {DownloadShareFilePrefix, TShareLinkCommand::Download},
        {SaveAsShareFilePrefix, TShareLinkCommand::SaveAs},
        {OpenShareFilePrefix, TShareLinkCommand::OpenFile},
        {OpenShareFolderPrefix, TShareLinkCommand::OpenFolder},
    };
    for (const auto &[prefix, command] : prefixes) {
        const QLatin1String start(prefix);
        if (!url.startsWith(start))
            continue;
        const QStringView sid = QStringView(url).mid(start.size());
        if (sid.size() == SidLength && Hex(sid))
            return {command, sid.toString()};
        return {};
    }
    return {};
}

// ---- Offered paths.

QStringList OfferedPaths(const QMimeData &data)
{
    QStringList paths;
    const auto take = [&](const QString &path) {
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    };
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            take(url.toLocalFile());
    // File managers also offer "copy" or "cut" and then one address (or
    // plain path) a line.
    const QString copied =
        QString::fromUtf8(data.data(QStringLiteral("x-special/gnome-copied-files")));
    const QStringList lines = copied.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'/'))
            take(line);
        else if (const QUrl url(line); url.isLocalFile())
            take(url.toLocalFile());
    }
    return paths;
}

bool IsPicturePath(const QString &path)
{
    static const QStringList pictures = {QStringLiteral("bmp"), QStringLiteral("jpg"),
                                         QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("gif")};
    return pictures.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

bool IsMenuPicture(const QString &path)
{
    static const QStringList pictures = {QStringLiteral("png"), QStringLiteral("jpg"),
                                         QStringLiteral("gif"), QStringLiteral("bmp")};
    const QFileInfo info(path);
    return !path.isEmpty() && pictures.contains(info.suffix(), Qt::CaseInsensitive) &&
           info.isFile();
}
