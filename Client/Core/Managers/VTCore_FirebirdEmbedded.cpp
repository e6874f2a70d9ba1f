#include "VTCore_FirebirdEmbedded.h"

#include "VTCore_FirebirdIcu.h"
#include "VTException.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <QVariant>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <ibase.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace FirebirdEmbedded
{
namespace
{

const char *const LibraryNames[] = {"libfbclient.so.2", "libfbclient.so"};

// The entry points creation needs, resolved once. The library stays loaded
// for the life of the process: the embedded engine starts threads inside it,
// and the Qt driver uses the same copy.
struct TClientApi {
    decltype(&isc_dsql_execute_immediate) ExecuteImmediate = nullptr;
    decltype(&isc_attach_database) AttachDatabase = nullptr;
    decltype(&isc_detach_database) DetachDatabase = nullptr;
    decltype(&fb_interpret) Interpret = nullptr;
    decltype(&isc_sqlcode) SqlCode = nullptr;
    decltype(&isc_sql_interprete) SqlInterprete = nullptr;
    decltype(&isc_dsql_execute_m) ExecuteMessage = nullptr; // optional: see MarkCursorOpen
    bool Complete() const
    {
        return ExecuteImmediate && AttachDatabase && DetachDatabase && Interpret && SqlCode &&
               SqlInterprete;
    }
};

void *OpenLibrary(int mode)
{
    for (const char *name : LibraryNames) {
        if (void *handle = dlopen(name, mode))
            return handle;
    }
    return nullptr;
}

template <class F> void Resolve(void *library, const char *name, F &target)
{
    target = reinterpret_cast<F>(dlsym(library, name));
}

const TClientApi &ClientApi()
{
    static const TClientApi api = [] {
        TClientApi result;
        void *library = OpenLibrary(RTLD_NOW | RTLD_GLOBAL);
        if (!library)
            return result;
        Resolve(library, "isc_dsql_execute_immediate", result.ExecuteImmediate);
        Resolve(library, "isc_attach_database", result.AttachDatabase);
        Resolve(library, "isc_detach_database", result.DetachDatabase);
        Resolve(library, "fb_interpret", result.Interpret);
        Resolve(library, "isc_sqlcode", result.SqlCode);
        Resolve(library, "isc_sql_interprete", result.SqlInterprete);
        Resolve(library, "isc_dsql_execute_m", result.ExecuteMessage);
        return result;
    }();
    return api;
}

// Raises the "DB Error" exception, with the engine's messages and SQL code,
// when the status vector holds an error.
void CheckStatus(const TClientApi &api, const ISC_STATUS *status)
{
    if (!(status[0] == 1 && status[1] != 0))
        return;
    QString messages;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (api.Interpret(buffer, sizeof buffer, &cursor) > 0)
        messages += u' ' + QString::fromLocal8Bit(buffer);
    const ISC_LONG sqlCode = api.SqlCode(status);
    char sqlText[1024] = {};
    api.SqlInterprete(static_cast<short>(sqlCode), sqlText, sizeof sqlText);
    throw Exception(QStringLiteral("DB Error: %1. Error Code: %2.%3")
                        .arg(messages)
                        .arg(sqlCode)
                        .arg(QString::fromLocal8Bit(sqlText)));
}

QByteArray Quoted(const QByteArray &text)
{
    QByteArray result = text;
    result.replace('\'', "''");
    return '\'' + result + '\'';
}

QString OrDefault(const QString &value, const char *fallback)
{
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The name and password a statement or attachment takes when none is given.
QByteArray UserOrDefault(const QString &user)
{
    return OrDefault(user, "SYSDBA").toLocal8Bit();
}

QByteArray PasswordOrDefault(const QString &password)
{
    return OrDefault(password, "pinecrest").toLocal8Bit();
}

// In the program's own lock folder: what every running instance holds.
constexpr const char *InstancesFileName = "quorvel-instances";

std::once_flag EnvironmentOnce;
QString ChosenLockFolder;

} // namespace

void PrepareEnvironment()
{
    std::call_once(EnvironmentOnce, [] {
        // Before the engine looks for ICU (and links the lookup's dlopen
        // into every program that opens a history).
        FirebirdIcu::LoadedIcuFolder();
        const QByteArray named = qgetenv("FIREBIRD_LOCK");
        if (!named.isEmpty()) {
            ChosenLockFolder = QFile::decodeName(named);
            return;
        }
        // A folder not ours to use leaves the engine's default.
        const QString folder = OwnLockFolder();
        if (ClaimLockFolder(folder)) {
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
            ChosenLockFolder = folder;
        }
    });
}

QString OwnLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/quorvel-firebird");
    return QDir::tempPath() + QStringLiteral("/quorvel-firebird-%1").arg(getuid());
}

bool ClaimLockFolder(const QString &folder, bool *cleared)
{
    if (cleared)
        *cleared = false;
    const QByteArray encoded = QFile::encodeName(folder);
    mkdir(encoded.constData(), 0700);
    struct stat info {
    };
    // Another user's folder of that name (or a link) is not ours to share.
    if (lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    chmod(encoded.constData(), 0700);
    // Kept open, and locked, for the life of the process.
    const int fd =
        ::open(QFile::encodeName(folder + u'/' + QLatin1String(InstancesFileName)).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // No instance uses the folder: nothing in it is anyone's now.
        const QStringList stale = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString &name : stale)
            if (name != QLatin1String(InstancesFileName) && QFile::remove(folder + u'/' + name) &&
                cleared)
                *cleared = true;
    }
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    return true;
}

QString LockFolder()
{
    PrepareEnvironment();
    return ChosenLockFolder;
}

TCreateResult CreateDatabase(const QString &host, const QString &path, const QString &user,
                             const QString &password, const QString &pageSize,
                             const QString &charSet)
{
    PrepareEnvironment();
    const TClientApi &api = ClientApi();
    if (!api.Complete())
        return TCreateResult::LibraryMissing;

    QByteArray target = QFile::encodeName(path);
    if (!host.isEmpty())
        target = host.toLocal8Bit() + ':' + target;
    const QByteArray statement =
        "CREATE DATABASE " + Quoted(target) + " USER " + Quoted(UserOrDefault(user)) +
        " PASSWORD " + Quoted(PasswordOrDefault(password)) + " PAGE_SIZE " +
        OrDefault(pageSize, "16384").toLatin1() + " DEFAULT CHARACTER SET " +
        OrDefault(charSet, "UNICODE_FSS").toLatin1();
    if (statement.size() > 0xFFFF) // the call's length is 16 bits
        throw Exception(QStringLiteral("DB Error: database path too long."));

    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    api.ExecuteImmediate(status, &database, &transaction,
                         static_cast<unsigned short>(statement.size()), statement.constData(),
                         SQL_DIALECT_V6, nullptr);
    CheckStatus(api, status);
    api.DetachDatabase(status, &database);
    CheckStatus(api, status);
    return TCreateResult::Created;
}

void SetPageBuffers(const QString &path, const QString &user, const QString &password,
                    quint32 pages)
{
    PrepareEnvironment();
    const TClientApi &api = ClientApi();
    if (!api.Complete())
        return;
    // A parameter block: version, then tag, length and value for each item.
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray &value) {
        if (value.size() > 255)
            throw Exception(QStringLiteral("DB Error: parameter too long."));
        dpb += tag;
        dpb += char(value.size());
        dpb += value;
    };
    add(isc_dpb_user_name, UserOrDefault(user));
    add(isc_dpb_password, PasswordOrDefault(password));
    QByteArray count(4, '\0');
    for (int i = 0; i < 4; ++i) // little-endian, as the engine reads it
        count[i] = char((pages >> (8 * i)) & 0xFF);
    add(isc_dpb_set_page_buffers, count);

    const QByteArray target = QFile::encodeName(path);
    if (target.size() > 0x7FFF) // the call's length is a short
        throw Exception(QStringLiteral("DB Error: database path too long."));
    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = 0;
    api.AttachDatabase(status, static_cast<short>(target.size()), target.constData(), &database,
                       static_cast<short>(dpb.size()), dpb.constData());
    CheckStatus(api, status);
    api.DetachDatabase(status, &database);
    CheckStatus(api, status);
}

