#pragma once
// A loopback web server for the browser tests: it echoes what a browser
// sends (a GET's query, a POST's body and Content-Type) and serves a few
// fixed pages, from a thread of its own on 127.0.0.1 (an ephemeral port),
// so a test's waits need not run an event loop for it. Every request is
// recorded. Header-only.
//
// Paths: "/echo?..." (title "echo:" + the raw query), "/post" (title
// "post:" + the body), "/popup" (a link whose click runs window.open on
// "/child"), "/child" (a 640 x 400 block), "/pic.png" (a picture),
// "/big.png" (more bytes than a picture may have), and any page set with
// SetPage; anything else is 404.

#include <QBuffer>
#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class TEchoHttpServer
{
public:
    struct TRequest {
        QByteArray Method;
        QByteArray Target; // path and query as sent
        QByteArray ContentType;
        QByteArray Body;
    };

    TEchoHttpServer() = default;
    ~TEchoHttpServer() { Stop(); }
    TEchoHttpServer(const TEchoHttpServer &) = delete;
    TEchoHttpServer &operator=(const TEchoHttpServer &) = delete;

    static constexpr qint64 BigBytes = 3 * 1024 * 1024;

    void SetPage(const QByteArray &path, const QByteArray &html)
    {
        std::lock_guard lock(FLock);
        FPages.insert(path, html);
    }

    bool Start()
    {
        std::promise<quint16> port;
        std::future<quint16> started = port.get_future();
        FStopping = false;
        FThread = std::thread([this, &port] { Serve(port); });
        FPort = started.get();
        if (FPort == 0)
            Stop();
        return FPort != 0;
    }
    void Stop()
    {
        FStopping = true;
        if (FThread.joinable())
            FThread.join();
    }
    quint16 Port() const { return FPort; }
    QString Url(const QString &target) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort.load()).arg(target);
    }
    // A copy of its own, made under the lock: a shared copy would take its
    // elements later, while the server thread may be moving them to grow
    // the list (Qt checks the sharing without ordering).
    QList<TRequest> Requests() const
    {
        std::lock_guard lock(FLock);
        QList<TRequest> copy = FRequests;
        copy.detach();
        return copy;
    }
    // The requests whose path (before any '?') is path.
    QList<TRequest> RequestsTo(const QByteArray &path) const
    {
        QList<TRequest> found;
        for (const TRequest &request : Requests())
            if (request.Target.split('?').value(0) == path)
                found.append(request);
        return found;
    }

    static QByteArray Picture()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    // The body as wide as its content: a page's scroll size is its own.
    static QByteArray Page(const QByteArray &title, const QByteArray &body)
    {
        return "<html><head><title>" + title.toPercentEncoding(" :=&/?") +
               "</title></head><body style=\"margin:0;display:inline-block\">" + body +
               "</body></html>";
    }

    QByteArray Answer(const TRequest &request)
    {
        const QList<QByteArray> parts = request.Target.split('?');
        const QByteArray path = parts.value(0);
        QByteArray type = "text/html; charset=utf-8";
        QByteArray body;
        if (path == "/echo") {
            body = Page("echo:" + parts.value(1), "<p>echo</p>");
        } else if (path == "/post") {
            body = Page("post:" + request.Body, "<p>post</p>");
        } else if (path == "/popup") {
            body = Page("popup", "<a id=\"open\" href=\"#\" onclick=\"window.open('/child');"
                                 "return false;\">open</a>");
        } else if (path == "/child") {
            body = Page("child", "<div style=\"width:640px;height:400px\">child</div>");
        } else if (path == "/pic.png") {
            type = "image/png";
            body = Picture();
        } else if (path == "/big.png") {
            type = "image/png";
            body = Picture() + QByteArray(BigBytes, 'x');
        } else {
            std::lock_guard lock(FLock);
            if (!FPages.contains(path))
                return "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            body = FPages.value(path);
        }
        return "HTTP/1.0 200 OK\r\nContent-Type: " + type +
               "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    }

    // A whole request in buffer: taken out and answered.
    bool TryAnswer(QTcpSocket *socket, QByteArray &buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        TRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        request.Method = words.value(0);
        request.Target = words.value(1);
        qint64 length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                request.ContentType = value;
        }
        if (buffer.size() - end - 4 < length)
            return false;
        request.Body = buffer.mid(end + 4, length);
        {
            std::lock_guard lock(FLock);
            FRequests.append(request);
        }
        socket->write(Answer(request));
        socket->disconnectFromHost();
        return true;
    }

    void Serve(std::promise<quint16> &port)
    {
        QEventLoop loop;
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            port.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    TryAnswer(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, &loop, [this, &loop] {
            if (FStopping)
                loop.quit();
        });
        stop.start(20);
        port.set_value(server.serverPort());
        loop.exec();
    }

    mutable std::mutex FLock;
    QHash<QByteArray, QByteArray> FPages;
    QList<TRequest> FRequests;
    std::atomic<bool> FStopping{false};
    std::atomic<quint16> FPort{0};
    std::thread FThread;
};
