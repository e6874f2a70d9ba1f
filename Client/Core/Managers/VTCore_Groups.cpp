#include "VTCore_Groups.h"

#include "VTCore_GroupRoomBaseImpl.h"

const TGroupRoomNames &TGroupTraits::Names()
{
    static const TGroupRoomNames &names =
        GroupRoomDetail::MakeNames(VTCore_GroupsUnit, QStringLiteral("Group"));
    return names;
}

template class TGroupRoomRecord<TGroupTraits>;
template class TGroupRoomManager<TGroupTraits>;
