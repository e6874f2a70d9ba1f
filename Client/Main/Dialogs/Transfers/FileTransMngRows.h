#pragma once
// What the transfer manager window and the transfer notices show, apart
// from the widgets: a row's two lines with the peer's name in its own
// colour, the links (the conversation page's places, the manager's own
// words), the filter, the page a new window opens on, when the keep-transfer
// hint is due, and the notices' texts and targets. Pure functions over
// copies of the sessions.

#include "FileTransRows.h"

#include <QImage>
#include <QString>
#include <vector>

enum class TFileTransInk { Grey, Name, Green };

struct TFileTransPiece {
    QString Text;
    TFileTransInk Ink = TFileTransInk::Grey;
};

struct TFileTransMngLook {
    QString Sid;
    quint8 State = 0;
    QImage Icon;
    // The first line: the name, and the size while unfinished.
    QString Name;
    // The second line's pieces, one right after the other.
    std::vector<TFileTransPiece> Pieces;
    // A finished row: the first piece (the size) stands apart, the rest
    // begin this far after it.
    int SizeGap = 0;
    // The second line ends this far left of the row's right edge.
    int LineRight = 120;
    std::vector<TFileTransLink> Links;
};

inline constexpr int ReceivedFilesPage = 0;
inline constexpr int SentFilesPage = 1;

// The links of a manager row: while the receiver is saving as, a waiting
// send offers only its cancel.
std::vector<TFileTransLink> FileTransMngLinks(const TFileTransCopy &copy);
TFileTransMngLook FileTransMngLook(const TFileTransCopy &copy);
// The name, a space and the second line, as a script reads a row.
QString FileTransMngRowText(const TFileTransMngLook &look);
// text (case-sensitive) in the peer's decimal id or names or in the
// file's name or path; an empty text matches every row.
bool FileTransMngMatches(const TFileTransCopy &copy, const QString &text);
// The received page when a received transfer is unfinished or no sent one
// is, else the sent page.
int FileTransMngStartPage(const std::vector<TFileTransCopy> &copies);
// The keep-transfer hint is due when it is switched on and a transfer is
// unfinished.
bool KeepFileTransHintDue(bool hintOn, const std::vector<TFileTransCopy> &copies);

// ---- The corner notices.

struct TFileTransCompletedLook {
    QString Text;
    // What "打开文件" opens; empty hides the button.
    QString OpenFilePath;
    // What "打开文件夹" shows selected; empty hides the button.
    QString SelectPath;
};
TFileTransCompletedLook FileTransCompletedLook(const TFileTransCopy &copy, bool renameExecutable);

// The refusal or cancellation of a transfer; a resend only of own offers.
QString FileTransCancelOrRefuseText(const TFileTransCopy &copy, bool refused);
bool FileTransMayResend(const TFileTransCopy &copy);
