#include "VTCore_Search.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTCore_Session.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_SearchUnit, method};
}

// Frees every entry of a result list, each outside the list's lock (a
// record's destructor may take locks).
template <class List> void ClearList(const char *method, List &list)
{
    Guarded(Site(method), [&] {
        for (;;) {
            typename List::TItem first;
            {
                std::lock_guard guard(list);
                if (list.Count() == 0)
                    return;
                first = list.Items(0);
                list.Delete(0);
            }
            first.reset();
        }
    });
}

// The swap is whole under the list's lock, so a reader on another thread sees
// either page; the previous entries go back to the caller, to be freed
// outside the lock.
template <class List, class Item>
std::vector<Item> ReplaceList(const char *method, List &list, std::vector<Item> results)
{
    return Guarded(Site(method), [&] {
        std::lock_guard guard(list);
        std::vector<Item> previous = list.Snapshot();
        list.Clear();
        for (Item &item : results)
            list.Add(std::move(item));
        return previous;
    });
}

} // namespace

TSearchManager::TSearchManager(ISession &session) : FSession(session) {}

TSearchManager::~TSearchManager()
{
    ClearUsersResultList();
    ClearGroupsResultList();
}

// Sends one request while logged in (ISession::Request); any failure is
// reported under the method's name.
#define VT_SEARCH_REQUEST(Method, Command, Body)                                                   \
    return Guarded(Site("TSearchManager." Method), [&] {                                           \
        return FSession.Request(QStringLiteral(Command), [&](TBTNode20 & top) Body);               \
    })

bool TSearchManager::SearchUsers(qint32 userId, const QString &userName, const QString &nickName,
                                 const QString &actualName, const QString &departName,
                                 const QString &jobNumber, qint16 country, qint16 province,
                                 qint16 city, qint16 area, qint16 sex, qint16 age, qint16 online,
                                 qint32 pageSize, qint32 pageIndex)
{
    VT_SEARCH_REQUEST("SearchUsers", "Search.SearchUsers", {
        top.AddInt32(QStringLiteral("param_userid"), userId);
        top.AddWideString(QStringLiteral("param_username"), userName);
        top.AddWideString(QStringLiteral("param_nickname"), nickName);
        top.AddWideString(QStringLiteral("param_actualname"), actualName);
        top.AddWideString(QStringLiteral("param_departname"), departName);
        top.AddWideString(QStringLiteral("param_jobnumber"), jobNumber);
        top.AddInt16(QStringLiteral("param_country"), country);
        top.AddInt16(QStringLiteral("param_province"), province);
        top.AddInt16(QStringLiteral("param_city"), city);
        top.AddInt16(QStringLiteral("param_area"), area);
        top.AddInt16(QStringLiteral("param_sex"), sex);
        top.AddInt16(QStringLiteral("param_age"), age);
        top.AddInt16(QStringLiteral("param_online"), online);
        top.AddInt32(QStringLiteral("pagesize"), pageSize);
        top.AddInt32(QStringLiteral("pageindex"), pageIndex);
    });
}

bool TSearchManager::SearchGroups(qint32 searchType, qint32 groupId, const QString &groupName,
                                  qint32 pageSize, qint32 pageIndex)
{
    VT_SEARCH_REQUEST("SearchGroups", "Search.SearchGroups", {
        top.AddInt32(QStringLiteral("searchtype"), searchType);
        top.AddInt32(QStringLiteral("param_groupid"), groupId);
        top.AddWideString(QStringLiteral("param_groupname"), groupName);
        top.AddInt32(QStringLiteral("pagesize"), pageSize);
        top.AddInt32(QStringLiteral("pageindex"), pageIndex);
    });
}

bool TSearchManager::GetUserJoinSetting(qint32 userId)
{
    VT_SEARCH_REQUEST("GetUserJoinSetting", "Search.GetUserJoinSetting",
                      { top.AddInt32(QStringLiteral("userid"), userId); });
}

bool TSearchManager::ValidateUserJoinQuestion(qint32 userId, qint16 joinSetting,
                                              const QString &joinQuestion,
                                              const QString &joinAnswer)
{
    VT_SEARCH_REQUEST("ValidateUserJoinQuestion", "Search.ValidateUserJoinQuestion", {
        top.AddInt32(QStringLiteral("userid"), userId);
        top.AddInt16(QStringLiteral("joinsetting"), joinSetting);
        top.AddWideString(QStringLiteral("joinquestion"), joinQuestion);
        top.AddWideString(QStringLiteral("joinanswer"), joinAnswer);
    });
}

bool TSearchManager::SendJoinRequest(qint32 userId, const QString &content)
{
    VT_SEARCH_REQUEST("SendJoinRequest", "Search.SendJoinRequest", {
        top.AddInt32(QStringLiteral("userid"), userId);
        top.AddWideString(QStringLiteral("content"), content);
    });
}

bool TSearchManager::SendJoinResponse(qint32 userId, const QString &content, qint16 agree)
{
    VT_SEARCH_REQUEST("SendJoinResponse", "Search.SendJoinResponse", {
        top.AddInt32(QStringLiteral("userid"), userId);
        top.AddWideString(QStringLiteral("content"), content);
        top.AddInt16(QStringLiteral("agree"), agree);
    });
}

bool TSearchManager::SendJoinGroupRequest(qint32 groupId, const QString &content)
{
    VT_SEARCH_REQUEST("SendJoinGroupRequest", "Search.SendJoinGroupRequest", {
        top.AddInt32(QStringLiteral("groupid"), groupId);
        top.AddWideString(QStringLiteral("content"), content);
    });
}

bool TSearchManager::SendJoinGroupResponse(qint32 groupId, qint32 userId, const QString &content,
                                           qint16 agree)
{
    VT_SEARCH_REQUEST("SendJoinGroupResponse", "Search.SendJoinGroupResponse", {
        top.AddInt32(QStringLiteral("groupid"), groupId);
        top.AddInt32(QStringLiteral("userid"), userId);
        top.AddWideString(QStringLiteral("content"), content);
        top.AddInt16(QStringLiteral("agree"), agree);
    });
}

#undef VT_SEARCH_REQUEST

TContactPtr TSearchManager::FindUserResult(qint32 userId) const
{
    return Guarded(Site("TSearchManager.FindUserResult"), [&] {
        return FUserResults.Find([userId](const TContact &c) { return c.UserId == userId; });
    });
}

std::shared_ptr<TGroup> TSearchManager::FindGroupResult(qint32 groupId) const
{
    return Guarded(Site("TSearchManager.FindGroupResult"), [&] {
        return FGroupResults.Find([groupId](const TGroup &g) { return g.GroupId == groupId; });
    });
}

void TSearchManager::ClearUsersResultList()
{
    ClearList("TSearchManager.ClearUsersResultList", FUserResults);
}

void TSearchManager::ClearGroupsResultList()
{
    ClearList("TSearchManager.ClearGroupsResultList", FGroupResults);
}

std::vector<TContactPtr> TSearchManager::ReplaceUserResults(std::vector<TContactPtr> results)
{
    return ReplaceList("TSearchManager.ReplaceUserResults", FUserResults, std::move(results));
}

std::vector<std::shared_ptr<TGroup>>
TSearchManager::ReplaceGroupResults(std::vector<std::shared_ptr<TGroup>> results)
{
    return ReplaceList("TSearchManager.ReplaceGroupResults", FGroupResults, std::move(results));
}
