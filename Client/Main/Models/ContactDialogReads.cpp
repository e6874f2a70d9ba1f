#include "ContactDialogReads.h"

#include "ClientSession.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Search.h"

TOtherUserPtr FindProfileUser(TClientSession &session, qint32 userId)
{
    if (TOtherUserPtr user = session.FindOtherUser(QString::number(userId)))
        return user;
    TSearchManager *search = session.Search();
    return search ? search->FindUserResult(userId) : nullptr;
}

bool IsContactOf(TClientSession &session, qint32 userId)
{
    TContactManager *contacts = session.Contacts();
    return contacts && contacts->FindContact(QString::number(userId), true);
}

std::vector<TContactGroupChoice> ContactGroupChoices(TClientSession &session)
{
    std::vector<TContactGroupChoice> choices;
    TContactManager *contacts = session.Contacts();
    if (!contacts)
        return choices;
    TManagerLock lock(*contacts);
    const TContactGroupList &groups = contacts->ContactGroups();
    for (int i = 0; i < groups.GetCount(); ++i) {
        const TContactGroupPtr group = groups.GetItem(i);
        if (group)
            choices.push_back({group->ContactGroupId, group->ContactGroupName});
    }
    return choices;
}

std::vector<std::shared_ptr<TContact>> LastUserResults(TClientSession &session)
{
    TSearchManager *search = session.Search();
    return search ? search->UserResults().Snapshot() : std::vector<std::shared_ptr<TContact>>{};
}

std::vector<std::shared_ptr<TGroup>> LastGroupResults(TClientSession &session)
{
    TSearchManager *search = session.Search();
    return search ? search->GroupResults().Snapshot() : std::vector<std::shared_ptr<TGroup>>{};
}

bool IsGroupMemberOf(TClientSession &session, qint32 groupId)
{
    TGroupManager *groups = session.Groups();
    return groups && groups->FindGroup(groupId, true);
}
