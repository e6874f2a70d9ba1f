// Another program of the user asking the running client: connects to the
// client's local socket, sends one request given in hex and prints, in
// hex, what the client answered before it closed.
//
//   CopyDataClient <socket path> <request hex> [--close]
//   CopyDataClient --program <name> <request hex> [--close]
//
// With --program the socket is found as every asking program finds the
// named program's (CopyDataSocketCandidates): the first that answers.
// --close hangs up right after sending instead of waiting for an answer.
// Exits 0 after the client closed, 2 when it could not be reached or did
// not close in time.
#include "CopyDataPath.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool byProgram = args.size() > 1 && args.at(1) == QLatin1String("--program");
    if (byProgram)
        args.removeAt(1);
    if (args.size() < 3)
        return 2;
    const QStringList sockets =
        byProgram ? CopyDataSocketCandidates(args.at(1)) : QStringList{args.at(1)};
    QLocalSocket socket;
    for (const QString &path : sockets) {
        socket.connectToServer(path);
        if (socket.waitForConnected(10000))
            break;
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return 2;
    socket.write(QByteArray::fromHex(args.at(2).toLatin1()));
    if (!socket.waitForBytesWritten(10000))
        return 2;
    if (args.contains(QStringLiteral("--close"))) {
        socket.disconnectFromServer();
        return 0;
    }
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(30000) && socket.state() == QLocalSocket::ConnectedState)
            return 2;
        answer += socket.readAll();
    }
    answer += socket.readAll();
    std::printf("%s\n", answer.toHex().constData());
    return 0;
}
