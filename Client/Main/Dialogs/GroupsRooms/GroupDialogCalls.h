#pragma once
// What the group and discussion-group windows (creation, management,
// ownership, the group profile and the join windows) read and ask of the
// session. room picks the discussion-group side. The requests send nothing
// while the user is logged out; the managers also check the user's rights.
// The join requests return true when they were queued.

#include "GroupChatReads.h"
#include "GroupMngReads.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TClientSession;
class TGroup;

std::optional<TGroupMngCopy> ReadGroupRecord(TClientSession &session, bool room, qint32 id);
// By user id, ascending; none when the record is gone.
std::vector<TGroupMemberCopy> ReadRecordMembers(TClientSession &session, bool room, qint32 id);
// A user's shown name without the id; empty for a user nobody knows.
QString KnownUserName(const TClientSession &session, qint32 userId);
// A group of the last group search; null when it is not there.
std::shared_ptr<TGroup> FindSearchedGroup(TClientSession &session, qint32 groupId);
// A group's profile as the profile and join windows show it: the user's own
// group first, else the last group search's; none when neither has it.
std::optional<TGroupMngCopy> ReadGroupProfile(TClientSession &session, qint32 groupId);
// "name(id)"
QString GroupNameAndId(const TGroupMngCopy &record);

void RequestAddRecord(TClientSession &session, bool room, const QString &name,
                      const QString &introduction, const QString &notice, qint16 joinSetting,
                      const QString &members);
void RequestModifyRecord(TClientSession &session, bool room, qint32 id, const QString &name,
                         const QString &introduction, const QString &notice, qint16 joinSetting);
// The own user's message setting; the card fields go empty.
void RequestOwnMsgSetting(TClientSession &session, bool room, qint32 id, qint16 msgHintSetting);
void RequestChangeOwner(TClientSession &session, bool room, qint32 id, qint32 newOwnerId);
void RequestRecordMembers(TClientSession &session, bool room, qint32 id);

bool SendGroupJoinRequest(TClientSession &session, qint32 groupId, const QString &content);
bool SendGroupJoinResponse(TClientSession &session, qint32 groupId, qint32 userId,
                           const QString &content, qint16 agree);
// Take the message-box item of that group and user out.
void DropJoinGroupRequestItem(TClientSession &session, qint32 groupId, qint32 userId);
void DropJoinGroupResponseItem(TClientSession &session, qint32 groupId, qint32 userId);
