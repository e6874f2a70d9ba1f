#pragma once
// Unit ZVS_WebApps: the organisation's web applications (page 0 of the
// application view), opened with the user's sign-on. The view's first show
// (the user opened the application tab) has the facade warm the browser up,
// once, so the application the user then opens finds its engine running;
// a user who never opens the tab never starts the engine.

#include "ZVS_WebAppList.h"

inline constexpr const char *ZVS_WebAppsUnit = "ZVS_WebApps";

class TZVS_WebApps : public TZVS_WebAppList
{
public:
    TZVS_WebApps(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links);

    // After the first show, so the tab's slide and paint come first: the
    // engine's start holds the main thread.
    static constexpr int WarmUpDelayMs = 200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TVTZoneView *FOwner;
};

// The view's one instance: made on the first call with a page, detached and
// put on page by later ones.
TZVS_WebApps *InitZVS_WebApps(TClientSession &session, TVTZonePage *page,
                              TWebAppViewLinks links = {});
