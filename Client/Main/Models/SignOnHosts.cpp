#include "SignOnHosts.h"

#include "ClientSession.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_WebApps.h"

#include <QUrl>

QStringList SignOnHosts(const TClientSession &session)
{
    QStringList hosts;
    if (const TSystemConfig *config = session.SystemConfig())
        hosts.append(config->NetworkOptions.CurrentNetwork().Address);
    if (TWebAppManager *apps = session.WebApps()) {
        const TManagerLock<TWebAppManager> lock(*apps);
        for (int i = 0; i < apps->WebApps().GetCount(); ++i)
            if (const TWebAppItemPtr app = apps->WebApps().GetItem(i))
                hosts.append(QUrl(app->AppUrl).host());
    }
    return hosts;
}
