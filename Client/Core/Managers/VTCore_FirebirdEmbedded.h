#pragma once
// The Firebird client library as the history database uses it directly:
// the process environment of the embedded engine, database file creation
// (Qt's driver cannot create one) and the engine's shutdown at exit. The
// library is loaded at run time, so a machine without it keeps running with
// the history closed.

#include <QString>
#include <QtGlobal>
#include <chrono>

class QSqlQuery;

namespace FirebirdEmbedded
{

// Points FIREBIRD_LOCK at the program's own lock folder of this user
// (unless the environment already names one, which is used as it stands):
// the engine's default lock folder may belong to another user. Runs once;
// call it before anything touches the client library.
void PrepareEnvironment();

// The program's own lock folder: "quorvel-firebird" in the user's runtime
// folder (XDG_RUNTIME_DIR), else "quorvel-firebird-<uid>" in the temporary
// folder.
QString OwnLockFolder();

// Claims folder (made when missing, this user's alone) for this process,
// which holds a shared lock on a file in it for the rest of its life, as
// every running instance does. When no other instance holds it, the engine
// files left there by instances that ended are removed first: a lock of the
// engine's shared memory left taken by one that was killed would otherwise
// hold every later start, as long as anything still maps that memory.
// False when the folder is not usable; cleared tells whether files were
// removed.
bool ClaimLockFolder(const QString &folder, bool *cleared = nullptr);

// The folder PrepareEnvironment chose, or the one the environment named.
QString LockFolder();

enum class TCreateResult {
    Created,
    LibraryMissing, // the client library or one of its entry points
};

// Runs "CREATE DATABASE" in dialect 3 and detaches. Empty arguments take
// their defaults: no host, "SYSDBA", "pinecrest", "16384", "UNICODE_FSS".
// An engine error raises Exception "DB Error: %s. Error Code: %d.%s" (the
// engine's texts, the SQL code, the SQL code's text).
TCreateResult CreateDatabase(const QString &host, const QString &path, const QString &user,
                             const QString &password, const QString &pageSize,
                             const QString &charSet);

// Stores in the file's header how many pages the engine caches for it (the
// engine's default otherwise: 2,048). Needs the owner's or SYSDBA's name;
// nothing without the client library; engine errors raise as above.
void SetPageBuffers(const QString &path, const QString &user, const QString &password,
                    quint32 pages);

// Qt's driver closes a statement's cursor before every run and, when none
// is open (every insert), has the engine look up the text of the error only
// to drop it. Called just before running a prepared statement that opens no
// cursor, this notes one as open so that close succeeds quietly; a no-op for
// a query of another driver or one not prepared.
void MarkCursorOpen(const QSqlQuery &query);

// True while an engine (of this or another process) holds path open: the
// engine keeps an exclusive lock on every database file it has attached, so
// a failed open of such a file says nothing about its contents.
bool FileInUse(const QString &path);

// Why the engine cannot reach the file at path now, whatever it holds: the
// system refuses this process reading and writing it (its mode, a read-only
// disk, an I/O error), or another engine holds it. Empty when it can.
QString WhyUnreachable(const QString &path);

// Ends the engine's threads before the process exits (a no-op when the
// library was never loaded, and once done). Close every connection first.
// The engine's shutdown takes locks of the memory it shares with every
// process of the lock folder, which one that died may have left taken: it
// runs on a thread of its own, and false tells it is not over within limit
// (the process must then end without the library's own teardown, which
// would wait for it too).
bool Shutdown(std::chrono::milliseconds limit = std::chrono::milliseconds::max());

} // namespace FirebirdEmbedded
