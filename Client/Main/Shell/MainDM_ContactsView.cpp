// The contacts view joined to the program: its page registered with the
// main window, the facade and the data module's menus as its links, the
// style kept in the user's options (the view's defaults), and the data
// module's view actions reaching the view the page made.
#include "MainDM_ContactsView.h"

#include "ContactsPage.h"
#include "ListPages.h"
#include "MainDM.h"
#include "uDialogWizard.h"

void RegisterContactsView(TListPages &pages, TClientSession &session)
{
    TContactsViewLinks links;
    links.Wizard = DialogWizard();
    links.Menus = []() -> IRowMenus * {
        TdmMain *dm = GetDMMain();
        return dm ? &dm->RowMenus() : nullptr;
    };
    RegisterContactsPage(pages, session, std::move(links));
    TdmMain *dm = GetDMMain();
    if (!dm)
        return;
    TDataModuleViews &views = dm->Views;
    views.SetContactsLargeShow = [](bool large) {
        if (TZVS_Contacts *view = ContactsView())
            view->SetLargeShow(large);
    };
    views.ContactsShowUserId = [] {
        const TZVS_Contacts *view = ContactsView();
        return view && view->Style().ShowUserId;
    };
    views.SetContactsShowUserId = [](bool show) {
        if (TZVS_Contacts *view = ContactsView())
            view->SetShowUserId(show);
    };
    views.SetContactsSortType = [](int sortType) {
        if (TZVS_Contacts *view = ContactsView())
            view->SetSortType(sortType);
    };
    views.ToggleStrangerGroup = [] {
        if (TZVS_Contacts *view = ContactsView())
            view->ToggleStrangerGroup();
    };
    views.ToggleBlackListGroup = [] {
        if (TZVS_Contacts *view = ContactsView())
            view->ToggleBlackListGroup();
    };
}
