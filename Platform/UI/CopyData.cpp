#include "CopyData.h"

#include "VTBugReport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <mutex>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "CopyData", method};
}

constexpr int UserNameOffset = 16;
constexpr int UserNameLength = 50;
constexpr int NickNameOffset = 118;
constexpr int ActualNameOffset = 160;
constexpr int ShortNameLength = 20;

qint32 ReadInt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

void WriteInt(QByteArray &bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

// At most length characters of text at offset; the rest of the slot keeps
// its zeros.
void WriteText(QByteArray &bytes, int offset, const QString &text, int length)
{
    const QString cut = text.left(length);
    for (qsizetype i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), bytes.data() + offset + 2 * i);
}

// How many bytes a request of kind reads.
int NeededSize(int kind)
{
    switch (kind) {
    case CopyDataKindLoginInfo:
        return 8;
    case CopyDataKindOpenChat:
        return CopyDataRequestSize;
    default:
        return 4;
    }
}

// What arrived on socket so far, at most one request's bytes; the rest is
// never read.
QByteArray Take(QLocalSocket *socket)
{
    QByteArray buffer = socket->property("request").toByteArray();
    buffer += socket->read(CopyDataRequestSize - buffer.size());
    socket->setProperty("request", buffer);
    return buffer;
}

} // namespace

std::optional<TCopyDataRequest> DecodeCopyDataRequest(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    TCopyDataRequest request;
    request.Kind = ReadInt(bytes, 0);
    switch (request.Kind) {
    case CopyDataKindLoginInfo:
        if (bytes.size() < NeededSize(request.Kind))
            return std::nullopt;
        return request;
    case CopyDataKindOpenChat: {
        // Whole characters only, up to the first NUL or the slot's end.
        const qsizetype available = std::min<qsizetype>((bytes.size() - 4) / 2, CopyDataKeyLength);
        QString key;
        for (qsizetype i = 0; i < available; ++i) {
            const quint16 unit = qFromLittleEndian<quint16>(bytes.constData() + 4 + 2 * i);
            if (unit == 0)
                break;
            key.append(QChar(unit));
        }
        request.UserKey = key.trimmed();
        if (request.UserKey.isEmpty())
            return std::nullopt;
        return request;
    }
    default:
        return std::nullopt;
    }
}

QByteArray EncodeCopyDataLoginInfo(const TCopyDataLoginInfo &info)
{
    QByteArray bytes(CopyDataLoginInfoSize, '\0');
    WriteInt(bytes, 0, CopyDataKindLoginInfo);
    WriteInt(bytes, 4, info.Handle);
    WriteInt(bytes, 8, info.Logined ? -1 : 0);
    if (info.Logined) {
        WriteInt(bytes, 12, info.UserId);
        WriteText(bytes, UserNameOffset, info.UserName, UserNameLength);
        WriteText(bytes, NickNameOffset, info.NickName, ShortNameLength);
        WriteText(bytes, ActualNameOffset, info.ActualName, ShortNameLength);
    }
    return bytes;
}

QString CopyDataSocketPath(const QString &programName)
{
    return Guarded(Site("CopyDataSocketPath"), [&]() -> QString {
        const TCopyDataFolder folder = CopyDataSocketFolder(programName);
        static std::once_flag reported;
        if (!folder.Refused.isEmpty())
            std::call_once(reported, [&] {
                TVTBugReport::ReportError(
                    QStringLiteral("%1 is not the user's own folder: the local request socket "
                                   "is in %2")
                        .arg(folder.Refused,
                             folder.Folder.isEmpty() ? QStringLiteral("no folder") : folder.Folder),
                    QString::fromLatin1(CorePackage), QStringLiteral("CopyData"),
                    QStringLiteral("CopyDataSocketPath"));
            });
        if (folder.Folder.isEmpty())
            return {};
        return folder.Folder + u'/' + CopyDataSocketName(programName);
    });
}

TCopyDataServer::TCopyDataServer(THandler handler) : FHandler(std::move(handler)) {}

TCopyDataServer::~TCopyDataServer() = default;

bool TCopyDataServer::Listen(const QString &path)
{
    return Guarded(
        Site("TCopyDataServer.Listen"),
        [&] {
            if (path.isEmpty())
                return false;
            // A running program answers; a socket file alone is left over.
            // Listening would replace either.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
                QLocalSocket probe;
                probe.connectToServer(path);
                if (probe.waitForConnected(1000))
                    return false;
                QLocalServer::removeServer(path);
            }
            FServer = std::make_unique<QLocalServer>();
            FServer->setSocketOptions(QLocalServer::UserAccessOption);
            if (!FServer->listen(path))
                return false;
            QObject::connect(FServer.get(), &QLocalServer::newConnection, this,
                             [this] { Accept(); });
            return true;
        },
        false);
}

QString TCopyDataServer::Path() const
{
    return FServer ? FServer->fullServerName() : QString();
}

void TCopyDataServer::Accept()
{
    Guarded(Site("TCopyDataServer.Accept"), [&] {
        while (QLocalSocket *socket = FServer->nextPendingConnection()) {
            socket->setParent(this);
            auto *timer = new QTimer(socket);
            timer->setSingleShot(true);
            QPointer<QLocalSocket> guard(socket);
            connect(timer, &QTimer::timeout, this, [this, guard] {
                if (guard)
                    Finish(guard);
            });
            connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
                if (guard)
                    Read(guard);
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, guard] {
                if (guard)
                    Finish(guard);
            });
            timer->start(PartialTimeoutMs);
            Read(socket);
        }
    });
}

void TCopyDataServer::Read(QLocalSocket *socket)
{
    Guarded(Site("TCopyDataServer.Read"), [&] {
        if (socket->property("done").toBool())
            return;
        const QByteArray buffer = Take(socket);
        if (buffer.size() >= 4 && buffer.size() >= NeededSize(ReadInt(buffer, 0)))
            Finish(socket);
    });
}

void TCopyDataServer::Finish(QLocalSocket *socket)
{
    Guarded(Site("TCopyDataServer.Finish"), [&] {
        if (socket->property("done").toBool())
            return;
        const QByteArray request = Take(socket);
        socket->setProperty("done", true);
        ++FFinished;
        const QByteArray answer = FHandler ? FHandler(request) : QByteArray();
        if (!answer.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(answer);
            socket->flush();
        }
        // Closing waits for the answer to be written; the socket goes after.
        if (socket->state() == QLocalSocket::UnconnectedState) {
            socket->deleteLater();
            return;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
    });
}
