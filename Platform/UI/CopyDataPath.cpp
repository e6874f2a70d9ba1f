#include "CopyDataPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace
{

// A folder that is the user's own: no link, owned by the user, 0700.
bool PrivateFolder(const QString &path)
{
    struct stat info {
    };
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 0777) == 0700;
}

QString RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) && PrivateFolder(runtime) ? runtime : QString();
}

QString UsualFolder(const QString &programName)
{
    return QDir::tempPath() + u'/' + programName.toLower() + u'-' + QString::number(::getuid());
}

// The private folders beside the usual one, in name order.
QStringList SpareFolders(const QString &usual)
{
    const QDir temp(QFileInfo(usual).path());
    const QString pattern = QFileInfo(usual).fileName() + QStringLiteral("-??????");
    QStringList found;
    for (const QString &name :
         temp.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name))
        if (PrivateFolder(temp.filePath(name)))
            found << temp.filePath(name);
    return found;
}

} // namespace

QString CopyDataSocketName(const QString &programName)
{
    return programName.toLower() + u'-' + QLatin1String(CopyDataGuid);
}

TCopyDataFolder CopyDataSocketFolder(const QString &programName)
{
    if (const QString runtime = RuntimeFolder(); !runtime.isEmpty())
        return {runtime, {}};
    const QString usual = UsualFolder(programName);
    const QByteArray native = QFile::encodeName(usual);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    if (PrivateFolder(usual))
        return {usual, {}};
    // Someone else has the name: nothing there is ours to use.
    const QStringList spare = SpareFolders(usual);
    if (!spare.isEmpty())
        return {spare.first(), usual};
    QByteArray pattern = native + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {{}, usual};
    return {QFile::decodeName(pattern), usual};
}

QStringList CopyDataSocketCandidates(const QString &programName)
{
    QStringList folders;
    if (const QString runtime = RuntimeFolder(); !runtime.isEmpty())
        folders << runtime;
    const QString usual = UsualFolder(programName);
    if (PrivateFolder(usual))
        folders << usual;
    folders << SpareFolders(usual);
    QStringList sockets;
    for (const QString &folder : folders)
        sockets << folder + u'/' + CopyDataSocketName(programName);
    return sockets;
}
