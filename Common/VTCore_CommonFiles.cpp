#include "VTCore_CommonFiles.h"

#include "AppPaths.h"
#include "FileLease.h"
#include "SoundPlayer.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

// Our program's version, compiled in; the build may define its own.
#ifndef VT_VERSION_MAJOR
#define VT_VERSION_MAJOR 0
#define VT_VERSION_MINOR 1
#define VT_VERSION_RELEASE 0
#define VT_VERSION_BUILD 0
#endif

namespace
{

TErrorSite Site(const char *function)
{
    return {CorePackage, VTCore_CommonUnit, function};
}

// Visits every entry below folder (which ends with '/'), depth first, with
// its path as folder + name; folders whose names start with '.' are skipped
// with their contents, linked folders are visited but not entered. The
// visitor returns false to stop the walk; Walk then returns false too.
using TVisitor = std::function<bool(const QString &path, const QFileInfo &entry)>;

bool Walk(const QString &folder, const TVisitor &visit)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && entry.fileName().startsWith(u'.'))
            continue;
        const QString path = folder + entry.fileName();
        if (!visit(path, entry))
            return false;
        if (entry.isDir() && !entry.isSymLink() && !Walk(path + u'/', visit))
            return false;
    }
    return true;
}

QString FolderWithSlash(const QString &folder)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'/'))
        return trimmed;
    return trimmed + u'/';
}

// The extension from the last full stop of the name part, or empty.
QStringView ExtensionOf(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (dot < 0 || dot < slash)
        return {};
    return name.sliced(dot);
}

quint32 HighLow(quint32 high, quint32 low)
{
    return high << 16 | (low & 0xFFFF);
}

void FillOwnVersion(TFileVersionInfo &info)
{
    info = TFileVersionInfo{};
    info.Signature = 0xFEEF04BD;
    info.StrucVersion = 0x00010000;
    info.FileVersionMS = HighLow(VT_VERSION_MAJOR, VT_VERSION_MINOR);
    info.FileVersionLS = HighLow(VT_VERSION_RELEASE, VT_VERSION_BUILD);
    info.ProductVersionMS = info.FileVersionMS;
    info.ProductVersionLS = info.FileVersionLS;
    info.FileFlagsMask = 0x3F;
    info.FileType = 1; // an application
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(VT_VERSION_MAJOR)
                                .arg(VT_VERSION_MINOR)
                                .arg(VT_VERSION_RELEASE)
                                .arg(VT_VERSION_BUILD);
    info.FileDescription = QStringLiteral("Tolvar");
    info.FileVersion = version;
    info.InternalName = QStringLiteral("Quorvel");
    info.OriginalFilename = QFileInfo(AppPaths::ExecutablePath()).fileName();
    info.ProductName = QStringLiteral("Tolvar");
    info.ProductVersion = version;
    info.LocalPort = QStringLiteral("66500");
}

} // namespace

qint64 GetFileSize64(const QString &fileName)
{
    return Guarded(
        Site("GetFileSize64"),
        [&]() -> qint64 {
            const QFileInfo info(fileName);
            if (!info.exists())
                return -1;
            return info.isDir() ? 0 : info.size();
        },
        qint64(-1));
}

void ListFilesRecursive(const QString &folder, TFileItems &items, qint64 &totalSize)
{
    Guarded(Site("ListFilesRecursive"), [&] {
        const QString start = FolderWithSlash(folder);
        if (start.isEmpty())
            return;
        Walk(start, [&](const QString &path, const QFileInfo &entry) {
            if (entry.isDir()) {
                items.append({path, 0, true});
            } else {
                items.append({path, entry.size(), false});
                totalSize += entry.size();
            }
            return true;
        });
    });
}

qint64 GetDirectorySize(const QString &folder)
{
    return Guarded(Site("GetDirectorySize"), [&] {
        TFileItems items;
        qint64 total = 0;
        ListFilesRecursive(folder, items, total);
        return total;
    });
}

bool IsFileInUse(const QString &path)
{
    return Guarded(Site("IsFileInUse"), [&] {
        const QFileInfo info(path);
        if (!info.exists())
            return false;
        FileLease::TOpenFileProbe probe;
        if (!info.isDir())
            return probe.IsOpen(path);
        bool inUse = false;
        Walk(FolderWithSlash(path), [&](const QString &entryPath, const QFileInfo &entry) {
            inUse = !entry.isDir() && probe.IsOpen(entryPath);
            return !inUse;
        });
        return inUse;
    });
}

bool IsExecutableFile(const QString &fileName)
{
    return Guarded(Site("IsExecutableFile"), [&] {
        static const char *const extensions[] = {
            ".exe", ".bat", ".cmd", ".scr", ".vbs", ".js", ".lnk", ".pif", ".msi",
            // and what runs on this system
            ".sh", ".desktop", ".run", ".appimage", ".py", ".pl"};
        const QString trimmed = fileName.trimmed();
        const QStringView extension = ExtensionOf(trimmed);
        if (extension.isEmpty())
            return false;
        for (const char *candidate : extensions)
            if (extension.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    });
}

bool ReadFileVersionInfo(const QString &fileName, TFileVersionInfo &info)
{
    return Guarded(Site("ReadFileVersionInfo"), [&] {
        const QString target = QFileInfo(fileName).canonicalFilePath();
        const QString own = QFileInfo(AppPaths::ExecutablePath()).canonicalFilePath();
        if (target.isEmpty() || target != own)
            return false;
        FillOwnVersion(info);
        return true;
    });
}

void PlaySoundFile(const QString &fileName)
{
    Guarded(Site("PlaySoundFile"), [&] {
        if (QFileInfo(fileName).isFile())
            SoundPlayer::Play(fileName);
    });
}

QString SafeJoinPath(const QString &folder, const QString &receivedName)
{
    return Guarded(Site("SafeJoinPath"), [&]() -> QString {
        if (folder.isEmpty() || receivedName.trimmed().isEmpty() ||
            receivedName == QLatin1String(".") || receivedName == QLatin1String(".."))
            return QString();
        for (const QChar c : receivedName)
            if (c == u'/' || c == u'\\' || c == u'\0')
                return QString();
        return folder.endsWith(u'/') ? folder + receivedName : folder + u'/' + receivedName;
    });
}

QStringList SplitReceivedEntry(const QString &entryName)
{
    return Guarded(Site("SplitReceivedEntry"), [&]() -> QStringList {
        static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
        const QStringList parts = entryName.split(separators);
        if (drive.match(parts.first()).hasMatch())
            return {};
        for (const QString &part : parts)
            if (part.trimmed() != part || SafeJoinPath(QStringLiteral("/"), part).isEmpty())
                return {};
        return parts;
    });
}

QString SafeJoinEntry(const QString &folder, const QString &entryName)
{
    return Guarded(Site("SafeJoinEntry"), [&]() -> QString {
        const QStringList parts = SplitReceivedEntry(entryName);
        if (parts.isEmpty() || folder.isEmpty())
            return {};
        return (folder.endsWith(u'/') ? folder : folder + u'/') + parts.join(u'/');
    });
}
