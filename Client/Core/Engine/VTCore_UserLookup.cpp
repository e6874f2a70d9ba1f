// The engine's lookups of another user over every holder of user records:
// the contacts, then the organisation tree, then the members of groups and
// of rooms, each searched under its own manager's lock. The first record
// found wins, so a user who is both a contact and a colleague is found as
// the contact (with the remark name the user gave).
#include "VTBugReport.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"
#include "VTCore_VelotalkClient.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_VelotalkClientUnit, method};
}

// byContact and byMember take their manager's lock themselves; the tree's
// lookups leave it to the caller.
template <class ByContact, class ByDepart, class ByMember>
TOtherUserPtr FirstFound(const TVelotalkClient &client, ByContact byContact, ByDepart byDepart,
                         ByMember byMember)
{
    if (TContactManager *contacts = client.ContactManager())
        if (TOtherUserPtr user = byContact(*contacts))
            return user;
    if (TDepartmentManager *departments = client.DepartmentManager()) {
        const TManagerLock<TDepartmentManager> lock(*departments);
        if (TOtherUserPtr user = byDepart(*departments))
            return user;
    }
    if (TGroupManager *groups = client.GroupManager())
        if (TOtherUserPtr user = byMember(*groups))
            return user;
    if (TRoomManager *rooms = client.RoomManager())
        if (TOtherUserPtr user = byMember(*rooms))
            return user;
    return nullptr;
}

} // namespace

TOtherUserPtr TVelotalkClient::FindOtherUser(const QString &key) const
{
    return Guarded(
        Site("TVelotalkClient.FindOtherUser"),
        [&] {
            return FirstFound(
                *this, [&](TContactManager &contacts) { return contacts.FindContact(key, true); },
                [&](TDepartmentManager &departments) { return departments.FindDepartUser(key); },
                [&](auto &members) { return members.FindMember(key, true); });
        },
        TOtherUserPtr());
}

TOtherUserPtr TVelotalkClient::FindOtherUserByMobile(const QString &mobile) const
{
    return Guarded(
        Site("TVelotalkClient.FindOtherUserByMobile"),
        [&]() -> TOtherUserPtr {
            // The managers' lookups match an empty number to the first user
            // without one; nobody has the empty number.
            if (mobile.isEmpty())
                return nullptr;
            return FirstFound(
                *this,
                [&](TContactManager &contacts) {
                    return contacts.FindContactByMobile(mobile, true);
                },
                [&](TDepartmentManager &departments) {
                    return departments.FindDepartUserByMobile(mobile);
                },
                [&](auto &members) { return members.FindMemberByMobile(mobile, true); });
        },
        TOtherUserPtr());
}
