// Another program of the user asking the running client: connects to the
// client's local socket, sends one request given in hex and prints, in
// hex, what the client answered before it closed.
//
//   CopyDataClient <socket path> <request hex> [--close]
//
// --close hangs up right after sending instead of waiting for an answer.
// Exits 0 after the client closed, 2 when it could not be reached or did
// not close in time.
#include <QByteArray>
#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(args.at(1));
    if (!socket.waitForConnected(10000))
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
