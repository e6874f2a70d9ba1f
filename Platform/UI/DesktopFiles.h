#pragma once
// The desktop's side of opening local files: the handler the desktop has
// for a file or folder, and the file manager showing an item selected.
// Arguments only, never a command line a shell would read.

#include <QString>

// Opens the file or folder with the desktop's handler; false when it cannot.
bool DesktopOpenPath(const QString &path);
// Asks the session's file manager (org.freedesktop.FileManager1.ShowItems)
// to show the item selected; where none answers, opens the item's folder.
bool DesktopRevealPath(const QString &path);
