#pragma once
// The criteria of a user or group search as the search window sends them:
// -1 and the empty text mark a criterion not given.

#include <QString>

struct TUserSearchRequest {
    qint32 UserId = -1;
    QString UserName, NickName, ActualName, DepartName, JobNumber;
    qint16 Country = -1, Province = -1, City = -1, Area = -1, Sex = -1, Age = -1, Online = -1;
    qint32 PageSize = 15;
    qint32 PageIndex = 1;
    friend bool operator==(const TUserSearchRequest &, const TUserSearchRequest &) = default;
};

struct TGroupSearchRequest {
    // 1 by id, 2 by name, 0 browse.
    qint32 SearchType = 0;
    qint32 GroupId = -1;
    QString GroupName;
    qint32 PageSize = 15;
    qint32 PageIndex = 1;
    friend bool operator==(const TGroupSearchRequest &, const TGroupSearchRequest &) = default;
};

// The user search criteria the window offers.
enum class TUserCriterion { ByUserId, ByUserName, ByActualName, ByNickName, ByWhere };
enum class TGroupCriterion { ByGroupId, ByGroupName, Browse };

// What the by-condition page holds: combo indexes (0 "不限") and the online
// tick.
struct TUserConditions {
    int Province = 0, City = 0, Sex = 0, Age = 0;
    bool Online = true;
};

// The request for the text typed for criterion (trimmed here); a user or
// group id that is not a number becomes -1.
TUserSearchRequest BuildUserSearch(TUserCriterion criterion, const QString &text,
                                   const TUserConditions &conditions, qint32 pageIndex);
TGroupSearchRequest BuildGroupSearch(TGroupCriterion criterion, const QString &text,
                                     qint32 pageIndex);
