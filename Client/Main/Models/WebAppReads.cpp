#include "WebAppReads.h"

#include "ClientSession.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_WebApps.h"

std::vector<TQuickLaunchApp> QuickLaunchApps(const TClientSession &session)
{
    std::vector<TQuickLaunchApp> found;
    TWebAppManager *apps = session.WebApps();
    if (!apps)
        return found;
    const TManagerLock<TWebAppManager> lock(*apps);
    for (const TWebAppItemPtr &app : apps->WebApps())
        if (app && (app->ShortCut == 1 || app->ShortCut == 2))
            found.push_back({app, app->ShortCut, app->AppName, app->AppImage, app->Icon});
    return found;
}

std::vector<std::pair<int, qint32>> PopupWebApps(const TClientSession &session)
{
    std::vector<std::pair<int, qint32>> found;
    TWebAppManager *apps = session.WebApps();
    if (!apps)
        return found;
    const TManagerLock<TWebAppManager> lock(*apps);
    for (const TWebAppItemPtr &app : apps->WebApps())
        if (app && app->Popup > 0)
            found.emplace_back(app->ForUserId == 0 ? 0 : 1, app->AppId);
    return found;
}
