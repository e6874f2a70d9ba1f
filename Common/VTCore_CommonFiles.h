#pragma once
// File helpers of unit VTCore_Common.

#include <QList>
#include <QString>
#include <QStringList>

// One entry of a recursive listing.
struct TFileItem {
    QString FileName;    // full path
    qint64 FileSize = 0; // 0 for a folder
    bool IsDir = false;
};
using TFileItems = QList<TFileItem>;

// The fixed version words in their standard order, then the version strings.
struct TFileVersionInfo {
    quint32 Signature = 0;
    quint32 StrucVersion = 0;
    quint32 FileVersionMS = 0; // major << 16 | minor
    quint32 FileVersionLS = 0; // release << 16 | build
    quint32 ProductVersionMS = 0;
    quint32 ProductVersionLS = 0;
    quint32 FileFlagsMask = 0;
    quint32 FileFlags = 0;
    quint32 FileOS = 0;
    quint32 FileType = 0;
    quint32 FileSubtype = 0;
    quint32 FileDateMS = 0;
    quint32 FileDateLS = 0;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString LocalPort;
};

// Size of the file, 0 for a folder, -1 when nothing is there.
qint64 GetFileSize64(const QString &fileName);

// Appends every file and folder below folder, depth first, and adds the file
// sizes to totalSize. Folders whose names start with '.' are neither listed
// nor entered; files are always listed. Linked folders are listed, not
// entered, so a link loop cannot recurse.
void ListFilesRecursive(const QString &folder, TFileItems &items, qint64 &totalSize);
qint64 GetDirectorySize(const QString &folder);

// A file: open anywhere (or unreadable). A folder: any file below it in use.
// Nothing there: false.
bool IsFileInUse(const QString &path);

// Trimmed name's extension (from its last full stop) is one that runs code.
bool IsExecutableFile(const QString &fileName);

// Our own executable's version; false for any other file.
bool ReadFileVersionInfo(const QString &fileName, TFileVersionInfo &info);

// Hands an existing file to the sound player and returns at once.
void PlaySoundFile(const QString &fileName);

// The only way a received file name becomes a local path: a plain name (no
// '/', '\\' or NUL, not "." or "..", not blank) joined to folder; anything
// else, or an empty folder, gives an empty text.
QString SafeJoinPath(const QString &folder, const QString &receivedName);
// A received entry name ("folder\sub\file", '\\' or '/' between parts) as
// its parts: each a plain name SafeJoinPath takes, none blank-edged, the
// first no drive ("C:"); empty when refused.
QStringList SplitReceivedEntry(const QString &entryName);
// Every part of a received entry name joined below folder; empty when
// refused. Received folders go through TReceivedFolder, which also keeps
// them under their announced name and off links.
QString SafeJoinEntry(const QString &folder, const QString &entryName);
