#pragma once
// The application view's two pages in the main window's page registry:
// page 0 the organisation's applications, page 1 the user's own. Both
// follow the session's login themselves, so neither needs the window's
// refill. Also fills the data module's view settings and the opening of an
// application by view and id (the module's menu, the quick-launch bars and
// the applications that open after a login).

#include "ZVS_WebAppList.h"

class TListPages;

// What the data module and the main window call on the two views; view: 0
// the organisation's, 1 the user's own.
struct TWebAppViewCalls {
    std::function<void(int view, bool large)> SetLargeShow;
    std::function<bool(int view)> ShowAppURL;
    std::function<void(int view, bool show)> SetShowAppURL;
    std::function<void(int view, qint32 appId)> OpenWebApp;
};

TWebAppViewCalls RegisterWebAppPages(TListPages &pages, TClientSession &session,
                                     TWebAppViewLinks links);
