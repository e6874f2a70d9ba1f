#pragma once
// Where the local request socket lives, found the same way by the client
// that listens on it and by the programs that ask it (tests/copydata's
// CopyDataClient plays one): in $XDG_RUNTIME_DIR when that is the user's own
// folder; else in "<program>-<uid>" of the temporary folder, made when
// missing. A folder of that name that is not the user's own (made first by
// another user, open to others, or a link) is never used: the socket goes
// into a private folder beside it, "<program>-<uid>-XXXXXX", the first one of
// the user's own in name order or a new one (mkdtemp). Only Qt Core and
// POSIX, so the asking programs can build it in.

#include <QString>
#include <QStringList>

// In the socket's name: the class name of the original's window.
inline constexpr const char *CopyDataGuid = "{5AE681B9-DE71-4700-9EDF-E1C4A01C6F71}";

struct TCopyDataFolder {
    QString Folder;  // where the socket goes; empty when no folder can be had
    QString Refused; // the folder of the usual name, when it is not ours
};

// For the listening client: the folder, made when needed.
TCopyDataFolder CopyDataSocketFolder(const QString &programName);
// The socket's name inside its folder.
QString CopyDataSocketName(const QString &programName);
// For an asking program: the socket in every folder a listening client may
// have used, in the order it chooses them; only the user's own folders,
// and nothing is made.
QStringList CopyDataSocketCandidates(const QString &programName);
