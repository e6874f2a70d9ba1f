#pragma once
// Placing a history database file so that a kill at any moment leaves either
// no file or a complete one: a file is made under a temporary name in its
// final folder and renamed into place once complete. A file that turns out
// unusable is renamed aside under a dated name, never deleted: it may still
// hold something worth recovering.

#include <QDateTime>
#include <QString>

namespace USERDBFile
{

// The temporary name of target while this process makes it: same folder, so
// the rename into place stays within one file system.
QString TemporaryName(const QString &target);

// Removes what a killed process left while making target (its temporary
// files whose process no longer runs). Never touches target itself.
void RemoveStaleTemporaries(const QString &target);

// Flushes temporary to disk and renames it over target. Raises Exception on
// failure (temporary is then removed).
void Publish(const QString &temporary, const QString &target);

// Copies source to temporary (replacing a leftover of that name), once no
// database engine has source attached (waiting up to ten seconds). Raises
// Exception on failure.
void Copy(const QString &source, const QString &temporary);

// The dated name path is set aside under: "USERDB.FDB" at 2024-03-01
// 10:00:05 gives "USERDB.20240301-100005.FDB" ("-2", "-3", ... added while
// the name is taken).
QString SetAsideName(const QString &path, const QDateTime &now);

// Renames the regular file path to SetAsideName and returns the new path.
// Raises Exception when path is not a regular file or cannot be renamed.
QString SetAside(const QString &path, const QDateTime &now);

} // namespace USERDBFile
