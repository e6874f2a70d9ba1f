#pragma once
// Unit VTCore_Search: the user and group searches of the search window, the
// last page of results of each, and the join requests and answers by which
// users add each other as contacts or join groups. The results are replaced
// only by the next successful answer of their kind (the answer handler does
// it) and outlive logout and the next login. Nothing is kept per login.
//
// The face download thread reads the user results through FindUserResult
// while the main thread replaces them: both lists carry their own lock.

#include "VTCore_Contacts.h"
#include "VTCore_OtherUser.h"

#include <QString>
#include <memory>
#include <vector>

class ISession;
class TBTDOC20;
class TGroup;

inline constexpr const char *VTCore_SearchUnit = "VTCore_Search";

// The answer to GetUserJoinSetting as the windows receive it; lives while
// its topic is fired.
class TUserJoinSettingData
{
public:
    // How others may add the user as a contact.
    static constexpr quint8 JoinAnyone = 0;
    static constexpr quint8 JoinNobody = 1;
    static constexpr quint8 JoinConfirm = 2;
    static constexpr quint8 JoinQuestion = 3;

    qint32 UserId = 0;
    quint8 JoinSetting = 0;
    QString JoinQuestionText;
};

class TSearchManager
{
public:
    using TUserResultList = TThreadObjectList<TContact>;
    using TGroupResultList = TThreadObjectList<TGroup>;

    explicit TSearchManager(ISession &session);
    ~TSearchManager();
    TSearchManager(const TSearchManager &) = delete;
    TSearchManager &operator=(const TSearchManager &) = delete;

    const TUserResultList &UserResults() const { return FUserResults; }
    const TGroupResultList &GroupResults() const { return FGroupResults; }

    // ---- Requests: sent only while logged in, with the values as given (-1
    // and empty texts mark criteria not used); true when the request was
    // queued.
    bool SearchUsers(qint32 userId, const QString &userName, const QString &nickName,
                     const QString &actualName, const QString &departName, const QString &jobNumber,
                     qint16 country, qint16 province, qint16 city, qint16 area, qint16 sex,
                     qint16 age, qint16 online, qint32 pageSize, qint32 pageIndex);
    // searchType: 1 by group id, 2 by group name, 0 browse.
    bool SearchGroups(qint32 searchType, qint32 groupId, const QString &groupName, qint32 pageSize,
                      qint32 pageIndex);
    bool GetUserJoinSetting(qint32 userId);
    bool ValidateUserJoinQuestion(qint32 userId, qint16 joinSetting, const QString &joinQuestion,
                                  const QString &joinAnswer);
    bool SendJoinRequest(qint32 userId, const QString &content);
    bool SendJoinResponse(qint32 userId, const QString &content, qint16 agree);
    bool SendJoinGroupRequest(qint32 groupId, const QString &content);
    bool SendJoinGroupResponse(qint32 groupId, qint32 userId, const QString &content, qint16 agree);

    // ---- Lookups: the first result of that id, or null. Any thread.
    TContactPtr FindUserResult(qint32 userId) const;
    std::shared_ptr<TGroup> FindGroupResult(qint32 groupId) const;

    void ClearUsersResultList();
    void ClearGroupsResultList();

    // ---- For the answer handler: put the new page in place and hand back
    // the previous one, which the caller keeps alive while the topic runs.
    std::vector<TContactPtr> ReplaceUserResults(std::vector<TContactPtr> results);
    std::vector<std::shared_ptr<TGroup>>
    ReplaceGroupResults(std::vector<std::shared_ptr<TGroup>> results);

    // ---- Session: nothing is kept per login.
    void InitWhenLoginSuccess(const TBTDOC20 &) {}
    void UpdateDataWhenLogout() {}

private:
    ISession &FSession;
    TUserResultList FUserResults;
    TGroupResultList FGroupResults;
};
