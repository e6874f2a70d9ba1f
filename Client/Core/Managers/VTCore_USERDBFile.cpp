#include "VTCore_USERDBFile.h"

#include "VTException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace USERDBFile
{
namespace
{

const QString TemporarySuffix = QStringLiteral(".tmp");
// How long a copy waits for an engine that has its source attached.
constexpr std::chrono::seconds CopyLockPatience{10};

[[noreturn]] void Fail(const QString &what, const QString &path)
{
    throw Exception(
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(strerror(errno))));
}

// A rename survives a power cut only once its folder is on disk too.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void SyncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0)
        Fail(QStringLiteral("cannot open"), path);
    const int result = ::fsync(fd);
    ::close(fd);
    if (result != 0)
        Fail(QStringLiteral("cannot flush"), path);
}

} // namespace

QString TemporaryName(const QString &target)
{
    return target + u'.' + QString::number(::getpid()) + TemporarySuffix;
}

void RemoveStaleTemporaries(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + u'.';
    QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList(QStringList{prefix + u'*' + TemporarySuffix}, QDir::Files);
    for (const QString &name : names) {
        bool number = false;
        const qint64 pid =
            QStringView(name)
                .sliced(prefix.size(), name.size() - prefix.size() - TemporarySuffix.size())
                .toLongLong(&number);
        if (!number || pid <= 0)
            continue;
        // Another process making the same file keeps its own.
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;
        folder.remove(name);
    }
}

void Publish(const QString &temporary, const QString &target)
{
    try {
        SyncFile(temporary);
        if (::rename(QFile::encodeName(temporary).constData(),
                     QFile::encodeName(target).constData()) != 0)
            Fail(QStringLiteral("cannot rename into place"), target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    SyncFolder(QFileInfo(target).absolutePath());
}

void Copy(const QString &source, const QString &temporary)
{
    QFile::remove(temporary);
    // The database engine holds a file it has attached under an exclusive
    // lock and may write its header meanwhile: the copy waits for its end,
    // under a shared lock of its own.
    QFile guard(source);
    if (!guard.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open %1: %2").arg(source, guard.errorString()));
    const auto deadline = std::chrono::steady_clock::now() + CopyLockPatience;
    while (::flock(guard.handle(), LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            Fail(QStringLiteral("cannot lock"), source);
        if (std::chrono::steady_clock::now() >= deadline)
            throw Exception(QStringLiteral("%1 stays in use").arg(source));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    QFile file(source);
    if (!file.copy(temporary))
        throw Exception(
            QStringLiteral("cannot copy %1 to %2: %3").arg(source, temporary, file.errorString()));
}

QString SetAsideName(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + u'.' +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u'-' + QString::number(n) + suffix;
    return name;
}

QString SetAside(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        throw Exception(QStringLiteral("%1 is not a regular file").arg(path));
    const QString name = SetAsideName(path, now);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) != 0)
        Fail(QStringLiteral("cannot set aside"), path);
    SyncFolder(info.absolutePath());
    return name;
}

} // namespace USERDBFile
