#pragma once
// The pushes a server sends about groups, rooms and join requests, as the
// other users' doings reach the client: members added, changed and removed,
// records changed, dissolved or handed to a new owner, managers set, objects
// of group and room messages ready, and the join requests and answers that
// the server relays between users. word is "Group" or "Room": every node and
// command name follows it ("roomid", "Server:AddRoomMember").

#include "PeerFrames.h"
#include "PeerRoster.h"

namespace TestPeer
{

// "Server:Add<word>Member": the record's entry prefixed with "<word>_" (so a
// client that does not hold it yet can make it) and the member entry.
TPeerMessage MakeAddMemberPush(const QString &word, const TRosterGroup &record,
                               const TRosterMember &member);
TPeerMessage MakeModifyMemberPush(const QString &word, qint32 id, const TRosterMember &member);
TPeerMessage MakeRemoveMemberPush(const QString &word, qint32 id, qint32 memberId);
TPeerMessage MakeSetManagerPush(const QString &word, qint32 id, qint32 memberId, qint16 isManager);
TPeerMessage MakeModifyPush(const QString &word, const TRosterGroup &record);
TPeerMessage MakeRemovePush(const QString &word, qint32 id);
TPeerMessage MakeChangeOwnerPush(const QString &word, qint32 id, qint32 oldOwner, qint32 newOwner,
                                 qint16 newOwnerType);
TPeerMessage MakeCanDownloadSuperObjectPush(const QString &word, qint32 id, const QString &msgId,
                                            const QString &code);

// Join requests and answers between users, and the notice that a join
// request was granted.
TPeerMessage MakeJoinRequestPush(qint32 sender, const QString &content);
TPeerMessage MakeJoinResponsePush(qint32 sender, const QString &content, qint16 agree);
TPeerMessage MakeJoinGroupRequestPush(qint32 groupId, qint32 sender, const QString &content);
TPeerMessage MakeJoinGroupResponsePush(qint32 groupId, qint32 sender, const QString &content,
                                       qint16 agree);
TPeerMessage MakeJoinGroupSucceedPush(qint32 groupId, qint32 userId);

} // namespace TestPeer
