#include "WebAppOpener.h"

#include "ClientSession.h"
#include "DebugOutput.h"
#include "SignOnHosts.h"
#include "VTBugReport.h"
#include "VTCore_WebSignOn.h"
#include "VTQueuedCall.h"
#include "VTUI_Prompts.h"
#include "VTUI_WebLink.h"

#include <QCoreApplication>
#include <QPointer>

const QString InvalidAppAddressText = QStringLiteral(u"无效应用地址！");
const QString SignOnFailedText = QStringLiteral(u"单点登录认证失败！");

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, WebAppOpenerUnit, method};
}

const QLatin1StringView OpenTypeMark(";opentype");

void Log(const QString &text)
{
    DebugOutput::WriteLine(QStringLiteral("WebAppOpener: ") + text);
}

QString Encoded(const QString &value)
{
    return QString::fromLatin1(FormEncode(value));
}

} // namespace

void SignOnAndOpen(const TWebOpenerHost &host, const QString &address, QObject *context)
{
    SignOnThen(host, address, context, [host](const QString &signedOn) {
        if (signedOn.isEmpty()) {
            host.Warn(SignOnFailedText);
            return;
        }
        host.Open(signedOn);
    });
}

bool SignOnAllowed(const QUrl &url, const QStringList &signOnHosts)
{
    if (!WebAppUrl(url.toString()).isValid())
        return false;
    const QString host = url.host();
    for (const QString &allowed : signOnHosts)
        if (!allowed.isEmpty() && host.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QUrl WebAppUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

TMarkedLink SplitMarkedLink(const QString &text)
{
    QString address = text;
    address.replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive);
    const qsizetype mark = address.indexOf(OpenTypeMark, 0, Qt::CaseInsensitive);
    if (mark < 0)
        return {address, 0};
    bool isNumber = false;
    const int type = address.mid(mark + OpenTypeMark.size() + 1, 1).toInt(&isNumber);
    return {address.left(mark), isNumber ? type : 0};
}

TWebOpenerHost SessionOpenerHost(TClientSession &session, TWebOpenerHost host)
{
    if (!host.AuthAppUrl)
        host.AuthAppUrl = [&session](const QString &url) { return session.GetAuthAppUrl(url); };
    if (!host.Warn)
        host.Warn = [](const QString &text) { Prompts().VTMessageBox(text, mbOk, miWarning); };
    if (!host.Open)
        host.Open = [](const QString &url) { OpenWebLink(url); };
    return host;
}

void SignOnThen(const TWebOpenerHost &host, const QString &url, QObject *context,
                std::function<void(const QString &address)> then)
{
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    auto signOn = host.AuthAppUrl;
    StartPoolTask([signOn, url, guard, guarded, then = std::move(then)] {
        QString address;
        try {
            address = signOn ? signOn(url) : QString();
        } catch (...) {
            address.clear();
        }
        PostQueuedCall(QCoreApplication::instance(), [guard, guarded, then, address] {
            if (guarded && !guard)
                return;
            Guarded(Site("SignOnThen"), [&] { then(address); });
        });
    });
}

bool OpenMarkedLink(const TClientSession &session, const TWebOpenerHost &host, const QString &text,
                    QObject *context)
{
    return Guarded(
        Site("OpenMarkedLink"),
        [&] {
            const TMarkedLink link = SplitMarkedLink(text);
            const QUrl parsed = WebAppUrl(link.Address);
            if (!parsed.isValid()) {
                Log(QStringLiteral("link not opened, not a web address"));
                return false;
            }
            const QString address = parsed.toString(QUrl::FullyEncoded);
            if (link.OpenType == 1 && SignOnAllowed(parsed, SignOnHosts(session))) {
                SignOnAndOpen(host, link.Address, context);
                return true;
            }
            if (link.OpenType == 1)
                Log(QStringLiteral("no sign-on for a host that is not the organisation's: ") +
                    parsed.host());
            host.Open(address);
            return true;
        },
        false);
}

QString FillWebAppLogin(const QString &url, int loginType, const TWebAppCredentials &values)
{
    const QString &user = loginType == 2 ? values.AppUserName : values.LoginName;
    const QString &password =
        loginType == 1 || loginType == 2 ? values.AppPassword : values.LoginPassword;
    QString filled = url;
    filled.replace(QStringLiteral("[%USERNAME%]"), Encoded(user), Qt::CaseInsensitive);
    filled.replace(QStringLiteral("[%PASSWORD%]"), Encoded(password), Qt::CaseInsensitive);
    return filled;
}

bool OpenWebApp(const TWebOpenerHost &host, const TWebAppOpening &opening, QObject *context)
{
    return Guarded(
        Site("OpenWebApp"),
        [&] {
            if (!WebAppUrl(opening.Address).isValid()) {
                host.Warn(InvalidAppAddressText);
                return false;
            }
            auto open = [opening, host](const QString &address) {
                if (opening.ClientWebBrowser && opening.OpenBrowser)
                    opening.OpenBrowser(opening.AppId,
                                        opening.BrowserBuildsAddress ? QString() : address);
                else
                    host.Open(address);
            };
            if (!opening.SignOn) {
                open(opening.Address);
                return true;
            }
            if (!opening.HandOffName.isEmpty() &&
                opening.AppName.compare(opening.HandOffName, Qt::CaseInsensitive) == 0) {
                open(opening.Address + QStringLiteral("?loginid=") + Encoded(opening.LoginName));
                return true;
            }
            SignOnThen(host, opening.Address, context, [host, open](const QString &signedOn) {
                if (signedOn.isEmpty())
                    host.Warn(SignOnFailedText);
                else
                    open(signedOn);
            });
            return true;
        },
        false);
}
