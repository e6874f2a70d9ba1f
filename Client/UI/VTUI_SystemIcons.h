#pragma once
// The desktop's icons of files and file types, looked up by value: no probe
// file is ever made. A file name's extension may come from a peer, so it
// reaches a lookup or a local file name only through SafeIconSuffix.

#include <QIcon>
#include <QString>

// Names the icon theme the program's icons come from, Qt's own dialogs'
// (the file chooser's) too; once, as the program starts: a theme named
// later would change the icons of what shows after it (the chooser's after
// the first file icon of a session).
void ChooseIconTheme();

// The extension of the last name in fileName (after any '/' or '\\'), without
// its full stop, keeping only A-Z, a-z, 0-9 and '_', lower-cased and cut to
// 16 characters; empty when there is none.
QString SafeIconSuffix(const QString &fileName);

// The icon of an existing file or folder; null when the desktop has none.
QIcon ExistingPathIcon(const QString &path);
// The icon of the type a (safe) extension names, from the icon theme, else a
// generic icon drawn by the program; never null.
QIcon FileTypeIcon(const QString &safeSuffix);
// A generic folder icon, never null.
QIcon FolderIcon();
