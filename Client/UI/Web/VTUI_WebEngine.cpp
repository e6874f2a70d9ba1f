#include "VTUI_WebEngine.h"

#include "VTUI_WebBrowser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <unistd.h>

namespace
{
QWebEngineProfile *Profile = nullptr;
bool WarmUpAsked = false;
QPointer<TVTWebPage> WarmPage;
bool WarmPageReady = false;
} // namespace

QWebEngineProfile *VTWebEngineProfile()
{
    if (Profile)
        return Profile;
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No storage name: off the record, so server and peer pages leave no
    // cookies or cache behind.
    Profile = new QWebEngineProfile(QCoreApplication::instance());
    QObject::connect(Profile, &QObject::destroyed, [] { Profile = nullptr; });
    return Profile;
}

bool VTWebEngineStarted()
{
    return Profile != nullptr;
}

void VTWarmUpWebEngine()
{
    if (WarmUpAsked || Profile)
        return;
    WarmUpAsked = true;
    // No parent: a page must go before its profile, and children go after
    // their parent. Left untaken, it goes when the program quits.
    WarmPage = new TVTWebPage();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, WarmPage,
                     [] { delete WarmPage.data(); }); // null once taken
    QObject::connect(WarmPage, &QWebEnginePage::loadFinished, WarmPage,
                     [](bool) { WarmPageReady = true; });
    // A blank document commits to no site: the first real address can load
    // in the renderer it started.
    WarmPage->AllowNextLoad(QUrl(QStringLiteral("about:blank")));
    WarmPage->load(QUrl(QStringLiteral("about:blank")));
}

TVTWebPage *VTTakeWarmWebPage()
{
    if (!WarmPage || !WarmPageReady)
        return nullptr;
    TVTWebPage *page = WarmPage;
    WarmPage = nullptr;
    return page;
}
