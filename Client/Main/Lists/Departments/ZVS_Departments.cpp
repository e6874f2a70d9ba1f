#include "ZVS_Departments.h"

#include "ZVS_Init.h"

TZVS_Departments::TZVS_Departments(TClientSession &session, TVTZoneView *owner,
                                   TDepartViewLinks links)
    : TZVS_DepartTree(session, owner, std::move(links), ZVS_DepartmentsUnit, "TZVS_Departments",
                      AllDepartmentsView)
{
}

TDepartTreeCopy TZVS_Departments::Read(TDepartmentManager &departs)
{
    return ReadDepartTree(departs);
}

TZVS_Departments *InitZVS_Departments(TClientSession &session, TVTZonePage *page,
                                      TDepartViewLinks links)
{
    static QPointer<TZVS_Departments> instance;
    return InitZVS(instance, session, page, std::move(links));
}
