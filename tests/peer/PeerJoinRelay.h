#pragma once
// The other user's side of contact requests, played by the test peer: a
// "Search.SendJoinRequest" to a user who answers comes back at once as his
// "Server:ReceivedJoinResponse"; a user not listed never answers. The peer
// sends a user's own request to the client with MakeJoinRequestPush.

#include "TestPeerServer.h"

#include <QHash>
#include <QString>

namespace TestPeer
{

struct TJoinReply {
    qint16 Agree = 1;
    QString Content;
};

// replies: by the id of the user asked.
void InstallJoinRelay(TTestPeerServer &server, const QHash<qint32, TJoinReply> &replies);

// The managers' side of requests to join a group: a
// "Search.SendJoinGroupRequest" to a group listed comes back at once as its
// manager's "Server:ReceivedJoinGroupResponse"; a group not listed never
// answers. A "Search.SendJoinGroupResponse" reaches the requester, who is
// not on this connection: nothing comes back. The peer sends another user's
// request to the client with MakeJoinGroupRequestPush.
struct TJoinGroupReply {
    qint32 ManagerId = 0;
    qint16 Agree = 1;
    QString Content;
};

// replies: by group id.
void InstallJoinGroupRelay(TTestPeerServer &server, const QHash<qint32, TJoinGroupReply> &replies);

} // namespace TestPeer
