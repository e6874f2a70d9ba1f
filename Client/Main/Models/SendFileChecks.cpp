#include "SendFileChecks.h"

#include "VTCore_CommonFiles.h"

#include <QDirIterator>
#include <QFileInfo>

qint64 FolderTotalSize(const QString &path)
{
    qint64 total = 0;
    // Links are not followed, so a link back up the tree cannot loop.
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

TSendFileChecks::TSendFileChecks()
    : TSendFileChecks(TSendFileProbe{
          .InUse = [](const QString &path) { return IsFileInUse(path); },
          .IsFolder = [](const QString &path) { return QFileInfo(path).isDir(); },
          .FileSize =
              [](const QString &path) {
                  const QFileInfo info(path);
                  return info.isFile() ? info.size() : qint64(-1);
              },
          .FolderSize = [](const QString &path) { return FolderTotalSize(path); },
      })
{
}

TSendFileChecks::TSendFileChecks(TSendFileProbe probe) : FProbe(std::move(probe)) {}

TSendRefusal TSendFileChecks::Check(const QString &path, bool checkInUse) const
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return TSendRefusal::Missing;
    if (checkInUse && FProbe.InUse(trimmed))
        return TSendRefusal::InUse;
    if (FProbe.IsFolder(trimmed)) {
        const qint64 size = FProbe.FolderSize(trimmed);
        if (size <= 0)
            return TSendRefusal::Empty;
        return size > MaxSendSize ? TSendRefusal::TooLarge : TSendRefusal::None;
    }
    const qint64 size = FProbe.FileSize(trimmed);
    if (size < 0)
        return TSendRefusal::Missing;
    if (size == 0)
        return TSendRefusal::Empty;
    return size > MaxSendSize ? TSendRefusal::TooLarge : TSendRefusal::None;
}
