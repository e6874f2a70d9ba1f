#include "ContactsPage.h"

#include "ListPages.h"

#include <QPointer>

namespace
{

QPointer<TZVS_Contacts> &Current()
{
    static QPointer<TZVS_Contacts> view;
    return view;
}

} // namespace

void RegisterContactsPage(TListPages &pages, TClientSession &session, TContactsViewLinks links)
{
    pages.Register(TListPage::Contacts, [&session, links](TVTZonePage *page) {
        Current() = InitZVS_Contacts(session, page, links);
    });
}

TZVS_Contacts *ContactsView()
{
    return Current().data();
}
