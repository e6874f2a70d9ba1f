#pragma once
// Unit ZVS_WebApps: the organisation's web applications (page 0 of the
// application view), opened with the user's sign-on.

#include "ZVS_WebAppList.h"

inline constexpr const char *ZVS_WebAppsUnit = "ZVS_WebApps";

class TZVS_WebApps : public TZVS_WebAppList
{
public:
    TZVS_WebApps(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links);
};

// The view's one instance: made on the first call with a page, detached and
// put on page by later ones.
TZVS_WebApps *InitZVS_WebApps(TClientSession &session, TVTZonePage *page,
                              TWebAppViewLinks links = {});
