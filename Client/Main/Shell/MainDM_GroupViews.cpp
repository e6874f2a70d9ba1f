#include "MainDM_GroupViews.h"

#include "ConversationListPages.h"
#include "MainDM.h"

void BindGroupViewStyle(TDataModuleViews &views)
{
    views.SetGroupsLargeShow = [](bool large) {
        if (TZVS_Groups *view = GroupViewOf())
            view->SetLargeShow(large);
    };
    views.SetRoomsLargeShow = [](bool large) {
        if (TZVS_Rooms *view = RoomViewOf())
            view->SetLargeShow(large);
    };
    views.SetGroupsSortType = [](int sortType) {
        if (TZVS_Groups *view = GroupViewOf())
            view->SetSortType(sortType);
    };
    views.SetRoomsSortType = [](int sortType) {
        if (TZVS_Rooms *view = RoomViewOf())
            view->SetSortType(sortType);
    };
}
