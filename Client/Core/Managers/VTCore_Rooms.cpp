#include "VTCore_Rooms.h"

#include "VTCore_GroupRoomBaseImpl.h"

const TGroupRoomNames &TRoomTraits::Names()
{
    static const TGroupRoomNames &names =
        GroupRoomDetail::MakeNames(VTCore_RoomsUnit, QStringLiteral("Room"), Topics::RoomTopics);
    return names;
}

const TShareFileNames &TRoomTraits::ShareNames()
{
    static const TShareFileNames names =
        TShareFileNames::For("Room", VTCore_RoomsUnit, Topics::RoomTopics);
    return names;
}

template class TGroupRoomRecord<TRoomTraits>;
template class TGroupRoomManager<TRoomTraits>;
