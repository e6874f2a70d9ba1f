#include "ContactRequests.h"

#include "ClientSession.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Search.h"

namespace
{

// call on the search manager; false without one.
template <class Call> bool OnSearch(TClientSession &session, Call call)
{
    TSearchManager *search = session.Search();
    return search && call(*search);
}

} // namespace

bool RequestUserSearch(TClientSession &session, const TUserSearchRequest &r)
{
    return OnSearch(session, [&](TSearchManager &search) {
        return search.SearchUsers(r.UserId, r.UserName, r.NickName, r.ActualName, r.DepartName,
                                  r.JobNumber, r.Country, r.Province, r.City, r.Area, r.Sex, r.Age,
                                  r.Online, r.PageSize, r.PageIndex);
    });
}

bool RequestGroupSearch(TClientSession &session, const TGroupSearchRequest &r)
{
    return OnSearch(session, [&](TSearchManager &search) {
        return search.SearchGroups(r.SearchType, r.GroupId, r.GroupName, r.PageSize, r.PageIndex);
    });
}

bool RequestUserJoinSetting(TClientSession &session, qint32 userId)
{
    return OnSearch(session,
                    [&](TSearchManager &search) { return search.GetUserJoinSetting(userId); });
}

bool RequestJoinValidation(TClientSession &session, qint32 userId, qint16 joinSetting,
                           const QString &question, const QString &answer)
{
    return OnSearch(session, [&](TSearchManager &search) {
        return search.ValidateUserJoinQuestion(userId, joinSetting, question, answer);
    });
}

bool SendContactJoinRequest(TClientSession &session, qint32 userId, const QString &content)
{
    return OnSearch(
        session, [&](TSearchManager &search) { return search.SendJoinRequest(userId, content); });
}

bool SendContactJoinResponse(TClientSession &session, qint32 userId, const QString &content,
                             qint16 agree)
{
    return OnSearch(session, [&](TSearchManager &search) {
        return search.SendJoinResponse(userId, content, agree);
    });
}

bool AddContactAndAgree(TClientSession &session, qint32 contactGroupId, qint32 userId,
                        const QString &remark)
{
    TContactManager *contacts = session.Contacts();
    if (!contacts || !contacts->AddContact(contactGroupId, userId, remark))
        return false;
    SendContactJoinResponse(session, userId, QString(), 1);
    return true;
}

void DropJoinRequestItem(TClientSession &session, qint32 userId)
{
    if (TMsgBoxManager *box = session.MsgBox())
        box->RemoveJoinRequest(userId);
}

void DropJoinResponseItem(TClientSession &session, qint32 userId)
{
    if (TMsgBoxManager *box = session.MsgBox())
        box->RemoveJoinResponse(userId);
}

bool OwnOnlyFoundById(const TClientSession &session)
{
    const TCurrentUser *me = session.CurrentUser();
    return me && me->OnlyFindMeById;
}
