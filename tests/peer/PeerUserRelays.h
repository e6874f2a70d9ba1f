#pragma once
// Requests that the messaging server only passes on: "<Module>.<Action>" with
// a "userid" goes to that user as the push "Server:<Module><Action>" with the
// same nodes and the sender's id and names. Calls and remote-desktop sessions
// are negotiated this way.

#include "BTDOC20.h"
#include "PeerChat.h"

#include <QStringList>

#include <memory>

namespace TestPeer
{

// The relayed requests of one module, e.g. "AVChat" and its actions.
struct TUserRelays {
    QString Module;
    QStringList Actions;
};

// The push a request turns into, and the user it goes to; null for a request
// that is not one of relays'.
std::unique_ptr<TBTDOC20> UserRelayPush(const TUserRelays &relays, const TPeerChatUser &from,
                                        const TBTDOC20 &request, qint32 &to);

// Installs the relays on the user's server; the pushes go out through router.
void AddUserRelays(const TUserRelays &relays, TPeerChatRouter &router, TTestPeerServer &server,
                   const TPeerChatUser &user);

} // namespace TestPeer
