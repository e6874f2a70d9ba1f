#pragma once
// The one opener of web applications and marked web links: the
// web-application views, the quick-launch bars, the corner notices, the
// to-do list and the web-application windows all open through it, so an
// address is checked one way everywhere.
//
// A marked link is cleaned ("%20" becomes a blank, the ";opentype=N" mark is
// cut), must parse as an http(s) address with a host, and, for type 1,
// carries the user's sign-on only to a host the organisation runs. The
// sign-on exchange may take seconds (a CAS form login), so it runs on a
// worker thread and the address opens when it arrives. Addresses with the
// user's credentials in them are never logged.
//
// Main thread only (the sign-on function alone runs on a worker).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class TClientSession;

inline constexpr const char *WebAppOpenerUnit = "WebAppOpener";

extern const QString InvalidAppAddressText; // "无效应用地址！"
extern const QString SignOnFailedText;      // "单点登录认证失败！"

// True when the user's sign-on may be attached to url: an http or https
// address whose host is one of signOnHosts (any case). Everything else would
// hand the user's credentials to a host the organisation does not run.
bool SignOnAllowed(const QUrl &url, const QStringList &signOnHosts);

// The address of text when it is an http or https address with a host (the
// scheme in any case); an invalid QUrl otherwise. No scheme is added.
QUrl WebAppUrl(const QString &text);

// A marked link split: the address before ";opentype" (with "%20" made a
// blank) and the type after "=" (0 without a mark or a number).
struct TMarkedLink {
    QString Address;
    int OpenType = 0;
};
TMarkedLink SplitMarkedLink(const QString &text);

// What the opener needs outside the program; tests give their own. Empty
// members fall back to the session's sign-on, the message box and the
// desktop's browser (SessionOpenerHost).
struct TWebOpenerHost {
    // The address with the user's sign-on, empty on failure. Runs on a
    // worker thread.
    std::function<QString(const QString &url)> AuthAppUrl;
    // Tells the user (a warning box with an OK button).
    std::function<void(const QString &text)> Warn;
    // Opens a finished address (the desktop's browser through OpenWebLink).
    std::function<void(const QString &url)> Open;
};
// host with its empty members filled from the session.
TWebOpenerHost SessionOpenerHost(TClientSession &session, TWebOpenerHost host = {});

// Runs host.AuthAppUrl(url) on a worker and then(address) on the main
// thread (address empty on failure), unless context is gone by then.
void SignOnThen(const TWebOpenerHost &host, const QString &url, QObject *context,
                std::function<void(const QString &address)> then);

// The sign-on step of an address that passed the checks (SignOnThen), then
// host.Open; a failed sign-on is told with SignOnFailedText.
void SignOnAndOpen(const TWebOpenerHost &host, const QString &address, QObject *context);

// A link of a notice or a to-do item. False when nothing will open (the
// reason is logged without the address); true when it opened or the
// sign-on is under way. The sign-on goes only to the session's sign-on
// hosts (SignOnHosts.h).
bool OpenMarkedLink(const TClientSession &session, const TWebOpenerHost &host, const QString &text,
                    QObject *context);

// ---- Web applications.

// The login values an own application's address may carry.
struct TWebAppCredentials {
    QString LoginName;     // the current user's
    QString LoginPassword; // typed at the last login
    QString AppUserName;   // stored with the application
    QString AppPassword;
};
// Every "[%USERNAME%]" and "[%PASSWORD%]" (any case) of url replaced by the
// values of loginType, percent-encoded as UTF-8: 1 the login name and the
// application's password; 2 the application's user name and password; any
// other the login name and password.
QString FillWebAppLogin(const QString &url, int loginType, const TWebAppCredentials &values);

// How one application opens.
struct TWebAppOpening {
    qint32 AppId = 0;
    QString Address;
    bool SignOn = false; // the organisation's applications
    QString HandOffName; // the application that takes "?loginid=" instead
    QString AppName;
    QString LoginName;                 // the current user's, for the hand-off
    bool ClientWebBrowser = false;     // the program's own browser window
    bool BrowserBuildsAddress = false; // the window gets no address (own applications)
    // Opens the program's browser window with the address.
    std::function<void(qint32 appId, const QString &address)> OpenBrowser;
};
// Checks, signs on or hands the name off, and opens. False when the address
// was refused (the user was told) or nothing could open.
bool OpenWebApp(const TWebOpenerHost &host, const TWebAppOpening &opening, QObject *context);
