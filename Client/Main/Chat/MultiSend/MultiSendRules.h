#pragma once
// The rules of the multi-send window that need no window: its modes, the
// lists of ids the callers pass, the size text of a file row and the size
// limit of a transfer.

#include <QList>
#include <QString>

enum class TMultiSendMode { Message, SMS, Files, Dirs };

// "SendMessage", "SendSMS", "SendFiles", "SendDirs" without regard to case;
// anything else is the message mode.
TMultiSendMode ParseMultiSendMode(const QString &text);
QString MultiSendModeText(TMultiSendMode mode);

// Decimal ids joined by commas; an entry that is no number reads as 0.
QList<qint32> MultiSendIds(const QString &commaText);

// "<n>B" below 1 KiB (and for a negative size), else "%.2fKB", "%.2fMB",
// "%.2fGB".
QString FormatFileSize(qint64 size);

// A file, or a folder whose files total, this size or more is not sent (as
// in the other chat windows).
inline constexpr qint64 MultiSendSizeLimit = 4294967296LL;

// A file or folder row: the full path, its last component, its size.
struct TMultiSendFile {
    QString FileName;
    QString ShowName;
    bool IsDir = false;
    qint64 FileSize = 0;
    QString FileSizeText;
};
TMultiSendFile MakeMultiSendFile(const QString &path, bool isDir, qint64 size);
