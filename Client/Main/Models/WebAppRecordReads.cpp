#include "WebAppRecordReads.h"

#include "VTCore_ManagerLock.h"

std::optional<TWebAppItem> ReadWebAppRecord(TWebAppManager &apps, qint32 appId)
{
    const TManagerLock<TWebAppManager> lock(apps);
    const TWebAppItemPtr app = apps.FindWebApp(appId, false);
    if (!app)
        return std::nullopt;
    return *app;
}
