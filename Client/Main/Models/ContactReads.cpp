#include "ContactReads.h"

#include "OnlineRule.h"
#include "UserRowMarks.h"
#include "VTCore_Contacts.h"
#include "VTCore_ManagerLock.h"

namespace
{

using TLock = TManagerLock<TContactManager>;

// Caller holds the lock.
TContactGroupPtr GroupOf(const TContactManager &contacts, qint32 groupId)
{
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        if (group->ContactGroupId == groupId)
            return group;
    return nullptr;
}

// In the group first, then anywhere. Caller holds the lock.
TContactPtr ContactOf(const TContactManager &contacts, qint32 groupId, qint32 userId)
{
    if (const TContactGroupPtr group = GroupOf(contacts, groupId))
        if (TContactPtr contact = group->FindContactById(userId))
            return contact;
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        if (TContactPtr contact = group->FindContactById(userId))
            return contact;
    return nullptr;
}

} // namespace

std::vector<TContactGroupShape> ReadContactShape(TContactManager &contacts)
{
    const TLock lock(contacts);
    std::vector<TContactGroupShape> shape;
    shape.reserve(size_t(contacts.ContactGroups().GetCount()));
    for (const TContactGroupPtr &group : contacts.ContactGroups()) {
        TContactGroupShape &item = shape.emplace_back();
        item.Id = group->ContactGroupId;
        item.UserIds.reserve(group->Contacts.GetCount());
        item.Names.reserve(group->Contacts.GetCount());
        for (const TContactPtr &contact : group->Contacts) {
            item.UserIds.append(contact->UserId);
            item.Names.append(contact->GetShowName(false));
        }
    }
    return shape;
}

QList<QPair<qint32, QString>> ReadContactGroupNames(TContactManager &contacts)
{
    const TLock lock(contacts);
    QList<QPair<qint32, QString>> names;
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        names.append({group->ContactGroupId, group->ContactGroupName});
    return names;
}

std::optional<TContactGroupHead> ReadContactGroupHead(TContactManager &contacts, qint32 groupId)
{
    const TLock lock(contacts);
    const TContactGroupPtr group = GroupOf(contacts, groupId);
    if (!group)
        return std::nullopt;
    return TContactGroupHead{{group->ContactGroupId, group->ContactGroupName, group->HideWhenOnline,
                              group->OnlineWhenHide, group->RemindMeWhenLogin, group->NoMessage},
                             group->OnlineCount,
                             group->Contacts.GetCount()};
}

std::optional<TContactRowCopy> ReadContactRow(TContactManager &contacts, qint32 groupId,
                                              qint32 userId)
{
    const TLock lock(contacts);
    const TContactPtr contact = ContactOf(contacts, groupId, userId);
    if (!contact)
        return std::nullopt;
    const TContactGroupPtr group = contact->ContactGroup.lock();
    TContactRowCopy row;
    row.UserId = contact->UserId;
    row.GroupId = group ? group->ContactGroupId : groupId;
    CopyUserRowMarks(row, *contact);
    row.FullName = contact->GetShowName(true);
    row.Signature = contact->Signature;
    row.HideWhenOnline = contact->HideWhenOnline;
    row.OnlineWhenHide = contact->OnlineWhenHide;
    row.RemindMeWhenLogin = contact->RemindMeWhenLogin;
    row.NoMessage = contact->NoMessage;
    return row;
}

std::vector<TContactSortItem> ReadContactSortItems(TContactManager &contacts, qint32 groupId,
                                                   bool withUserName)
{
    const TLock lock(contacts);
    std::vector<TContactSortItem> items;
    const TContactGroupPtr group = GroupOf(contacts, groupId);
    if (!group)
        return items;
    items.reserve(size_t(group->Contacts.GetCount()));
    for (const TContactPtr &contact : group->Contacts)
        items.push_back({contact->UserId, contact->OrderIndex(), contact->GetShowName(withUserName),
                         contact->UserName,
                         IsShownOnline(*contact, 0, TOnlineVariant::MemberList)});
    return items;
}

TContactFace ReadContactFace(TContactManager &contacts, qint32 groupId, qint32 userId,
                             TFaceStep step)
{
    const TLock lock(contacts);
    const TContactPtr contact = ContactOf(contacts, groupId, userId);
    return contact ? StepPersonFace(*contact, step) : TContactFace{};
}
