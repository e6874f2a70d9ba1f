#pragma once
// Unit ZVS_MyWebApps: the user's own web applications (page 1 of the
// application view), opened with his login values put into the address;
// the page's add button adds one.

#include "ZVS_WebAppList.h"

inline constexpr const char *ZVS_MyWebAppsUnit = "ZVS_MyWebApps";

class TZVS_MyWebApps : public TZVS_WebAppList
{
public:
    TZVS_MyWebApps(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links);

protected:
    void OnAddBtnClick(TZoneSender sender) override;
};

// As InitZVS_WebApps, for this view's one instance.
TZVS_MyWebApps *InitZVS_MyWebApps(TClientSession &session, TVTZonePage *page,
                                  TWebAppViewLinks links = {});
