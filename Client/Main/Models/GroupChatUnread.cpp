#include "GroupChatUnread.h"

#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"

namespace
{

template <class Manager> void ResetUnread(Manager &manager, qint32 id)
{
    TManagerLock lock(manager);
    if (const auto record = manager.FindRecord(id, false))
        record->ResetUnReadMsgNum(0);
}

} // namespace

void ResetGroupChatUnread(TGroupManager &groups, qint32 id)
{
    ResetUnread(groups, id);
}

void ResetGroupChatUnread(TRoomManager &rooms, qint32 id)
{
    ResetUnread(rooms, id);
}
