#include "FileTransRows.h"

#include "VTUI_SizeText.h"

#include <QDir>
#include <QFileInfo>

namespace
{

using A = TFileTransAction;

QString Word(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QString OneLine(QString text)
{
    return FileTransOneLine(std::move(text));
}

} // namespace

QString FileTransOneLine(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

std::vector<TFileTransLink> FileTransLinks(bool sending, quint8 state, bool isDir)
{
    const QString cancel = Word(u"取消"), remove = Word(u"移除");
    if (sending) {
        switch (state) {
        case 0: {
            std::vector<TFileTransLink> links;
            // A folder cannot go through the server's storage.
            if (!isDir)
                links.push_back({0, Word(u"转为离线发送"), 115, 40, A::SendOffline});
            links.push_back({1, cancel, 32, 4, A::Cancel});
            return links;
        }
        case 1:
            return {{2, cancel, 32, 4, A::Cancel}};
        case 2:
            return {{3, cancel, 32, 4, A::Cancel}};
        default:
            return {{4, remove, 32, 4, A::Remove}};
        }
    }
    switch (state) {
    case 0:
        return {{0, Word(u"接受"), 110, 82, A::Accept},
                {1, Word(u"另存为"), 76, 38, A::SaveAs},
                {2, Word(u"拒绝"), 32, 4, A::Refuse}};
    case 1:
        return {{3, cancel, 32, 4, A::Cancel}};
    case 2:
        return {{4, cancel, 32, 4, A::Cancel}};
    default:
        return {{5, Word(u"打开文件夹"), 104, 38, A::OpenFolder}, {6, remove, 32, 6, A::Remove}};
    }
}

QRect FileTransLinkRect(const TFileTransLink &link, const QRect &zone)
{
    const int right = zone.left() + zone.width();
    return QRect(QPoint(right - link.Left, zone.top() + FileTransLinkTop),
                 QPoint(right - link.Right - 1, zone.top() + FileTransLinkBottom - 1));
}

const TFileTransLink *FileTransLinkAt(const std::vector<TFileTransLink> &links, const QRect &zone,
                                      const QPoint &point)
{
    for (const TFileTransLink &link : links)
        if (FileTransLinkRect(link, zone).contains(point))
            return &link;
    return nullptr;
}

const TFileTransLink *FileTransLinkOf(const std::vector<TFileTransLink> &links, int index)
{
    for (const TFileTransLink &link : links)
        if (link.Index == index)
            return &link;
    return nullptr;
}

QString FileTransName(const TFileTransCopy &copy)
{
    if (!copy.SenderIsMe)
        return OneLine(copy.FileNameOrDir);
    // QFileInfo of "a/b/" names nothing: the clean path ends with the part.
    return OneLine(QFileInfo(QDir::cleanPath(copy.FileNameOrDir)).fileName());
}

QString FileTransProgressText(int percent, double kibPerSecond)
{
    return QString::number(percent) + QStringLiteral("%, ") + RateText(kibPerSecond);
}

QString FileTransCounterText(qint32 index, qint32 count)
{
    return QStringLiteral(u"(第%1/%2个文件)").arg(index).arg(count);
}

QString FileTransCompletionText(const QString &fileTime, bool sending)
{
    const QString word = sending ? Word(u"已发送") : Word(u"已接收");
    return fileTime.isEmpty() ? word : OneLine(fileTime) + u' ' + word;
}

QString FileTransTitle(const TFileTransCopy &copy)
{
    const QString name = FileTransName(copy);
    return copy.Complete() ? name : name + u'(' + SizeText(copy.AllFileSize) + u')';
}

TFileTransRowLook FileTransLook(const TFileTransCopy &copy)
{
    TFileTransRowLook look = FileTransHead<TFileTransRowLook>(copy);
    look.Links = FileTransLinks(copy.SenderIsMe, copy.State, copy.IsDir);
    const bool sending = copy.SenderIsMe;
    switch (copy.State) {
    case 0:
        look.DetailsRight = 120;
        if (sending)
            look.Details << (copy.PrepareAccept ? Word(u"对方正在另存为...")
                                                : Word(u"等待对方接收文件"));
        else
            look.Details << (copy.IsOfflineFiles ? Word(u"对方给你发送了离线文件")
                                                 : Word(u"对方正在向你发送文件"));
        break;
    case 1:
        look.DetailsRight = 40;
        look.Details << Word(u"正在建立连接...");
        break;
    case 2:
        look.DetailsRight = 40;
        look.Details << (!sending              ? Word(u"正在接收")
                         : copy.IsOfflineFiles ? Word(u"正在上传离线文件")
                                               : Word(u"正在发送"));
        if (copy.IsDir)
            look.Details << FileTransCounterText(copy.CurrentFileIndex, copy.AllFileCount);
        look.Progress = FileTransProgressText(copy.Percent, copy.Rate);
        break;
    default:
        look.DetailsRight = 110;
        look.Details << SizeText(copy.AllFileSize) + u' ' +
                            FileTransCompletionText(copy.FileTime, sending);
        break;
    }
    return look;
}

QString FileTransCountsText(const std::vector<TFileTransCopy> &copies)
{
    int received = 0, sent = 0, unfinished = 0;
    for (const TFileTransCopy &copy : copies) {
        if (!copy.Complete())
            ++unfinished;
        else if (copy.SenderIsMe)
            ++sent;
        else
            ++received;
    }
    return QStringLiteral(u"已接收(%1)  已发送(%2)  未完成(%3)")
        .arg(received)
        .arg(sent)
        .arg(unfinished);
}
