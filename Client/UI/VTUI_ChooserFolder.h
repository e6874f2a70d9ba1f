#pragma once
// Where the program's file and folder choosers open: in the folder a window
// asks for, else in the folder the user chose last, else in his documents
// folder, never in the folder the program was started from. The last folder
// is kept wherever the program installs a store (the user's options), else
// for the run only.

#include <QString>
#include <functional>

struct TChooserFolderStore {
    std::function<QString()> Load;
    std::function<void(const QString &folder)> Save;
};

// Installs the store (an empty one: the run's own memory).
void SetChooserFolderStore(TChooserFolderStore store);

// The first of asked, the last folder chosen, the documents folder and the
// home folder that is an existing folder.
QString ChooserStartFolder(const QString &asked = {});

// Remembers the folder of a choice: a chosen folder itself, a chosen file's
// folder. Nothing for an empty path.
void RememberChosenPath(const QString &path);
