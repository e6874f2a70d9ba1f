#include "ContactDialogsHost.h"

#include "ClientSession.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Search.h"

namespace
{

// fill when slot is empty.
template <class Slot, class Fill> void Default(Slot &slot, Fill fill)
{
    if (!slot)
        slot = std::move(fill);
}

} // namespace

TContactDialogsHost CompleteContactDialogsHost(TClientSession &session, TContactDialogsHost host)
{
    TClientSession *s = &session;
    Default(host.OwnUserId, [s] { return s->CurrentUserId(); });
    Default(host.OwnShowName, [s] {
        const TCurrentUser *me = s->CurrentUser();
        return me ? me->GetShowName(false) : QString();
    });
    Default(host.OnlyFindMeById, [s] {
        const TCurrentUser *me = s->CurrentUser();
        return me && me->OnlyFindMeById;
    });
    Default(host.FindUser, [s](qint32 id) { return FindProfileUser(*s, id); });
    Default(host.IsContact, [s](qint32 id) { return IsContactOf(*s, id); });
    Default(host.ContactGroups, [s] { return ContactGroupChoices(*s); });
    Default(host.UserResults, [s] { return LastUserResults(*s); });
    Default(host.GroupResults, [s] { return LastGroupResults(*s); });
    Default(host.IsGroupMember, [s](qint32 id) { return IsGroupMemberOf(*s, id); });

    Default(host.SearchUsers, [s](const TUserSearchRequest &r) {
        TSearchManager *search = s->Search();
        return search &&
               search->SearchUsers(r.UserId, r.UserName, r.NickName, r.ActualName, r.DepartName,
                                   r.JobNumber, r.Country, r.Province, r.City, r.Area, r.Sex, r.Age,
                                   r.Online, r.PageSize, r.PageIndex);
    });
    Default(host.SearchGroups, [s](const TGroupSearchRequest &r) {
        TSearchManager *search = s->Search();
        return search &&
               search->SearchGroups(r.SearchType, r.GroupId, r.GroupName, r.PageSize, r.PageIndex);
    });
    Default(host.GetUserJoinSetting, [s](qint32 id) {
        TSearchManager *search = s->Search();
        return search && search->GetUserJoinSetting(id);
    });
    Default(host.ValidateJoinQuestion,
            [s](qint32 id, qint16 setting, const QString &question, const QString &answer) {
                TSearchManager *search = s->Search();
                return search && search->ValidateUserJoinQuestion(id, setting, question, answer);
            });
    Default(host.SendJoinRequest, [s](qint32 id, const QString &content) {
        TSearchManager *search = s->Search();
        return search && search->SendJoinRequest(id, content);
    });
    Default(host.SendJoinResponse, [s](qint32 id, const QString &content, qint16 agree) {
        TSearchManager *search = s->Search();
        return search && search->SendJoinResponse(id, content, agree);
    });
    Default(host.AddContact, [s](qint32 groupId, qint32 id, const QString &remark) {
        TContactManager *contacts = s->Contacts();
        return contacts && contacts->AddContact(groupId, id, remark);
    });
    Default(host.RemoveJoinRequest, [s](qint32 id) {
        if (TMsgBoxManager *box = s->MsgBox())
            box->RemoveJoinRequest(id);
    });
    Default(host.RemoveJoinResponse, [s](qint32 id) {
        if (TMsgBoxManager *box = s->MsgBox())
            box->RemoveJoinResponse(id);
    });
    return host;
}
