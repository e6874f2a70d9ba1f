#pragma once
// The database engine held for good, as a program killed at the wrong moment
// leaves it: the engine's user-mapping memory in the lock folder has a lock
// (a process-shared mutex, not a robust one) taken by a thread that is gone,
// while another process still uses the folder, so the engine never starts
// that memory afresh. Every database creation under the folder then waits
// for the lock for good.
//
// KeepFolderInUse runs in a child process (the test program run again): it
// creates a database under FIREBIRD_LOCK and stays attached. Jam takes the
// lock from a thread that ends at once; Unjam lets it go again (the lock is
// a plain one: any thread may release it), so a test can watch the engine
// come back.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <ibase.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace EngineJam
{

// The lock heads the memory's header: three 16-bit fields and a time stamp,
// then the mutex.
inline constexpr size_t MutexOffset = 16;
// glibc's mutex kind: shared between processes, not robust.
inline constexpr int SharedKind = 128;
inline constexpr int RobustKind = 16;

inline QString MappingFile()
{
    return QFile::decodeName(qgetenv("FIREBIRD_LOCK")) + QStringLiteral("/fb_user_mapping");
}

// The engine's lock table of one database file (its memory has the same
// head): named after the file's device and inode, each eight bytes, least
// significant first, in hexadecimal.
inline QString LockTableFile(const QString &database)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(database).constData(), &info) != 0)
        return {};
    QByteArray id;
    for (const quint64 part : {quint64(info.st_dev), quint64(info.st_ino)})
        for (int byte = 0; byte < 8; ++byte)
            id += char((part >> (8 * byte)) & 0xFF);
    return QFile::decodeName(qgetenv("FIREBIRD_LOCK")) + QStringLiteral("/fb_lock_") +
           QString::fromLatin1(id.toHex());
}

// Runs body on the mapped lock of file; false when the file is missing or
// its head is not the lock this fixture knows.
template <class Body> bool OnLock(Body body, const QString &file = MappingFile())
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    void *memory = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (memory == MAP_FAILED)
        return false;
    auto *mutex = reinterpret_cast<pthread_mutex_t *>(static_cast<char *>(memory) + MutexOffset);
    int kind = 0;
    std::memcpy(&kind, static_cast<char *>(memory) + MutexOffset + 16, sizeof kind);
    const bool known = (kind & SharedKind) && !(kind & RobustKind);
    if (known)
        body(mutex);
    ::munmap(memory, 4096);
    return known;
}

// Takes the lock from a thread that then ends without letting it go.
inline bool Jam(const QString &file = MappingFile())
{
    bool taken = false;
    std::thread([&] {
        taken = OnLock([](pthread_mutex_t *mutex) { ::pthread_mutex_lock(mutex); }, file);
    }).join();
    return taken;
}

inline bool Unjam(const QString &file = MappingFile())
{
    return OnLock([](pthread_mutex_t *mutex) { ::pthread_mutex_unlock(mutex); }, file);
}

// In the child: creates database (a path) under FIREBIRD_LOCK, stays
// attached, says "kept" on standard output and waits to be killed.
[[noreturn]] inline void KeepFolderInUse(const QString &database)
{
    void *library = ::dlopen("libfbclient.so.2", RTLD_NOW | RTLD_GLOBAL);
    auto execute = library ? reinterpret_cast<decltype(&isc_dsql_execute_immediate)>(
                                 ::dlsym(library, "isc_dsql_execute_immediate"))
                           : nullptr;
    if (!execute) {
        ::write(STDOUT_FILENO, "failed\n", 7);
        ::_exit(1);
    }
    QFile::remove(database);
    const QByteArray statement =
        "CREATE DATABASE '" + QFile::encodeName(database) + "' USER 'SYSDBA' PASSWORD 'pinecrest'";
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    execute(status, &handle, &transaction, 0, statement.constData(), SQL_DIALECT_V6, nullptr);
    const bool made = !(status[0] == 1 && status[1] != 0);
    const bool mapped = QFile::exists(MappingFile());
    if (!made || !mapped) {
        ::write(STDOUT_FILENO, "failed\n", 7);
        ::_exit(1);
    }
    ::write(STDOUT_FILENO, "kept\n", 5);
    for (;;)
        ::pause();
}

// Ends the program, failed, when the test is not over by the deadline: a
// wait for a held engine must never hang the run.
class TDeadline
{
public:
    explicit TDeadline(std::chrono::seconds limit)
        : FThread([this, limit] {
              std::unique_lock lock(FLock);
              if (!FOver.wait_for(lock, limit, [this] { return FDone; })) {
                  std::fprintf(stderr, "hung: the test did not end within %d s\n",
                               int(limit.count()));
                  std::_Exit(3);
              }
          })
    {
    }
    ~TDeadline()
    {
        {
            std::lock_guard lock(FLock);
            FDone = true;
        }
        FOver.notify_all();
        FThread.join();
    }

private:
    std::mutex FLock;
    std::condition_variable FOver;
    bool FDone = false;
    std::thread FThread;
};

} // namespace EngineJam
