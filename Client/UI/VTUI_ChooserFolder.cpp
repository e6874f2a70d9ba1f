#include "VTUI_ChooserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

struct TMemory {
    TChooserFolderStore Store;
    QString RunFolder; // without a store
};

TMemory &Memory()
{
    static TMemory memory;
    return memory;
}

QString Remembered()
{
    const TMemory &memory = Memory();
    return memory.Store.Load ? memory.Store.Load() : memory.RunFolder;
}

} // namespace

void SetChooserFolderStore(TChooserFolderStore store)
{
    Memory().Store = std::move(store);
}

QString ChooserStartFolder(const QString &asked)
{
    for (const QString &folder :
         {asked, Remembered(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    return QDir::homePath();
}

void RememberChosenPath(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    const QString folder =
        QDir::cleanPath(chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
    TMemory &memory = Memory();
    if (memory.Store.Save)
        memory.Store.Save(folder);
    else
        memory.RunFolder = folder;
}
