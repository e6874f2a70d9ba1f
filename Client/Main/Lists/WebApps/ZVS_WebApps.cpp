#include "ZVS_WebApps.h"

#include "ZVS_Init.h"

TZVS_WebApps::TZVS_WebApps(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links)
    : TZVS_WebAppList(session, owner, std::move(links), ZVS_WebAppsUnit, "TZVS_WebApps",
                      TWebAppsView::Public)
{
}

TZVS_WebApps *InitZVS_WebApps(TClientSession &session, TVTZonePage *page, TWebAppViewLinks links)
{
    static QPointer<TZVS_WebApps> instance;
    return InitZVS(instance, session, page, std::move(links));
}
