#include "DepartmentPages.h"

#include "ListPages.h"
#include "ZVS_Departments.h"
#include "ZVS_MyDeparts.h"

void RegisterDepartmentPages(TListPages &pages, TClientSession &session, TDepartViewLinks links)
{
    pages.Register(TListPage::MyDeparts, [&session, links](TVTZonePage *page) {
        InitZVS_MyDeparts(session, page, links);
    });
    pages.Register(TListPage::Departments, [&session, links](TVTZonePage *page) {
        InitZVS_Departments(session, page, links);
    });
}
