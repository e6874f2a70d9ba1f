#include "PeerWebPages.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>

namespace TestPeer
{

namespace
{

constexpr int WaitMs = 100;
constexpr int RequestLimit = 64 * 1024;

QByteArray Response(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

void TPeerWebPages::SetPage(const QString &path, const QByteArray &html)
{
    std::lock_guard lock(FLock);
    FPages.insert(path, html);
}

bool TPeerWebPages::Start()
{
    std::promise<quint16> port;
    std::future<quint16> started = port.get_future();
    FStopping = false;
    FThread = std::thread([this, &port] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            port.set_value(0);
            return;
        }
        port.set_value(server.serverPort());
        while (!FStopping) {
            if (!server.waitForNewConnection(WaitMs))
                continue;
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QByteArray request;
                while (!request.contains("\r\n\r\n") && request.size() < RequestLimit &&
                       !FStopping && socket->waitForReadyRead(WaitMs * 20))
                    request += socket->readAll();
                const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
                const QString path = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
                QByteArray page;
                bool known = false;
                {
                    std::lock_guard lock(FLock);
                    FRequests.append(path);
                    // A page is found by its path; the query is its own.
                    const QString pagePath = path.section(u'?', 0, 0);
                    known = FPages.contains(pagePath);
                    page = FPages.value(pagePath);
                }
                socket->write(known ? Response("200 OK", page)
                                    : Response("404 Not Found", "<html><body>404</body></html>"));
                socket->waitForBytesWritten(WaitMs * 20);
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState)
                    socket->waitForDisconnected(WaitMs);
                delete socket;
            }
        }
    });
    FPort = started.get();
    if (FPort == 0)
        Stop();
    return FPort != 0;
}

void TPeerWebPages::Stop()
{
    FStopping = true;
    if (FThread.joinable())
        FThread.join();
}

QString TPeerWebPages::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort.load()).arg(path);
}

QStringList TPeerWebPages::Requests() const
{
    std::lock_guard lock(FLock);
    return FRequests;
}

QByteArray TPeerWebPages::AccountPage(const QStringList &targets, bool clickItself)
{
    QByteArray page = "<html><head><title>account</title></head><body>"
                      "<form><p>Name <input name=\"name\"></p><p>Password "
                      "<input type=\"password\" name=\"pwd\"></p></form>";
    for (const QString &target : targets)
        page += "<p><a class=\"end\" href=\"" + target.toHtmlEscaped().toUtf8() + "\">" +
                target.toHtmlEscaped().toUtf8() + "</a></p>";
    if (clickItself)
        page += "<script>setInterval(function () {"
                "document.querySelectorAll('a.end').forEach(function (a) { a.click(); });"
                "}, 1000);</script>";
    return page + "</body></html>";
}

} // namespace TestPeer
