#include "RosterLookups.h"

#include "ClientSession.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"

qint32 FindOtherUserId(const TClientSession &session, const QString &key)
{
    if (key.isEmpty())
        return 0;
    if (TContactManager *contacts = session.Contacts())
        if (const TContactPtr contact = contacts->FindContact(key, true))
            return contact->UserId;
    if (TDepartmentManager *departments = session.Departments()) {
        const TManagerLock<TDepartmentManager> lock(*departments);
        if (const TDepartNodePtr user = departments->FindDepartUser(key))
            return user->UserId;
    }
    if (TGroupManager *groups = session.Groups())
        if (const auto member = groups->FindMember(key, true))
            return member->UserId;
    if (TRoomManager *rooms = session.Rooms())
        if (const auto member = rooms->FindMember(key, true))
            return member->UserId;
    return 0;
}
