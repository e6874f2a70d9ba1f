#pragma once
// Unit ZVS_MyDeparts: the own unit's tree, page 0 ("我的部门") of the
// organisation view: the unit of the own department and the linked
// department when it is another; opened down to the own user after a fill.

#include "ZVS_DepartTree.h"

inline constexpr const char *ZVS_MyDepartsUnit = "ZVS_MyDeparts";

class TZVS_MyDeparts : public TZVS_DepartTree
{
public:
    TZVS_MyDeparts(TClientSession &session, TVTZoneView *owner, TDepartViewLinks links);

protected:
    TDepartTreeCopy Read(TDepartmentManager &departs) override;
    void AfterFill(TZoneList &zones) override;
};

// As InitZVS_Departments, for this view's one instance.
TZVS_MyDeparts *InitZVS_MyDeparts(TClientSession &session, TVTZonePage *page,
                                  TDepartViewLinks links = {});
