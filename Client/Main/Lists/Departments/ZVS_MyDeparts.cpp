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
    // The tree opens down to the own user.
    const TCurrentUser *own = Own();
    if (own)
        ExpandToUser(zones, own->UserId);
}

TZVS_MyDeparts *InitZVS_MyDeparts(TClientSession &session, TVTZonePage *page,
                                  TDepartViewLinks links)
{
    static QPointer<TZVS_MyDeparts> instance;
    return InitZVS(instance, session, page, std::move(links));
}
