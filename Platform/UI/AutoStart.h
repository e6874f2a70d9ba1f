#pragma once
// Starting the program with the user's desktop session: an entry of the
// user's own autostart folder ($XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart). No other rights than the user's are needed.

#include <QString>

// The entry's file for programName.
QString AutoStartFilePath(const QString &programName);
// The Exec value that starts executable: its path quoted, with the
// characters the desktop entry format reserves escaped.
QString AutoStartExec(const QString &executable);
// Writes the entry unless its Exec already starts executable; true when the
// entry starts it afterwards. A path with a line break is refused.
bool RegisterAutoStart(const QString &programName, const QString &executable);
// Removes the entry; nothing when there is none.
void UnRegisterAutoStart(const QString &programName);
