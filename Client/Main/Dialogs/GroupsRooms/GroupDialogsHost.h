#pragma once
// What the group and discussion-group windows (creation, management,
// ownership, the group profile and the join windows) need of the session,
// as one set of calls: tests give their own, the program completes the
// empty ones from the session. room picks the discussion-group side of each
// call. The requests send nothing while the user is logged out; the
// managers also check the user's rights. The join requests return true when
// they were queued.

#include "GroupChatReads.h"
#include "GroupMngReads.h"

#include "VTCore_OtherUser.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TClientSession;
class TGroup;

struct TGroupDialogsHost {
    std::function<qint32()> OwnUserId;
    std::function<std::optional<TGroupMngCopy>(bool room, qint32 id)> ReadRecord;
    // By user id, ascending; none when the record is gone.
    std::function<std::vector<TGroupMemberCopy>(bool room, qint32 id)> ReadMembers;
    // A user's shown name without the id; empty for a user nobody knows.
    std::function<QString(qint32 userId)> UserName;
    // A group of the last group search; null when it is not there.
    std::function<std::shared_ptr<TGroup>(qint32 groupId)> SearchGroup;
    // A user the engine's lists or the last user search know; else null.
    std::function<TOtherUserPtr(qint32 userId)> FindUser;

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

    std::function<bool(qint32 groupId, const QString &content)> SendJoinGroupRequest;
    std::function<bool(qint32 groupId, qint32 userId, const QString &content, qint16 agree)>
        SendJoinGroupResponse;
    // Take the message-box item of that group and user out.
    std::function<void(qint32 groupId, qint32 userId)> RemoveJoinGroupRequest;
    std::function<void(qint32 groupId, qint32 userId)> RemoveJoinGroupResponse;
};

// given with its empty members filled from session.
TGroupDialogsHost CompleteGroupDialogsHost(TClientSession &session, TGroupDialogsHost given);

// A group's profile as the profile and join windows show it: the user's own
// group first, else the last group search's; none when neither has it.
std::optional<TGroupMngCopy> ReadGroupProfile(const TGroupDialogsHost &host, qint32 groupId);
// "name(id)"
QString GroupNameAndId(const TGroupMngCopy &record);
