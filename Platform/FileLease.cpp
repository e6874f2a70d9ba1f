#include "FileLease.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FileLease
{

// Files open in the processes we can see, by device and inode.
struct TOpenFileProbe::TOpenFiles {
    std::set<std::pair<dev_t, ino_t>> Files;
};

namespace
{

bool IsNumber(const char *name)
{
    if (*name == '\0')
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// Calls visit with the path of every entry of folder whose name is a number.
template <typename Visit> void ForEachNumbered(const std::string &folder, Visit &&visit)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return; // another user's process, or one that has just ended
    while (const dirent *entry = ::readdir(dir))
        if (IsNumber(entry->d_name))
            visit(folder + '/' + entry->d_name);
    ::closedir(dir);
}

void ReadOpenFiles(std::set<std::pair<dev_t, ino_t>> &files)
{
    ForEachNumbered("/proc", [&](const std::string &process) {
        ForEachNumbered(process + "/fd", [&](const std::string &fd) {
            struct stat st {
            };
            if (::stat(fd.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                files.emplace(st.st_dev, st.st_ino);
        });
    });
}

enum class TLeaseAnswer { Free, Open, Unknown };

TLeaseAnswer TryWriteLease(int fd)
{
    // Breaking a lease signals its holder, SIGIO by default, which would end
    // the program if another process opened the file in the moment we hold
    // it. SIGURG is ignored unless someone handles it, so ask for that one.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return TLeaseAnswer::Free;
    }
    return errno == EAGAIN || errno == EBUSY ? TLeaseAnswer::Open : TLeaseAnswer::Unknown;
}

} // namespace

TOpenFileProbe::TOpenFileProbe(bool tryLease) : FTryLease(tryLease) {}
TOpenFileProbe::~TOpenFileProbe() = default;

bool TOpenFileProbe::IsOpen(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st {
    };
    const bool known = ::fstat(fd, &st) == 0;
    TLeaseAnswer answer = TLeaseAnswer::Open;
    if (known)
        answer = FTryLease ? TryWriteLease(fd) : TLeaseAnswer::Unknown;
    ::close(fd);
    if (answer != TLeaseAnswer::Unknown)
        return answer == TLeaseAnswer::Open;
    if (!FOpenFiles) {
        FOpenFiles = std::make_unique<TOpenFiles>();
        ReadOpenFiles(FOpenFiles->Files);
    }
    return FOpenFiles->Files.count({st.st_dev, st.st_ino}) != 0;
}

} // namespace FileLease
