#include "WebAppPages.h"

#include "ListPages.h"
#include "ZVS_MyWebApps.h"
#include "ZVS_WebApps.h"

#include <QPointer>
#include <array>
#include <memory>

TWebAppViewCalls RegisterWebAppPages(TListPages &pages, TClientSession &session,
                                     TWebAppViewLinks links)
{
    // The views as their pages made them; a call before that does nothing.
    using TViews = std::array<QPointer<TZVS_WebAppList>, 2>;
    auto views = std::make_shared<TViews>();
    pages.Register(TListPage::WebApps, [&session, links, views](TVTZonePage *page) {
        (*views)[0] = InitZVS_WebApps(session, page, links);
    });
    pages.Register(TListPage::MyWebApps, [&session, links, views](TVTZonePage *page) {
        (*views)[1] = InitZVS_MyWebApps(session, page, links);
    });
    auto view = [views](int index) -> TZVS_WebAppList * {
        return index == 0 || index == 1 ? (*views)[size_t(index)].data() : nullptr;
    };
    TWebAppViewCalls calls;
    calls.SetLargeShow = [view](int index, bool large) {
        if (TZVS_WebAppList *list = view(index))
            list->SetLargeShow(large);
    };
    calls.ShowAppURL = [view](int index) {
        const TZVS_WebAppList *list = view(index);
        return list && list->ShowAppURL();
    };
    calls.SetShowAppURL = [view](int index, bool show) {
        if (TZVS_WebAppList *list = view(index))
            list->SetShowAppURL(show);
    };
    calls.OpenWebApp = [view](int index, qint32 appId) {
        if (TZVS_WebAppList *list = view(index))
            list->OpenWebApp(appId);
    };
    return calls;
}
