#include "VTCore_LandingFile.h"

#include "VTCore_CommonFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{

// The numbered names tried before giving up: a folder holding this many
// copies is a fault somewhere else.
constexpr int MaxCopies = 10000;
// Received files are never executable.
constexpr mode_t FileMode = 0644;

int EncodedSize(QStringView text)
{
    return int(QFile::encodeName(text.toString()).size());
}

// The longest start of text taking at most room encoded bytes, never
// splitting a surrogate pair.
QString CutBytes(QStringView text, int room)
{
    qsizetype end = 0;
    int used = 0;
    while (end < text.size()) {
        const qsizetype step =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
                ? 2
                : 1;
        const int bytes = EncodedSize(text.mid(end, step));
        if (used + bytes > room)
            break;
        used += bytes;
        end += step;
    }
    return text.left(end).toString();
}

// The extension kept when a name is cut: from the last full stop (not a
// leading one), and only while it leaves half the room for the name.
QStringView ExtensionKept(QStringView name, int maxBytes)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    const QStringView extension = name.mid(dot);
    return EncodedSize(extension) <= maxBytes / 2 ? extension : QStringView();
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// What is at path, never through a link: 0 when nothing is.
mode_t KindAt(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

} // namespace

QString TLandingFile::FitName(const QString &name, int maxBytes)
{
    return NumberedName(name, 0, maxBytes);
}

QString TLandingFile::PlainName(const QString &received)
{
    QString local = received.trimmed();
    for (QChar &c : local)
        if (c == u'/' || c == u'\\' || c == u'\0' || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u'_';
    if (local.isEmpty() || local == QLatin1String(".") || local == QLatin1String(".."))
        return QStringLiteral("_");
    return FitName(local);
}

QString TLandingFile::NumberedName(const QString &name, int copy, int maxBytes)
{
    const QString mark = copy > 0 ? u'(' + QString::number(copy) + u')' : QString();
    if (mark.isEmpty() && EncodedSize(name) <= maxBytes)
        return name;
    const QStringView extension = ExtensionKept(name, maxBytes);
    const QStringView base = QStringView(name).chopped(extension.size());
    const int room = maxBytes - EncodedSize(mark) - EncodedSize(extension);
    return CutBytes(base, room) + mark + extension.toString();
}

TLandingFile::~TLandingFile()
{
    Discard();
}

bool TLandingFile::Fail(const QString &why)
{
    FFailure = why;
    return false;
}

bool TLandingFile::CreateNew(const QString &folder, const QString &name)
{
    Discard();
    if (folder.isEmpty() || SafeJoinPath(QStringLiteral("/"), name).isEmpty())
        return Fail(QStringLiteral("refused the name %1").arg(name));
    QDir().mkpath(folder);
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Fail(QStringLiteral("cannot open %1: %2").arg(folder, ErrnoText()));
    int fd = -1;
    QString landed;
    for (int copy = 0; fd < 0 && copy < MaxCopies; ++copy) {
        landed = NumberedName(name, copy);
        // O_EXCL: an existing name, a link or a FIFO included, is never
        // opened.
        fd = ::openat(dir, QFile::encodeName(landed).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    const QString why = ErrnoText();
    ::close(dir);
    if (fd < 0)
        return Fail(QStringLiteral("cannot create %1 in %2: %3").arg(name, folder, why));
    ::fchmod(fd, FileMode);
    FFile = std::make_unique<QFile>();
    FPath = SafeJoinPath(folder, landed);
    FWorkPath = FPath;
    FReplacing = false;
    if (!FFile->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Discard();
        return Fail(QStringLiteral("cannot open %1").arg(FPath));
    }
    return true;
}

bool TLandingFile::Replace(const QString &path)
{
    Discard();
    const mode_t kind = KindAt(path);
    if (path.isEmpty() || (kind != 0 && kind != S_IFREG))
        return Fail(QStringLiteral("%1 is not a regular file").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // A new file beside the target (never an existing one), renamed over it
    // when whole.
    auto work = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.landing-XXXXXX"));
    work->setAutoRemove(false);
    if (!work->open())
        return Fail(QStringLiteral("cannot create a file beside %1").arg(path));
    work->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                         QFile::ReadOther);
    FWorkPath = work->fileName();
    FFile = std::move(work);
    FPath = path;
    FReplacing = true;
    return true;
}

bool TLandingFile::Commit()
{
    if (!FFile)
        return Fail(QStringLiteral("nothing open"));
    const bool written = FFile->flush();
    FFile->close();
    if (!written || FFile->error() != QFileDevice::NoError) {
        const QString why = FFile->errorString();
        Discard();
        return Fail(QStringLiteral("cannot write %1: %2").arg(FPath, why));
    }
    if (FReplacing) {
        // Checked again: the target may have changed while the bytes came.
        const mode_t kind = KindAt(FPath);
        if (kind != 0 && kind != S_IFREG) {
            Discard();
            return Fail(QStringLiteral("%1 is not a regular file").arg(FPath));
        }
        // A rename replaces the name itself: a link put there meanwhile is
        // replaced, never written through.
        if (::rename(QFile::encodeName(FWorkPath).constData(),
                     QFile::encodeName(FPath).constData()) != 0) {
            const QString why = ErrnoText();
            Discard();
            return Fail(QStringLiteral("cannot replace %1: %2").arg(FPath, why));
        }
    }
    FFile.reset();
    FWorkPath.clear();
    return true;
}

void TLandingFile::Discard()
{
    FFile.reset();
    if (!FWorkPath.isEmpty())
        ::unlink(QFile::encodeName(FWorkPath).constData());
    FWorkPath.clear();
}

bool TLandingFile::Store(const QString &path, const QByteArray &bytes, QString *failure)
{
    TLandingFile file;
    const bool stored =
        file.Replace(path) && file.File().write(bytes) == bytes.size() && file.Commit();
    if (!stored && failure)
        *failure =
            file.Failure().isEmpty() ? QStringLiteral("cannot write %1").arg(path) : file.Failure();
    return stored;
}
