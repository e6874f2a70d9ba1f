#pragma once
// Finding the copies of one user that the managers hold: the contact (with
// the group holding it) and the members of groups and rooms. Presence pushes
// and face downloads visit them all, each manager under its own lock.

#include "VTCore_Contacts.h"
#include "VTCore_ManagerLock.h"

#include <utility>

// The contact of that id and the group holding it; nulls when none. The
// caller holds the contact manager's lock.
inline std::pair<TContactPtr, TContactGroupPtr> HeldContactAndGroup(const TContactManager &contacts,
                                                                    qint32 userId)
{
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        if (TContactPtr contact = group->FindContactById(userId))
            return {contact, group};
    return {};
}

// Runs visit on every member of that id in every record of a group or room
// manager, under the manager's lock.
template <class Manager, class Visit>
void ForEachMemberCopy(Manager &manager, qint32 userId, Visit &&visit)
{
    TManagerLock lock(manager);
    for (const auto &record : manager.Records())
        if (const auto member = record->FindMemberById(userId))
            visit(*member);
}
