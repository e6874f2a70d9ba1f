#pragma once
// The texts of the group and room lists: the toasts about membership and
// ownership, the create errors and the unread count. Plain text: the toast
// window escapes what it shows.

#include "ClientSession.h"
#include "GroupListReads.h"

#include <QString>
#include <functional>
#include <optional>

struct TGroupToast {
    QString Text;
    bool Linkable = false;
};

// How a user is named: the display name, with the login name or id in
// brackets when withUserName; the decimal id when nobody is found.
using TUserNamer = std::function<QString(qint64 userId, bool withUserName)>;

// The toast a notice raises about group (after the manager applied it);
// nothing for a notice without one.
std::optional<TGroupToast> GroupToastText(bool room, TGroupNotice notice, qint64 value,
                                          const TGroupCopy &group, qint32 ownUserId,
                                          const TUserNamer &userName);
// The message box text of a create answer's error; empty for other codes.
QString GroupCreateErrorText(bool room, int code);
// The unread count as a row shows it; empty for none.
QString GroupUnreadText(bool room, qint32 count);
