#pragma once
// Where the entries of a folder received from a peer or the server land.
//
// The folder gets a new folder of its own in the one the user chose, named
// as it was announced, or "name(1)", "name(2)", ... when that name is taken
// by anything (a folder, a file, a link), so nothing that was there before
// is touched. Every entry must lie below the announced name (SafeJoinEntry's
// rules for each part); it is made below the new folder one component at a
// time, relative to the folder above it and never through a symbolic link,
// and files are created exclusively: a received entry never replaces or
// truncates anything.

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

class TReceivedFolder
{
public:
    TReceivedFolder() = default;
    ~TReceivedFolder();
    TReceivedFolder(const TReceivedFolder &) = delete;
    TReceivedFolder &operator=(const TReceivedFolder &) = delete;

    // Makes the new folder for announcedName (one plain name) in target,
    // which is made when missing. False, with Failure(), when the name is
    // refused or nothing can be made.
    bool Open(const QString &target, const QString &announcedName);
    bool IsOpen() const { return FRoot >= 0; }
    // The name the new folder got ("docs" or "docs(1)"), and its path.
    const QString &LocalName() const { return FLocalName; }
    QString Path() const;

    // The joiner: an entry name of the folder ("docs\sub\f.txt") as a path
    // relative to the new folder ("sub/f.txt"; empty for the folder itself),
    // or nothing when the entry does not lie below the announced name.
    std::optional<QString> Relative(const QString &entryName) const;
    QString PathOf(const QString &relative) const;

    // Make the folder relative, or those above it, with their parents; an
    // existing folder is used, anything else in the way (a link, a file)
    // fails.
    bool MakeFolder(const QString &relative);
    bool MakeParents(const QString &relative);
    // A new file at relative, its folders made, open for writing; null when
    // anything is there already or it cannot be made.
    std::unique_ptr<QFile> CreateFile(const QString &relative);
    // Removes a file it created (a download that failed half-way).
    void RemoveFile(const QString &relative);
    // A single received file (no folder): new at path, never through a
    // link, open for writing; null when anything is there.
    static std::unique_ptr<QFile> CreateNewFile(const QString &path);

    // Why the last step failed.
    const QString &Failure() const { return FFailure; }

private:
    // An open descriptor of the folder of parts below the new folder (made
    // when make is set), or -1.
    int OpenFolder(const QStringList &parts, bool make);
    bool Fail(const QString &why);

    int FRoot = -1;
    QString FTarget;
    QString FAnnounced;
    QString FLocalName;
    QString FFailure;
};
