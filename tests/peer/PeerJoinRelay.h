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

} // namespace TestPeer
