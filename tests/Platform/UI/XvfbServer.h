#pragma once
// A private Xvfb server for the tests of the X11 backends: it picks a free
// display and says which. Tests skip when Xvfb is missing or cannot start.

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

class TXvfbServer
{
public:
    ~TXvfbServer()
    {
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            FServer.waitForFinished(5000);
        }
    }

    // Starts the server with a black root window; false (with why) when no
    // server could start.
    bool Start(const QString &screen, QString &why)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            why = QStringLiteral("no Xvfb");
            return false;
        }
        // Xvfb writes the display number it picked to standard output. No
        // key repeats within half a minute: on a busy machine xdotool may
        // be held up between a key's press and its release longer than the
        // usual repeat delay, and the key would type twice.
        FServer.setProgram(xvfb);
        FServer.setArguments(
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), screen, QStringLiteral("-br"), QStringLiteral("-ardelay"),
             QStringLiteral("30000"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        FServer.start();
        if (!FServer.waitForStarted(5000)) {
            why = QStringLiteral("Xvfb did not start");
            return false;
        }
        QByteArray number;
        while (!number.contains('\n') && FServer.waitForReadyRead(10000))
            number += FServer.readAllStandardOutput();
        if (!number.contains('\n')) {
            why = QStringLiteral("Xvfb gave no display number");
            return false;
        }
        Name = ':' + number.trimmed();
        return true;
    }

    QByteArray Name;

    // The server's process, to stop and go on as a stalled server does.
    qint64 ProcessId() const { return FServer.processId(); }

private:
    QProcess FServer;
};
