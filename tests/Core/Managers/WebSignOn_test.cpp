// The web applications' sign-on addresses: the host placeholder, the token
// address deciphered back against a fixed clock and key, and the CAS login
// against a small HTTP server on loopback that answers the form with a
// redirect carrying the ticket cookie.
#include "VTCore_WebSignOn.h"

#include "AES.h"
#include "CodePage.h"

#include <QBuffer>
#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace
{

TEST(WebSignOn, TheHostPlaceholderBecomesTheServersWebAddress)
{
    const struct {
        const char *Url;
        qint32 Port;
        const char *Expected;
    } cases[]{
        {"http://[%HTTP_HOST%]/oa", 80, "http://im.example/oa"},
        {"http://[%HTTP_HOST%]/oa", 5880, "http://im.example:5880/oa"},
        {"http://[%http_host%]/a?b=[%Http_Host%]", 5880,
         "http://im.example:5880/a?b=im.example:5880"},
        {"http://other/oa", 5880, "http://other/oa"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            ConvertURLVariants(QString::fromLatin1(c.Url), QStringLiteral("im.example"), c.Port),
            QString::fromLatin1(c.Expected))
            << c.Url;
}

TEST(WebSignOn, TheTokenDeciphersToNamePasswordAndTheServerTime)
{
    const QString key = WebSignOnSettings.TokenKey;
    EXPECT_EQ(key, "A7F40B9E5D2C6183");
    const TDateTime at =
        DateTime::FromQDateTime(QDateTime(QDate(2026, 12, 12), QTime(8, 9, 10, 123)));
    const QString url =
        BuildSignOnTokenUrl(QStringLiteral("http://sso/login?app="), QStringLiteral("http://oa/"),
                            QStringLiteral("张三"), QStringLiteral("p&w"), at, key);
    const QString prefix = QStringLiteral("http://sso/login?app=http://oa/&UserInfo=");
    ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
    const QString token = url.mid(prefix.size());
    EXPECT_EQ(token.size() % 32, 0);
    EXPECT_EQ(token, token.toUpper());

    QByteArray cipher = QByteArray::fromHex(token.toLatin1());
    QBuffer source(&cipher);
    source.open(QIODevice::ReadOnly);
    QByteArray plain;
    QBuffer dest(&plain);
    dest.open(QIODevice::WriteOnly);
    DecryptStreamECB(source, dest, key);
    ASSERT_FALSE(plain.isEmpty());
    const int pad = plain.back();
    ASSERT_TRUE(pad >= 1 && pad <= 16);
    plain.chop(pad);
    EXPECT_EQ(CodePage::FromAnsi(plain), QStringLiteral("张三&p&w&20261212080910123"));

    // A millisecond later, another token.
    EXPECT_NE(BuildSignOnTokenUrl(QString(), QString(), QStringLiteral("u"), QStringLiteral("p"),
                                  at, key),
              BuildSignOnTokenUrl(QString(), QString(), QStringLiteral("u"), QStringLiteral("p"),
                                  at + 1.0 / 86400000, key));
}

TEST(WebSignOn, FormEncodingKeepsTheSafeSetAndEncodesTheRest)
{
    EXPECT_EQ(FormEncode(QStringLiteral("a Z9!$'()*-.@_&=%+/张")),
              "a+Z9!$'()*-.@_%26%3D%25%2B%2F%E5%BC%A0");
}

// One HTTP server on loopback, on a thread of its own: it answers each
// request by its path with a scripted response and closes the connection.
class TCasStub
{
public:
    struct TRequest {
        QByteArray Method;
        QByteArray Path;
        QByteArray Headers;
        QByteArray Body;
    };
    // Path -> the whole response.
    explicit TCasStub(std::map<QByteArray, QByteArray> answers) : FAnswers(std::move(answers))
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        FThread = std::thread([this, &port] { Serve(port); });
        FPort = ready.get();
    }
    ~TCasStub()
    {
        FStop = true;
        QTcpSocket wake;
        wake.connectToHost(QStringLiteral("127.0.0.1"), FPort);
        wake.waitForConnected(10000);
        FThread.join();
    }
    QString Url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(QString::fromLatin1(path));
    }
    std::vector<TRequest> Requests()
    {
        std::lock_guard lock(FLock);
        return FRequests;
    }

private:
    void Serve(std::promise<quint16> &port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        while (server.waitForNewConnection(-1)) {
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            if (FStop)
                return;
            Answer(*socket);
        }
    }
    void Answer(QTcpSocket &socket)
    {
        QByteArray data;
        qsizetype headerEnd = -1;
        qsizetype length = 0;
        while (headerEnd < 0 || data.size() < headerEnd + 4 + length) {
            if (!socket.waitForReadyRead(10000))
                return;
            data += socket.readAll();
            if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray lower = data.left(headerEnd).toLower();
                const qsizetype at = lower.indexOf("content-length:");
                if (at >= 0)
                    length =
                        lower.mid(at + 15, lower.indexOf('\r', at) - at - 15).trimmed().toInt();
            }
        }
        TRequest request;
        const QList<QByteArray> first = data.left(data.indexOf("\r\n")).split(' ');
        request.Method = first.value(0);
        request.Path = first.value(1);
        request.Headers = data.left(headerEnd);
        request.Body = data.mid(headerEnd + 4);
        {
            std::lock_guard lock(FLock);
            FRequests.push_back(request);
        }
        const auto it = FAnswers.find(request.Path);
        socket.write(it != FAnswers.end()
                         ? it->second
                         : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                      "Connection: close\r\n\r\n"));
        socket.waitForBytesWritten(10000);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(10000);
    }

    std::map<QByteArray, QByteArray> FAnswers;
    std::thread FThread;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    std::vector<TRequest> FRequests;
};

