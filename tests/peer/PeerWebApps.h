#pragma once
// The organisation's web-application catalogue as the server sends it: the
// "webapps" directory of the login answer and the "WebApps.GetUserWebApps
// [ACK]" push that replaces the list. The demo's applications point at
// small pages of the peer's own loopback web server, and its sign-on page
// sits there too.

#include "PeerFrames.h"

#include <QList>
#include <QString>

class TBTNode20;

namespace TestPeer
{

struct TPeerWebApp {
    qint32 AppId = 0;
    qint32 ForUserId = 0; // 0: the organisation's
    QString AppName;
    QString Category;
    QString Introduction;
    QString AppImage;
    QString AppUrl;
    qint16 Method = 0;
    QString PostData;
    qint16 Popup = 0;
    qint16 ClientWebBrowser = 0;
    qint32 WebBrowserWidth = 0;
    qint32 WebBrowserHeight = 0;
    qint16 ShortCut = 0;
};

// "webapps" with one entry per application, in the list's order.
void AppendWebAppNodes(TBTNode20 &top, const QList<TPeerWebApp> &apps);
TPeerMessage MakeGetUserWebAppsAnswer(const QList<TPeerWebApp> &apps);

// The demo's catalogue: a few applications of the organisation, in named
// categories and without one, at pageBase ("http://127.0.0.1:<port>"). The
// mail application opens in the program's own browser window.
QList<TPeerWebApp> DemoWebApps(const QString &pageBase);
inline constexpr qint32 DemoEmbeddedAppId = 502;
// The page every demo application shows; its title is DemoWebAppTitle.
QByteArray DemoWebAppPage(const QString &name);
QString DemoWebAppTitle(const QString &name);
// The sign-on page the token address leads to: it goes on to the
// application's address ("app" of its query) when that is on this server.
QByteArray DemoSignOnPage();

} // namespace TestPeer
