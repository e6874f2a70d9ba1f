#pragma once
// What the shared-files page shows, apart from the widgets: the look of a
// shelf entry's row and of a job's row (texts, progress, links), where each
// link sits and which one a point hits, who may remove an entry, the notices
// the transcript gets, the share links of the transcript, and which offered
// paths are pictures. Pure functions, main thread or not.

#include "GroupChatReads.h"
#include "ShareShelf.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QMimeData;

enum class TShareRowKind { Entry, Upload, Download };

// The second line's parts end here, from the right edge.
inline constexpr int ShareDetailsRight = 120;

// A link of a row's second line, from R - Left to R - Right of the row's
// right edge R, rows' tops + 30 to + 46.
struct TShareLink {
    int Index = -1;
    QString Text;
    int Left = 0;
    int Right = 0;
    bool Enabled = true;
};

// A skin picture behind a whole row: none, the hover picture (a transfer
// offered), or the selection picture (accepted or under way).
enum class TShareRowGround { None, Hover, Selected };
// Its nine-grid corner.
inline constexpr int ShareRowGroundCorner = 8;

struct TShareRowLook {
    TShareRowKind Kind = TShareRowKind::Entry;
    TShareRowGround Ground = TShareRowGround::None;
    // Ground alone is the row's ground: neither the pointer nor the
    // selection shades it (a transfer's row, which its state paints).
    bool GroundOnly = false;
    QString Sid;
    QString Name; // on one line
    QImage Icon;
    // The grey parts of the second line, each 8 pixels after the last.
    QStringList Details;
    // Green, right after the details: "45%, 1.50MB/S"; empty when none.
    QString Progress;
    // A failed job: its status shows in red.
    bool Failed = false;
    std::vector<TShareLink> Links;
    // Where the second line's parts end, from the right edge.
    int DetailsRight = ShareDetailsRight;
};

// The link indexes of each kind of row.
enum TShareEntryLink { slDownload = 0, slSaveAs = 1, slRemove = 2 };
enum TShareUploadLink { slUploadCancel = 0, slUploadRemove = 1 };
enum TShareDownloadLink { slDownloadCancel = 0, slDownloadOpenFolder = 1, slDownloadRemove = 2 };

inline constexpr int ShareRowHeight = 56;
inline constexpr int ShareLinkTop = 30;
inline constexpr int ShareLinkBottom = 46;

// The uploader and the group's owner may remove an entry.
bool MayRemoveShareFile(qint32 userId, qint32 uploaderId, qint32 ownerId);
TShareRowLook EntryLook(const TShareFileCopy &entry, bool mayRemove);
TShareRowLook JobLook(const TShareJobCopy &job);
// The rectangle of a link in a row drawn at zone.
QRect ShareLinkRect(const TShareLink &link, const QRect &zone);
// The index of the enabled link at point, -1 when none.
int ShareLinkAt(const TShareRowLook &look, const QRect &zone, const QPoint &point);
// The text a script reads of a row: the name and the second line.
QString ShareRowText(const TShareRowLook &look);

// ---- Notices of the transcript (one line each, every value escaped).

// "文件"name"被占用，已取消上传！"; a folder: "文件夹"name"中有文件被占用，...".
QString FileInUseText(const QString &path);
// "\"name\"为空文件，无法上传！" (or "文件夹").
QString EmptyItemText(const QString &path);
// The notice frame: the picture (a local file) and the message's HTML.
QString ShareNoticeHtml(const QString &pictureFile, const QString &messageHtml);
// A reported download's line with its open links.
QString DownloadedNoticeHtml(const TShareJobCopy &job, const QString &pictureFile);

// ---- The share links of the transcripts.

enum class TShareLinkCommand { None, Download, SaveAs, OpenFile, OpenFolder };
struct TShareLinkTarget {
    TShareLinkCommand Command = TShareLinkCommand::None;
    QString Sid;
};
inline constexpr const char *DownloadShareFilePrefix = "about:DownloadShareFile_";
inline constexpr const char *SaveAsShareFilePrefix = "about:SaveAsShareFile_";
inline constexpr const char *OpenShareFilePrefix = "about:OpenShareFile_File_";
inline constexpr const char *OpenShareFolderPrefix = "about:OpenShareFile_Dir_";
// The command of a link that begins with a prefix and goes on with a sid of
// 32 hexadecimal characters; None for anything else.
TShareLinkTarget ParseShareLink(const QString &url);

// ---- Offered paths (paste and drop).

// The local paths of the clipboard's or the drop's file list: addresses
// through QUrl::toLocalFile, plain paths (text lines that are absolute
// paths) as they are.
QStringList OfferedPaths(const QMimeData &data);
// .bmp, .jpg, .jpeg, .png, .gif in any letter case.
bool IsPicturePath(const QString &path);
// .png, .jpg, .gif, .bmp in any letter case, of an existing file: the
// transcript menu's picture entries.
bool IsMenuPicture(const QString &path);
