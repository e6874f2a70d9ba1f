#include "ConversationListPages.h"

#include "ListPages.h"
#include "VTUI_ZoneView.h"

#include <QPointer>

namespace
{

QPointer<TZVS_Groups> GroupsInstance;
QPointer<TZVS_Rooms> RoomsInstance;

template <class View>
View *InitGroupList(QPointer<View> &instance, TClientSession &session, TVTZonePage *page,
                    TGroupViewLinks links)
{
    return AttachListView(instance, session,
                          page ? dynamic_cast<TVTZoneView *>(page->ZoneView) : nullptr, page,
                          std::move(links),
                          {MainPackage, View::Room ? "ZVS_Rooms" : "ZVS_Groups",
                           View::Room ? "InitZVS_Rooms" : "InitZVS_Groups"});
}

} // namespace

TZVS_Groups *InitZVS_Groups(TClientSession &session, TVTZonePage *page, TGroupViewLinks links)
{
    return InitGroupList(GroupsInstance, session, page, std::move(links));
}

TZVS_Rooms *InitZVS_Rooms(TClientSession &session, TVTZonePage *page, TGroupViewLinks links)
{
    return InitGroupList(RoomsInstance, session, page, std::move(links));
}

TZVS_Groups *GroupViewOf()
{
    return GroupsInstance.data();
}

TZVS_Rooms *RoomViewOf()
{
    return RoomsInstance.data();
}

void RegisterConversationListPages(TListPages &pages, TClientSession &session,
                                   TConversationListLinks links)
{
    TGroupViewLinks groupLinks;
    groupLinks.Wizard = links.Wizard;
    groupLinks.Menus = links.Menus;
    pages.Register(
        TListPage::Groups,
        [&session, groupLinks](TVTZonePage *page) { InitZVS_Groups(session, page, groupLinks); },
        [](TVTZonePage *) {
            if (TZVS_Groups *view = GroupViewOf())
                view->InitWhenLoginSuccess();
        });
    pages.Register(
        TListPage::Rooms,
        [&session, groupLinks](TVTZonePage *page) { InitZVS_Rooms(session, page, groupLinks); },
        [](TVTZonePage *) {
            if (TZVS_Rooms *view = RoomViewOf())
                view->InitWhenLoginSuccess();
        });
    TRecentViewLinks recentLinks;
    recentLinks.Wizard = links.Wizard;
    recentLinks.Menus = links.Menus;
    pages.Register(
        TListPage::RecentItems,
        [&session, recentLinks](TVTZonePage *page) {
            InitZVS_RecentItems(session, dynamic_cast<TVTZoneView *>(page->ZoneView), recentLinks);
        },
        [&session, recentLinks](TVTZonePage *page) {
            if (TZVS_RecentItems *view = InitZVS_RecentItems(
                    session, dynamic_cast<TVTZoneView *>(page->ZoneView), recentLinks))
                view->InitWhenLoginSuccess();
        });
    TVisitorViewLinks visitorLinks;
    visitorLinks.Wizard = links.Wizard;
    visitorLinks.Menus = links.Menus;
    pages.Register(
        TListPage::WebVisitors,
        [&session, visitorLinks](TVTZonePage *page) {
            InitZVS_WebVisitors(session, page, visitorLinks);
        },
        [&session, visitorLinks](TVTZonePage *page) {
            if (TZVS_WebVisitors *view = InitZVS_WebVisitors(session, page, visitorLinks))
                view->InitWhenLoginSuccess();
        });
}
