#pragma once
// The local interface through which other programs of the same user ask the
// running client for the logged-in user or to open a chat: a local socket
// in the user's runtime folder, one little-endian request record per
// connection, the login info record written back on the same connection.
//
// Request: kind (int32) at 0; kind 1: the requester's handle (int32) at 4;
// kind 2: the user key at 4, up to 51 UTF-16 characters ending at a NUL.
// Login info (202 bytes, zero-filled): kind 1 at 0, handle at 4, logged in
// (-1 or 0) at 8, user id at 12, user name (50 characters) at 16, nickname
// (20) at 118, actual name (20) at 160.

#include "CopyDataPath.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

inline constexpr int CopyDataKindLoginInfo = 1;
inline constexpr int CopyDataKindOpenChat = 2;
inline constexpr int CopyDataKeyLength = 51;
// The longest request a kind reads: kind and a full key.
inline constexpr int CopyDataRequestSize = 4 + 2 * CopyDataKeyLength;
inline constexpr int CopyDataLoginInfoSize = 202;

struct TCopyDataRequest {
    int Kind = 0;
    // Kind 2: the key, trimmed and never empty.
    QString UserKey;
};

// The request of bytes; none when its kind is unknown, the record is
// shorter than its kind needs or a kind-2 key is empty.
std::optional<TCopyDataRequest> DecodeCopyDataRequest(const QByteArray &bytes);

struct TCopyDataLoginInfo {
    qint32 Handle = 0;
    bool Logined = false;
    // Written only when logged in; longer names are cut.
    qint32 UserId = 0;
    QString UserName, NickName, ActualName;
};
QByteArray EncodeCopyDataLoginInfo(const TCopyDataLoginInfo &info);

// The socket's path for the listening client (CopyDataSocketFolder): in
// $XDG_RUNTIME_DIR, else in a folder of the user's own (0700) under the
// temporary folder. When the usual folder there is not the user's own, the
// private one used instead is reported once. Empty when no folder can be
// had.
QString CopyDataSocketPath(const QString &programName);

// Answers one request per connection: the handler gets the bytes that
// arrived (at most CopyDataRequestSize) once the kind's record is whole,
// the requester closed or PartialTimeoutMs passed, and what it returns (if
// anything) is written back before the connection closes.
class TCopyDataServer : public QObject
{
public:
    using THandler = std::function<QByteArray(const QByteArray &request)>;
    explicit TCopyDataServer(THandler handler);
    ~TCopyDataServer() override;

    // Listens at path, accessible to the user only. A socket left by a
    // program that ended is replaced; one that answers is left alone
    // (false).
    bool Listen(const QString &path);
    QString Path() const;
    // Requests handed to the handler or dropped so far.
    int FinishedCount() const { return FFinished; }

    int PartialTimeoutMs = 5000;

private:
    void Accept();
    void Read(QLocalSocket *socket);
    void Finish(QLocalSocket *socket);

    THandler FHandler;
    std::unique_ptr<QLocalServer> FServer;
    int FFinished = 0;
};