void MarkCursorOpen(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result)
        return;
    const QVariant handle = result->handle();
    if (handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return;
    isc_stmt_handle statement = *static_cast<const isc_stmt_handle *>(handle.constData());
    const TClientApi &api = ClientApi();
    if (!statement || !api.ExecuteMessage)
        return;
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle transaction = 0;
    // Message type -1 runs nothing: the client library only notes the
    // statement's cursor as open, so the next close finds one.
    api.ExecuteMessage(status, &transaction, &statement, 0, nullptr,
                       static_cast<unsigned short>(-1), 0, nullptr);
}

bool FileInUse(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // releases the probe's own lock, if it took one
    return held;
}

QString WhyUnreachable(const QString &path)
{
    if (FileInUse(path))
        return QStringLiteral("another database engine holds it");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // The engine reads its header first.
    char head[1024];
    const bool read = ::pread(fd, head, sizeof head, 0) >= 0;
    const int error = errno;
    ::close(fd);
    return read ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

bool Shutdown(std::chrono::milliseconds limit)
{
    struct TState {
        std::mutex Lock;
        std::condition_variable Over;
        bool Done = false;
    };
    // Kept for good: the shutdown may run on after every static is gone.
    static auto *const once = new std::mutex;
    static auto *const started = new std::shared_ptr<TState>;
    std::shared_ptr<TState> state;
    {
        std::lock_guard lock(*once);
        if (!*started) {
            *started = std::make_shared<TState>();
            // Let go, not joined: a shutdown held for good must not hold the
            // exit too.
            std::thread([state = *started] {
                if (void *library = OpenLibrary(RTLD_NOW | RTLD_NOLOAD)) {
                    if (auto shutdown =
                            reinterpret_cast<decltype(&fb_shutdown)>(dlsym(library, "fb_shutdown")))
                        shutdown(0, fb_shutrsn_app_stopped);
                    dlclose(library); // only the reference RTLD_NOLOAD took
                }
                std::lock_guard lock(state->Lock);
                state->Done = true;
                state->Over.notify_all();
            }).detach();
        }
        state = *started;
    }
    std::unique_lock lock(state->Lock);
    if (limit == std::chrono::milliseconds::max()) {
        state->Over.wait(lock, [&] { return state->Done; });
        return true;
    }
    return state->Over.wait_for(lock, limit, [&] { return state->Done; });
}

} // namespace FirebirdEmbedded
