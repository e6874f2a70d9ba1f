#include "WebAppViewReads.h"

#include "VTCore_ManagerLock.h"
#include "VTCore_WebApps.h"

#include <algorithm>

const QString UncategorisedName = QStringLiteral(u"未分类");

namespace
{

bool Listed(const TWebAppItem &app, TWebAppFilter filter, qint32 ownUserId)
{
    switch (filter) {
    case TWebAppFilter::PublicAtLogin:
        return app.ForUserId == 0 && app.ShortCut == 0;
    case TWebAppFilter::Public:
        return app.ForUserId == 0;
    case TWebAppFilter::Own:
        return ownUserId != 0 && app.ForUserId == ownUserId;
    }
    return false;
}

TWebAppCopy Copy(const TWebAppItem &app)
{
    return {app.AppId,    app.ForUserId,    app.AppName,
            app.Category, app.Introduction, app.AppUrl,
            app.Method,   app.PostData,     app.ClientWebBrowser != 0,
            app.ShortCut, app.Icon};
}

} // namespace

std::vector<TWebAppCopy> ReadWebAppCopies(TWebAppManager &apps, TWebAppFilter filter,
                                          qint32 ownUserId)
{
    std::vector<TWebAppCopy> found;
    const TManagerLock<TWebAppManager> lock(apps);
    for (const TWebAppItemPtr &app : apps.WebApps())
        if (app && Listed(*app, filter, ownUserId))
            found.push_back(Copy(*app));
    return found;
}

std::map<qint32, QImage> ReadWebAppIcons(TWebAppManager &apps)
{
    std::map<qint32, QImage> icons;
    const TManagerLock<TWebAppManager> lock(apps);
    for (const TWebAppItemPtr &app : apps.WebApps())
        if (app)
            icons[app->AppId] = app->Icon;
    return icons;
}

std::optional<TWebAppLogin> ReadWebAppLogin(TWebAppManager &apps, qint32 appId)
{
    const TManagerLock<TWebAppManager> lock(apps);
    for (const TWebAppItemPtr &app : apps.WebApps())
        if (app && app->AppId == appId)
            return TWebAppLogin{Copy(*app), app->LoginType, app->UserName, app->Password};
    return std::nullopt;
}

std::vector<TWebAppCategory> GroupWebApps(const std::vector<TWebAppCopy> &apps)
{
    std::vector<TWebAppCategory> categories;
    for (size_t i = 0; i < apps.size(); ++i) {
        const QString name = apps[i].Category.isEmpty() ? UncategorisedName : apps[i].Category;
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const TWebAppCategory &category) {
                                      return category.Name.compare(name, Qt::CaseInsensitive) == 0;
                                  });
        if (found == categories.end())
            found = categories.insert(categories.end(), {name, {}});
        found->Apps.push_back(i);
    }
    return categories;
}
