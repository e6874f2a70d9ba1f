#include "VTCore_WebSignOn.h"

#include "AES.h"
#include "CodePage.h"
#include "VTBugReport.h"
#include "VTMainThread.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

TWebSignOnSettings WebSignOnSettings;

namespace
{

const QString HostPlaceholder = QStringLiteral("[%HTTP_HOST%]");
const QByteArray CookieName = QByteArrayLiteral("CASTGC");

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_WebSignOnUnit, method};
}

// The text that follows marker in body up to the first delimiter; null when
// the marker is not there. The login page's format fixes the lengths, but a
// server with other lengths is read just as well.
QString TextAfter(const QString &body, const QString &marker, qsizetype from = 0)
{
    const qsizetype at = body.indexOf(marker, from, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype start = at + marker.size();
    qsizetype end = start;
    while (end < body.size() && !QStringView(u"\"';?&<> \t\r\n").contains(body[end]))
        ++end;
    return body.mid(start, end - start);
}

// The value and path of a "CASTGC" cookie among one response's headers.
struct TCookie {
    QString Value;
    QString Path;
};
std::optional<TCookie> FindTicketCookie(const QNetworkReply &reply)
{
    for (const auto &[name, value] : reply.rawHeaderPairs()) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) != 0)
            continue;
        // Qt joins repeated headers with line breaks.
        for (const QByteArray &line : value.split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (!text.startsWith(QString::fromLatin1(CookieName) + u'=', Qt::CaseInsensitive))
                continue;
            TCookie cookie;
            const QString rest = text.mid(CookieName.size() + 1);
            cookie.Value = rest.section(u';', 0, 0).trimmed();
            for (const QString &attribute : rest.split(u';').mid(1)) {
                const QString trimmed = attribute.trimmed();
                if (trimmed.startsWith(QStringLiteral("Path="), Qt::CaseInsensitive))
                    cookie.Path = trimmed.mid(5).trimmed();
            }
            return cookie;
        }
    }
    return std::nullopt;
}

// One login on the calling thread, with its own event loop.
class TCasClient
{
public:
    explicit TCasClient(const TCasLogin &login) : FLogin(login) {}

    QString Run(const QString &appUrl)
    {
        QByteArray page;
        if (!Fetch(QUrl(FLogin.LoginUrl), nullptr, page) || page.isEmpty())
            return QString();
        const QString body = QString::fromUtf8(page);
        const QString sessionId = TextAfter(body, QStringLiteral("jsessionid="));
        if (sessionId.isEmpty())
            return QString();
        const qsizetype ltAt = body.indexOf(QStringLiteral("name=\"lt\""));
        const QString ticket =
            ltAt < 0 ? QString() : TextAfter(body, QStringLiteral("value=\""), ltAt);
        const QByteArray form = "username=" + FormEncode(FLogin.UserName) +
                                "&password=" + FormEncode(FLogin.Password) +
                                "&lt=" + FormEncode(ticket) + "&_eventId=submit";
        QByteArray answer;
        Fetch(QUrl(FLogin.LoginUrl + QStringLiteral(";jsessionid=") + sessionId), &form, answer);
        if (!FCookie)
            return QString();
        return FLogin.AddCookieUrl + QStringLiteral("?cookiename=CASTGC&cookievalue=") +
               QString::fromLatin1(FormEncode(FCookie->Value)) + QStringLiteral("&cookiepath=") +
               QString::fromLatin1(FormEncode(FCookie->Path)) + QStringLiteral("&url=") +
               QString::fromLatin1(FormEncode(appUrl));
    }

private:
    QNetworkRequest Request(const QUrl &url) const
    {
        QNetworkRequest request(url);
        // Redirects are followed here, so that each answer's cookies are seen.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setRawHeader("Referer", FLogin.LoginUrl.toUtf8());
        request.setRawHeader("Accept", "text/html, application/xhtml+xml, */*");
        request.setRawHeader("Accept-Language", "zh-CN");
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Connection", "Keep-Alive");
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QByteArrayLiteral("Mozilla/5.0 (compatible; Indy Library)"));
        return request;
    }

    // GET (or POST form) url and its redirects; body is the last answer's.
    // False on a network failure or too many redirects.
    bool Fetch(QUrl url, const QByteArray *form, QByteArray &body)
    {
        for (int hop = 0; hop <= WebSignOnSettings.MaxRedirects; ++hop) {
            std::unique_ptr<QNetworkReply> reply(form ? FHttp.post(Request(url), *form)
                                                      : FHttp.get(Request(url)));
            QObject::connect(reply.get(), &QNetworkReply::finished, &FLoop, &QEventLoop::quit);
            QTimer timer;
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &FLoop, &QEventLoop::quit);
            timer.start(Remaining());
            FLoop.exec();
            if (!reply->isFinished()) {
                reply->abort();
                return false;
            }
            if (!FCookie)
                FCookie = FindTicketCookie(*reply);
            const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (next.isEmpty()) {
                body = reply->readAll();
                return reply->error() == QNetworkReply::NoError;
            }
            url = url.resolved(next);
            form = nullptr; // a redirect after the form is fetched
        }
        return false;
    }

    std::chrono::milliseconds Remaining() const
    {
        const auto left =
            WebSignOnSettings.CasTimeout - std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - FStart);
        return std::max(left, std::chrono::milliseconds(1));
    }

    const TCasLogin &FLogin;
    const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    // First: it gives this thread the event dispatcher the requests need.
    QEventLoop FLoop;
    QNetworkAccessManager FHttp; // keeps the cookies between the requests
    std::optional<TCookie> FCookie;
};

} // namespace

QString ConvertURLVariants(const QString &url, const QString &host, qint32 httpPort)
{
    const QString hostText = httpPort == 80 ? host : host + u':' + QString::number(httpPort);
    QString result = url;
    return result.replace(HostPlaceholder, hostText, Qt::CaseInsensitive);
}

QByteArray FormEncode(const QString &text)
{
    QByteArray result;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            QByteArrayView("!$'()*-.@_").contains(char(c)))
            result += char(c);
        else if (c == ' ')
            result += '+';
        else
            result += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    return result;
}

QString BuildSignOnTokenUrl(const QString &loginUrl, const QString &appUrl, const QString &userName,
                            const QString &password, TDateTime serverTime, const QString &key)
{
    const QString stamp =
        DateTime::ToQDateTime(serverTime).toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // What the code page cannot hold arrives as the web applications read it.
    const QString text =
        CodePage::FromAnsi(CodePage::ToAnsi(userName + u'&' + password + u'&' + stamp));
    return loginUrl + appUrl + QStringLiteral("&UserInfo=") + EncryptStringPKCS7(text, key);
}

QString CasLoginUrl(const TCasLogin &login, const QString &appUrl)
{
    return Guarded(Site("CasLoginUrl"), [&] {
        // The requests run on a thread of their own: a local event loop here
        // would let timers and posted events re-enter the waiting window.
        auto result = std::make_shared<QString>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread worker([login, appUrl, result, done] {
            Guarded(Site("CasLoginUrl"), [&] { *result = TCasClient(login).Run(appUrl); });
            done->store(true);
            WakeMainThreadWaiter();
        });
        MainThreadWaitUntil([&] { return done->load(); }, InfiniteWait);
        worker.join();
        return *result;
    });
}
