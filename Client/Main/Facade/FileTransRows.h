#pragma once
// The rows of a list of file transfers (the chat window's transfer page and
// the transfer manager window): the texts of a session's two lines and the
// clickable texts of the second line with their fixed places. Pure
// functions over copies of the sessions.

#include "FileTransReads.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

inline constexpr int FileTransRowHeight = 56;
inline constexpr int FileTransLinkTop = 30;
inline constexpr int FileTransLinkBottom = 46;

// What a click on a link asks for.
enum class TFileTransAction {
    SendOffline,
    Cancel,
    Remove,
    Accept,
    SaveAs,
    Refuse,
    OpenFolder,
};

// A clickable text of the second line, from R - Left to R - Right of the
// row's right edge R; its index is what the row's hit test reports.
struct TFileTransLink {
    int Index = -1;
    QString Text;
    int Left = 0;
    int Right = 0;
    TFileTransAction Action = TFileTransAction::Cancel;
};

struct TFileTransRowLook {
    QString Sid;
    quint8 State = 0;
    // The first line: the name, and the size while unfinished.
    QString Name;
    QImage Icon;
    // The grey parts of the second line, one after the other.
    QStringList Details;
    // Green, after the details: "37%, 2.00MB/S"; empty but while moving.
    QString Progress;
    // The second line's texts end here, from the right edge.
    int DetailsRight = 120;
    std::vector<TFileTransLink> Links;
};

// The links of a row by direction, state and kind.
std::vector<TFileTransLink> FileTransLinks(bool sending, quint8 state, bool isDir);
// The link rectangle in a row drawn at zone.
QRect FileTransLinkRect(const TFileTransLink &link, const QRect &zone);
// The link at point, or null.
const TFileTransLink *FileTransLinkAt(const std::vector<TFileTransLink> &links, const QRect &zone,
                                      const QPoint &point);
const TFileTransLink *FileTransLinkOf(const std::vector<TFileTransLink> &links, int index);

// text on one line: control characters and line breaks become spaces.
QString FileTransOneLine(QString text);
// The name shown: a sent folder's last part, a sent file's name, or the
// offered name as it came (on one line).
QString FileTransName(const TFileTransCopy &copy);
// The first line of a row: the name, and the size while unfinished.
QString FileTransTitle(const TFileTransCopy &copy);
// What every kind of transfer row starts from: its key, state, icon and
// first line.
template <class Look> Look FileTransHead(const TFileTransCopy &copy)
{
    Look look;
    look.Sid = copy.Sid;
    look.State = copy.State;
    look.Icon = copy.Icon;
    look.Name = FileTransTitle(copy);
    return look;
}
// "37%, 2.00MB/S".
QString FileTransProgressText(int percent, double kibPerSecond);
// "(第3/7个文件)".
QString FileTransCounterText(qint32 index, qint32 count);
// The file time and " 已发送" (or " 已接收"); the word alone without a time.
QString FileTransCompletionText(const QString &fileTime, bool sending);
TFileTransRowLook FileTransLook(const TFileTransCopy &copy);
// "已接收(%d)  已发送(%d)  未完成(%d)".
QString FileTransCountsText(const std::vector<TFileTransCopy> &copies);
