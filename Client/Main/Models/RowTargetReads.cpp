#include "RowTargetReads.h"

#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_ManagerLock.h"

namespace
{

// Caller holds the lock.
TContactGroupPtr FindContactGroup(const TContactManager &contacts, qint64 groupId)
{
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        if (group->ContactGroupId == groupId)
            return group;
    return nullptr;
}

} // namespace

std::optional<TContactGroupCopy> ReadContactGroup(TContactManager &contacts, qint64 groupId)
{
    const TManagerLock<TContactManager> lock(contacts);
    const TContactGroupPtr group = FindContactGroup(contacts, groupId);
    if (!group)
        return std::nullopt;
    return TContactGroupCopy{group->ContactGroupId, group->ContactGroupName,  group->HideWhenOnline,
                             group->OnlineWhenHide, group->RemindMeWhenLogin, group->NoMessage};
}

std::optional<TContactGroupReceivers> ReadContactGroupReceivers(TContactManager &contacts,
                                                                qint64 groupId, qint32 ownUserId)
{
    const TManagerLock<TContactManager> lock(contacts);
    const TContactGroupPtr group = FindContactGroup(contacts, groupId);
    if (!group)
        return std::nullopt;
    TContactGroupReceivers read{group->ContactGroupName, std::nullopt};
    if (group->Contacts.GetCount() == 0)
        return read;
    read.UserIds.emplace();
    for (const TContactPtr &contact : group->Contacts)
        if (contact->UserId != ownUserId)
            read.UserIds->append(QString::number(contact->UserId));
    return read;
}

std::optional<qint32> ReadDepartUserId(TDepartmentManager &departs, qint64 userId)
{
    const TManagerLock<TDepartmentManager> lock(departs);
    if (const TDepartNodePtr user = departs.FindDepartUser(QString::number(userId)))
        return user->UserId;
    return std::nullopt;
}

bool HasDepartment(TDepartmentManager &departs, qint64 departId)
{
    const TManagerLock<TDepartmentManager> lock(departs);
    return departs.FindDepartNode(departId) != nullptr;
}

std::optional<QStringList> ReadDepartmentUserIds(TDepartmentManager &departs, qint64 departId)
{
    const TManagerLock<TDepartmentManager> lock(departs);
    if (departId != 0 && !departs.FindDepartNode(departId))
        return std::nullopt;
    std::vector<TDepartNodePtr> users;
    departs.GetDepartUserList(users, departId);
    QStringList ids;
    for (const TDepartNodePtr &user : users)
        ids.append(QString::number(user->UserId));
    return ids;
}
