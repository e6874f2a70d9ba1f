#pragma once
// The group, room, recent-item and web-visitor pages in the main window's
// page registry, and the one instance of each view. The main window refills
// them after every login; the data module's style actions reach the group
// and room views through GroupViewOf and RoomViewOf.

#include "ZVS_GroupList.h"
#include "ZVS_RecentItems.h"
#include "ZVS_WebVisitors.h"

class TListPages;

// What the four views use of the rest of the program.
struct TConversationListLinks {
    IDialogWizard *Wizard = nullptr;
    std::function<IRowMenus *()> Menus;
};

void RegisterConversationListPages(TListPages &pages, TClientSession &session,
                                   TConversationListLinks links);

// Each puts its view on page (one instance, however often); links with the
// session's style for the groups' two configuration keys.
TZVS_Groups *InitZVS_Groups(TClientSession &session, TVTZonePage *page, TGroupViewLinks links);
TZVS_Rooms *InitZVS_Rooms(TClientSession &session, TVTZonePage *page, TGroupViewLinks links);
// The instances; null before their page is made.
TZVS_Groups *GroupViewOf();
TZVS_Rooms *RoomViewOf();