QByteArray Page(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

const QByteArray SessionId = "0123456789ABCDEF0123456789ABCDEF";
const QByteArray LoginPage =
    Page("200 OK", "Content-Type: text/html\r\n",
         "<form action=\"/cas/login;jsessionid=" + SessionId +
             "\" method=\"post\"><input type=\"hidden\" name=\"lt\" value=\"LT-1-abc\" /></form>");

TCasLogin Login(const TCasStub &stub)
{
    return {stub.Url("/cas/login"), stub.Url("/cas/addcookie"), QStringLiteral("张 三"),
            QStringLiteral("p&w=1")};
}

TEST(WebSignOn, CasLoginPostsTheFormAndTakesTheTicketFromTheRedirect)
{
    TCasStub stub({
        {"/cas/login", LoginPage},
        {"/cas/login;jsessionid=" + SessionId,
         Page("302 Found",
              "Set-Cookie: JSESSIONID=x; Path=/\r\nSet-Cookie: CASTGC=TGT-7-x/y; Path=/cas\r\n"
              "Location: /cas/welcome\r\n",
              "")},
        {"/cas/welcome", Page("200 OK", "", "welcome")},
    });
    const QString url = CasLoginUrl(Login(stub), QStringLiteral("http://oa/?a=1&b=2"));
    EXPECT_EQ(url, stub.Url("/cas/addcookie") +
                       QStringLiteral("?cookiename=CASTGC&cookievalue=TGT-7-x%2Fy&cookiepath=%"
                                      "2Fcas&url=http%3A%2F%2Foa%2F%3Fa%3D1%26b%3D2"));
    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Method, "POST");
    EXPECT_EQ(requests[1].Body, "username=%E5%BC%A0+%E4%B8%89&password=p%26w%3D1&lt=LT-1-abc"
                                "&_eventId=submit");
    EXPECT_TRUE(requests[1].Headers.contains("User-Agent: Mozilla/5.0 (compatible; Indy Library)"));
    EXPECT_TRUE(requests[1].Headers.contains("application/x-www-form-urlencoded"));
}

TEST(WebSignOn, CasLoginWithoutSessionIdOrTicketCookieGivesNothing)
{
    {
        TCasStub stub({{"/cas/login", Page("200 OK", "", "<html>down for maintenance</html>")}});
        EXPECT_TRUE(CasLoginUrl(Login(stub), QStringLiteral("http://oa/")).isEmpty());
        EXPECT_EQ(stub.Requests().size(), 1u); // no form posted
    }
    {
        TCasStub stub({{"/cas/login", LoginPage},
                       {"/cas/login;jsessionid=" + SessionId,
                        Page("200 OK", "Set-Cookie: JSESSIONID=y; Path=/\r\n", "wrong password")}});
        EXPECT_TRUE(CasLoginUrl(Login(stub), QStringLiteral("http://oa/")).isEmpty());
        EXPECT_EQ(stub.Requests().size(), 2u);
    }
}

} // namespace
