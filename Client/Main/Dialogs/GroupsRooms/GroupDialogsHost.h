#pragma once
// What the group and discussion-group windows (creation, management,
// ownership) need of the session, as one set of calls: tests give their
// own, the program completes the empty ones from the session. room picks
// the discussion-group side of each call. The requests send nothing while
// the user is logged out; the managers also check the user's rights.

#include "GroupChatReads.h"
#include "GroupMngReads.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TClientSession;

struct TGroupDialogsHost {
    std::function<qint32()> OwnUserId;
    std::function<std::optional<TGroupMngCopy>(bool room, qint32 id)> ReadRecord;
    // By user id, ascending; none when the record is gone.
    std::function<std::vector<TGroupMemberCopy>(bool room, qint32 id)> ReadMembers;
    // A user's shown name without the id; empty for a user nobody knows.
    std::function<QString(qint32 userId)> UserName;

    std::function<void(bool room, const QString &name, const QString &introduction,
                       const QString &notice, qint16 joinSetting, const QString &members)>
        AddRecord;
    std::function<void(bool room, qint32 id, const QString &name, const QString &introduction,
                       const QString &notice, qint16 joinSetting)>
        ModifyRecord;
    // The user's own message setting; the card fields go empty.
    std::function<void(bool room, qint32 id, qint32 memberId, qint16 msgHintSetting)> ModifyMember;
    std::function<void(bool room, qint32 id, qint32 newOwnerId)> ChangeOwner;
    std::function<void(bool room, qint32 id)> GetMembers;
};

// given with its empty members filled from session.
TGroupDialogsHost CompleteGroupDialogsHost(TClientSession &session, TGroupDialogsHost given);
