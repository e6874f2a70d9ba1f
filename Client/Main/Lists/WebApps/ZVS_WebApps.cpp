#include "ZVS_WebApps.h"

#include "VTUI_ZoneView.h"
#include "ZVS_Init.h"
#include "uDialogWizard.h"

#include <QEvent>
#include <QTimer>

TZVS_WebApps::TZVS_WebApps(TClientSession &session, TVTZoneView *owner, TWebAppViewLinks links)
    : TZVS_WebAppList(session, owner, std::move(links), ZVS_WebAppsUnit, "TZVS_WebApps",
                      TWebAppsView::Public),
      FOwner(owner)
{
    if (FOwner)
        FOwner->installEventFilter(this);
}

bool TZVS_WebApps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FOwner && event->type() == QEvent::Show) {
        FOwner->removeEventFilter(this);
        QTimer::singleShot(WarmUpDelayMs, this, [this] {
            Guarded(Site("WarmUpWebAppBrowser"), [&] {
                if (FLinks.Wizard)
                    FLinks.Wizard->WarmUpWebAppBrowser();
            });
        });
    }
    return TZVS_WebAppList::eventFilter(watched, event);
}

TZVS_WebApps *InitZVS_WebApps(TClientSession &session, TVTZonePage *page, TWebAppViewLinks links)
{
    static QPointer<TZVS_WebApps> instance;
    return InitZVS(instance, session, page, std::move(links));
}
