#include "ZVS_MyWebApps.h"

#include "ZVS_Init.h"
#include "uDialogWizard.h"

TZVS_MyWebApps::TZVS_MyWebApps(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links)
    : TZVS_WebAppList(session, owner, std::move(links), ZVS_MyWebAppsUnit, "TZVS_MyWebApps",
                      TWebAppsView::Own)
{
}

void TZVS_MyWebApps::OnAddBtnClick(TZoneSender sender)
{
    TZVS_WebAppList::OnAddBtnClick(sender);
    Guarded(Site("OnAddBtnClick"), [&] {
        if (FLinks.Wizard)
            FLinks.Wizard->OpenAddWebAppForm();
    });
}

TZVS_MyWebApps *InitZVS_MyWebApps(TClientSession &session, TVTZonePage *page,
                                  TWebAppViewLinks links)
{
    static QPointer<TZVS_MyWebApps> instance;
    return InitZVS(instance, session, page, std::move(links));
}
