#pragma once
// What the contact dialogs (the profile view, the search, the add-contact
// wizard and the join windows) need of the session, as one set of calls:
// tests give their own, the program completes the empty ones from the
// session. Every request returns true when it was queued (logged in).

#include "ContactDialogReads.h"
#include "UserSearchRequest.h"
#include "VTCore_OtherUser.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TClientSession;
class TContact;
class TGroup;

struct TContactDialogsHost {
    std::function<qint32()> OwnUserId;
    // The own display name, without the login name.
    std::function<QString()> OwnShowName;
    std::function<bool()> OnlyFindMeById;
    std::function<TOtherUserPtr(qint32 userId)> FindUser;
    std::function<bool(qint32 userId)> IsContact;
    std::function<std::vector<TContactGroupChoice>()> ContactGroups;
    std::function<std::vector<std::shared_ptr<TContact>>()> UserResults;
    std::function<std::vector<std::shared_ptr<TGroup>>()> GroupResults;
    std::function<bool(qint32 groupId)> IsGroupMember;

    std::function<bool(const TUserSearchRequest &)> SearchUsers;
    std::function<bool(const TGroupSearchRequest &)> SearchGroups;
    std::function<bool(qint32 userId)> GetUserJoinSetting;
    std::function<bool(qint32 userId, qint16 joinSetting, const QString &question,
                       const QString &answer)>
        ValidateJoinQuestion;
    std::function<bool(qint32 userId, const QString &content)> SendJoinRequest;
    std::function<bool(qint32 userId, const QString &content, qint16 agree)> SendJoinResponse;
    std::function<bool(qint32 contactGroupId, qint32 userId, const QString &remark)> AddContact;
    std::function<void(qint32 userId)> RemoveJoinRequest;
    std::function<void(qint32 userId)> RemoveJoinResponse;
};

// given with its empty members filled from session.
TContactDialogsHost CompleteContactDialogsHost(TClientSession &session, TContactDialogsHost given);

// Shown when a request could not be sent (logged out): the text the shell
// gives a lost connection.
inline const QString NotSentText = QStringLiteral(u"连接服务器失败，请重新登录。");
