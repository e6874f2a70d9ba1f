#pragma once
// Unit ZVS_Departments: the whole organisation's tree, page 1 ("所有部门")
// of the organisation view; all collapsed after a fill.

#include "ZVS_DepartTree.h"

inline constexpr const char *ZVS_DepartmentsUnit = "ZVS_Departments";

class TZVS_Departments : public TZVS_DepartTree
{
public:
    TZVS_Departments(TClientSession &session, TVTZoneView *owner, TDepartViewLinks links);

protected:
    TDepartTreeCopy Read(TDepartmentManager &departs) override;
};

// Puts the view's one instance on page (made on the first call, with the
// page's zone view as its owner; moved on later calls); null detaches it.
TZVS_Departments *InitZVS_Departments(TClientSession &session, TVTZonePage *page,
                                      TDepartViewLinks links = {});
