#pragma once
// The checks a path passes before it is offered to another user, the same
// for every road (the chat window's file and folder choosers, drops and
// pastes, and the lists' send actions): in use, empty, too large, in that
// order. What the disk says comes through a probe, so the order can be
// checked without making locked or 4 GiB files.

#include <QString>
#include <functional>

// The largest file or folder that may be sent: exactly 4 GiB still goes.
inline constexpr qint64 MaxSendSize = 4294967296LL;

enum class TSendRefusal {
    None,     // may be sent
    Missing,  // neither a file nor a folder: skipped without a word
    InUse,    // the file, or a file below the folder, is open elsewhere
    Empty,    // a file of 0 bytes, a folder without a byte below it
    TooLarge, // above MaxSendSize
};

struct TSendFileProbe {
    std::function<bool(const QString &path)> InUse;
    std::function<bool(const QString &path)> IsFolder;
    // -1 when no file is there.
    std::function<qint64(const QString &path)> FileSize;
    std::function<qint64(const QString &path)> FolderSize;
};

// The total size of the files below a folder. Links are not followed, as
// the transfer lists a folder: a link to elsewhere is not counted.
qint64 FolderTotalSize(const QString &path);

class TSendFileChecks
{
public:
    // The disk's answers (IsFileInUse, QFileInfo, FolderTotalSize).
    TSendFileChecks();
    explicit TSendFileChecks(TSendFileProbe probe);

    // The first refusal of path (blanks around it ignored); checkInUse is
    // false for a folder chosen through the folder picker.
    TSendRefusal Check(const QString &path, bool checkInUse = true) const;

private:
    TSendFileProbe FProbe;
};
