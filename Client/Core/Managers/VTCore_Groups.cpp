#include "VTCore_Groups.h"

#include "VTCore_GroupRoomBaseImpl.h"

const TGroupRoomNames &TGroupTraits::Names()
{
    static const TGroupRoomNames &names =
        GroupRoomDetail::MakeNames(VTCore_GroupsUnit, QStringLiteral("Group"), Topics::GroupTopics);
    return names;
}

const TShareFileNames &TGroupTraits::ShareNames()
{
    static const TShareFileNames names =
        TShareFileNames::For("Group", VTCore_GroupsUnit, Topics::GroupTopics);
    return names;
}

template class TGroupRoomRecord<TGroupTraits>;
template class TGroupRoomManager<TGroupTraits>;
