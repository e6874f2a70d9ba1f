#include "ZVS_MyDeparts.h"

#include "ClientSession.h"
#include "VTCore_CurrentUser.h"
#include "ZVS_Init.h"

TZVS_MyDeparts::TZVS_MyDeparts(TClientSession &session, TVTZoneView *owner, TDepartViewLinks links)
    : TZVS_DepartTree(session, owner, std::move(links), ZVS_MyDepartsUnit, "TZVS_MyDeparts",
                      MyDepartmentView)
{
    // A new linked department fills the page again.
    connect(&session, &TClientSession::DepartmentsChanged, this,
            [this] { InitWhenLoginSuccess(); });
}

TDepartTreeCopy TZVS_MyDeparts::Read(TDepartmentManager &departs)
{
    const TCurrentUser *own = Own();
    if (!own)
        return {};
    return ReadOwnDepartments(departs, own->DepartId, own->LinkDepartId);
}

void TZVS_MyDeparts::AfterFill(TZoneList &zones)
{
    // Every ancestor of the own user's zones opens.
    const TCurrentUser *own = Own();
    const qint32 ownId = own ? own->UserId : 0;
    EachDepartZone(zones, [ownId](TZone *zone) {
        if (zone->Data.Kind == UserKind && zone->Data.Id == ownId)
            for (TZone *up = zone->Parent; up; up = up->Parent)
                up->SetExpanded(true);
        return false;
    });
}

TZVS_MyDeparts *InitZVS_MyDeparts(TClientSession &session, TVTZonePage *page,
                                  TDepartViewLinks links)
{
    static QPointer<TZVS_MyDeparts> instance;
    TZVS_MyDeparts *view = InitZVS(instance, page, [&](TVTZoneView *owner) {
        return new TZVS_MyDeparts(session, owner, links);
    });
    // A later init may bring other links.
    if (view)
        view->SetLinks(std::move(links));
    return view;
}
