#pragma once
// Runs the copy-data client against a socket of this process, letting the
// main loop answer meanwhile.

#include "TestWait.h"

#include <QProcess>

namespace CopyDataClientRun
{

struct TResult {
    int ExitCode = -1;
    // What the server answered.
    QByteArray Answer;
};

// Runs the client with where (a socket path, or "--program" and a name).
inline TResult RunAt(const QStringList &where, const QByteArray &request, bool close = false)
{
    QProcess client;
    QStringList args = where;
    args.append(QString::fromLatin1(request.toHex()));
    if (close)
        args.append(QStringLiteral("--close"));
    client.start(QStringLiteral(VT_COPYDATA_CLIENT), args);
    TResult result;
    if (!TestWait::WaitUntil([&] { return client.state() == QProcess::NotRunning; }))
        return result;
    result.ExitCode = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -2;
    result.Answer = QByteArray::fromHex(client.readAllStandardOutput().trimmed());
    return result;
}

inline TResult Run(const QString &socket, const QByteArray &request, bool close = false)
{
    return RunAt({socket}, request, close);
}

// Finds the socket of programName as every asking program does.
inline TResult RunFor(const QString &programName, const QByteArray &request)
{
    return RunAt({QStringLiteral("--program"), programName}, request);
}

} // namespace CopyDataClientRun
