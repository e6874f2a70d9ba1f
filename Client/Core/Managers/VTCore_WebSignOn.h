#pragma once
// The addresses that open the organisation's web applications already logged
// in as the user: the server's web host filled into the placeholder its
// addresses may carry, the token address (the user's name and password
// enciphered under a key the web applications share) and the CAS form login,
// whose ticket cookie is handed to a cookie-setting address. The engine
// supplies the session's values.
//
// Neither the password nor an address built from it is ever written to a
// log or a report.

#include "DateTime.h"

#include <QString>
#include <QtGlobal>
#include <chrono>

inline constexpr const char *VTCore_WebSignOnUnit = "VTCore_WebSignOn";

struct TWebSignOnSettings {
    // The web applications decipher the token with this text, so its default
    // must stay; a deployment with other applications sets its own.
    QString TokenKey = QStringLiteral("A7F40B9E5D2C6183");
    // The whole CAS login (both requests and their redirects).
    std::chrono::milliseconds CasTimeout{30000};
    // Redirects followed per request.
    int MaxRedirects = 10;
};
extern TWebSignOnSettings WebSignOnSettings;

// Every "[%HTTP_HOST%]" (any letter case) replaced by host, followed by
// ":<httpPort>" unless the port is 80.
QString ConvertURLVariants(const QString &url, const QString &host, qint32 httpPort);

// Form and query encoding: the UTF-8 bytes, letters, digits and
// ! $ ' ( ) * - . @ _ kept, blank as '+', anything else %XX.
QByteArray FormEncode(const QString &text);

// The token address: loginUrl + appUrl + "&UserInfo=" + the user name,
// password and the server time ("YYYYMMDDHHMMSSZZZ") joined by "&", passed
// through the ANSI code page and enciphered with key (PKCS #7, upper-case
// hexadecimal).
QString BuildSignOnTokenUrl(const QString &loginUrl, const QString &appUrl, const QString &userName,
                            const QString &password, TDateTime serverTime, const QString &key);

struct TCasLogin {
    QString LoginUrl;     // the login page; the form is posted to it
    QString AddCookieUrl; // takes the ticket cookie and redirects to the application
    QString UserName;
    QString Password;
};

// The CAS login over HTTP or HTTPS (certificates verified): GET the login
// page, take its session id and login ticket, post the form, and find the
// "CASTGC" cookie among the headers of every response, redirects included.
// The result is AddCookieUrl with the cookie's value and path and appUrl in
// its query; empty when a step fails. Blocks the calling thread; on the main
// thread only hand-offs of workers run meanwhile.
QString CasLoginUrl(const TCasLogin &login, const QString &appUrl);
