#include "PickerReads.h"

#include "ClientSession.h"
#include "VTCore_Contacts.h"
#include "VTCore_ManagerLock.h"

std::vector<TPickerContactGroup> ReadPickerContacts(TClientSession &session)
{
    std::vector<TPickerContactGroup> groups;
    TContactManager *contacts = session.Contacts();
    if (!contacts)
        return groups;
    TManagerLock lock(*contacts);
    groups.reserve(size_t(contacts->ContactGroups().GetCount()));
    for (const auto &group : contacts->ContactGroups()) {
        if (!group)
            continue;
        TPickerContactGroup &copy = groups.emplace_back();
        copy.Id = group->ContactGroupId;
        copy.Name = group->ContactGroupName;
        copy.Contacts.reserve(size_t(group->Contacts.GetCount()));
        for (const auto &contact : group->Contacts)
            if (contact)
                copy.Contacts.push_back({contact->UserId, contact->GetShowName(false), contact->Sex,
                                         contact->LoginStatus, contact, contact->UserName});
    }
    return groups;
}

TPickerSources ReadPickerSources(TClientSession &session, bool withAddressList)
{
    TPickerSources sources;
    if (TDepartmentManager *departs = session.Departments())
        sources.Departs = ReadDepartTree(*departs);
    sources.ContactGroups = ReadPickerContacts(session);
    if (withAddressList)
        if (TAddressListManager *list = session.AddressList())
            sources.AddressList = ReadAddrLstTree(*list);
    return sources;
}

TPickedUserNames ReadPickedUserNames(TClientSession &session, qint32 userId)
{
    // The record is shared; its texts are copied at once.
    const TOtherUserPtr user = session.FindOtherUser(QString::number(userId));
    if (!user)
        return {};
    return {user->NickName, user->ActualName};
}
