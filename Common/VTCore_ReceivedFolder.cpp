#include "VTCore_ReceivedFolder.h"

#include "VTCore_CommonFiles.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace
{

// The numbered names tried before giving up: a folder holding this many
// copies is a fault somewhere else.
constexpr int MaxCopies = 10000;
constexpr mode_t FolderMode = 0777; // less the umask, as any folder we make
// Received files are never executable.
constexpr mode_t FileMode = 0644;

// Closes a descriptor when it goes.
class TFd
{
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }
    void Reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }

private:
    int FFd;
};

// The parts of a relative path the folder made; empty (with ok false) when
// any part is no plain name.
QStringList PartsOf(const QString &relative, bool &ok)
{
    ok = true;
    if (relative.isEmpty())
        return {};
    const QStringList parts = relative.split(u'/');
    for (const QString &part : parts)
        ok = ok && !SafeJoinPath(QStringLiteral("/"), part).isEmpty();
    return ok ? parts : QStringList();
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TReceivedFolder::~TReceivedFolder()
{
    if (FRoot >= 0)
        ::close(FRoot);
}

bool TReceivedFolder::Fail(const QString &why)
{
    FFailure = why;
    return false;
}

bool TReceivedFolder::Open(const QString &target, const QString &announcedName)
{
    if (IsOpen())
        return Fail(QStringLiteral("the folder is open already"));
    const QStringList name = SplitReceivedEntry(announcedName);
    if (name.size() != 1)
        return Fail(QStringLiteral("refused the folder name %1").arg(announcedName));
    // The folder the user chose is taken as it is, links and all.
    if (target.isEmpty() || !QDir().mkpath(target))
        return Fail(QStringLiteral("cannot create %1").arg(target));
    const TFd parent(
        ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.Get() < 0)
        return Fail(QStringLiteral("cannot open %1: %2").arg(target, ErrnoText()));
    for (int copy = 0; copy <= MaxCopies; ++copy) {
        const QString local =
            copy == 0 ? name.first() : QStringLiteral("%1(%2)").arg(name.first()).arg(copy);
        const QByteArray native = QFile::encodeName(local);
        // mkdir makes a new folder or fails: whatever has the name, even a
        // dangling link, is left alone.
        if (::mkdirat(parent.Get(), native.constData(), FolderMode) != 0) {
            if (errno == EEXIST)
                continue;
            return Fail(
                QStringLiteral("cannot create %1 in %2: %3").arg(local, target, ErrnoText()));
        }
        FRoot = ::openat(parent.Get(), native.constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (FRoot < 0)
            return Fail(QStringLiteral("cannot open %1 in %2: %3").arg(local, target, ErrnoText()));
        FTarget = target.endsWith(u'/') ? target : target + u'/';
        FAnnounced = name.first();
        FLocalName = local;
        return true;
    }
    return Fail(QStringLiteral("no free name for %1 in %2").arg(announcedName, target));
}

QString TReceivedFolder::Path() const
{
    return IsOpen() ? FTarget + FLocalName + u'/' : QString();
}

std::optional<QString> TReceivedFolder::Relative(const QString &entryName) const
{
    const QStringList parts = SplitReceivedEntry(entryName);
    if (!IsOpen() || parts.isEmpty() || parts.first().compare(FAnnounced, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return parts.mid(1).join(u'/');
}

QString TReceivedFolder::PathOf(const QString &relative) const
{
    return Path() + relative;
}

int TReceivedFolder::OpenFolder(const QStringList &parts, bool make)
{
    if (!IsOpen()) {
        Fail(QStringLiteral("the folder is not open"));
        return -1;
    }
    TFd folder(::openat(FRoot, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString &part : parts) {
        if (folder.Get() < 0)
            break;
        const QByteArray native = QFile::encodeName(part);
        if (make && ::mkdirat(folder.Get(), native.constData(), FolderMode) != 0 &&
            errno != EEXIST) {
            Fail(QStringLiteral("cannot create %1: %2").arg(part, ErrnoText()));
            return -1;
        }
        // A link in the way fails here, whatever it points to.
        folder.Reset(::openat(folder.Get(), native.constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.Get() < 0) {
            Fail(QStringLiteral("%1 is no folder of ours: %2").arg(part, ErrnoText()));
            return -1;
        }
    }
    if (folder.Get() < 0)
        Fail(QStringLiteral("cannot open %1: %2").arg(Path(), ErrnoText()));
    return folder.Release();
}

bool TReceivedFolder::MakeFolder(const QString &relative)
{
    bool ok = false;
    const QStringList parts = PartsOf(relative, ok);
    if (!ok)
        return Fail(QStringLiteral("refused the path %1").arg(relative));
    const TFd folder(OpenFolder(parts, true));
    return folder.Get() >= 0;
}

bool TReceivedFolder::MakeParents(const QString &relative)
{
    bool ok = false;
    QStringList parts = PartsOf(relative, ok);
    if (!ok || parts.isEmpty())
        return Fail(QStringLiteral("refused the path %1").arg(relative));
    parts.removeLast();
    const TFd folder(OpenFolder(parts, true));
    return folder.Get() >= 0;
}

std::unique_ptr<QFile> TReceivedFolder::CreateFile(const QString &relative)
{
    bool ok = false;
    QStringList parts = PartsOf(relative, ok);
    if (!ok || parts.isEmpty()) {
        Fail(QStringLiteral("refused the path %1").arg(relative));
        return nullptr;
    }
    const QString name = parts.takeLast();
    const TFd folder(OpenFolder(parts, true));
    if (folder.Get() < 0)
        return nullptr;
    // O_EXCL: an existing name, a link included, is never opened.
    TFd fd(::openat(folder.Get(), QFile::encodeName(name).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode));
    if (fd.Get() < 0) {
        Fail(QStringLiteral("cannot create %1: %2").arg(relative, ErrnoText()));
        return nullptr;
    }
    ::fchmod(fd.Get(), FileMode);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd.Get(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        Fail(QStringLiteral("cannot open %1").arg(relative));
        return nullptr;
    }
    fd.Release();
    return file;
}

void TReceivedFolder::RemoveFile(const QString &relative)
{
    bool ok = false;
    QStringList parts = PartsOf(relative, ok);
    if (!ok || parts.isEmpty())
        return;
    const QString name = parts.takeLast();
    const TFd folder(OpenFolder(parts, false));
    if (folder.Get() >= 0)
        ::unlinkat(folder.Get(), QFile::encodeName(name).constData(), 0);
}

std::unique_ptr<QFile> TReceivedFolder::CreateNewFile(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    // NewOnly opens with O_EXCL, which never follows a link.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return nullptr;
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                         QFile::ReadOther);
    return file;
}
