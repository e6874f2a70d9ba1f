#include "UserSearchRequest.h"

namespace
{

qint32 IdOrNone(const QString &text)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    return ok ? id : -1;
}

qint16 IndexOrNone(int index)
{
    return index > 0 ? qint16(index) : qint16(-1);
}

} // namespace

TUserSearchRequest BuildUserSearch(TUserCriterion criterion, const QString &text,
                                   const TUserConditions &conditions, qint32 pageIndex)
{
    TUserSearchRequest request;
    request.PageIndex = pageIndex;
    const QString trimmed = text.trimmed();
    switch (criterion) {
    case TUserCriterion::ByUserId:
        request.UserId = IdOrNone(trimmed);
        break;
    case TUserCriterion::ByUserName:
        request.UserName = trimmed;
        break;
    case TUserCriterion::ByActualName:
        request.ActualName = trimmed;
        break;
    case TUserCriterion::ByNickName:
        request.NickName = trimmed;
        break;
    case TUserCriterion::ByWhere:
        request.Province = IndexOrNone(conditions.Province);
        request.City = IndexOrNone(conditions.City);
        request.Sex = IndexOrNone(conditions.Sex);
        request.Age = IndexOrNone(conditions.Age);
        request.Online = conditions.Online ? 1 : -1;
        break;
    }
    return request;
}

TGroupSearchRequest BuildGroupSearch(TGroupCriterion criterion, const QString &text,
                                     qint32 pageIndex)
{
    TGroupSearchRequest request;
    request.PageIndex = pageIndex;
    const QString trimmed = text.trimmed();
    switch (criterion) {
    case TGroupCriterion::ByGroupId:
        request.SearchType = 1;
        request.GroupId = IdOrNone(trimmed);
        break;
    case TGroupCriterion::ByGroupName:
        request.SearchType = 2;
        request.GroupName = trimmed;
        break;
    case TGroupCriterion::Browse:
        break;
    }
    return request;
}
