#pragma once
// The remote-desktop side of the test peer: every "RemoteDesktop." request
// of a session is passed on to the user named by its "userid" as the push
// "Server:RemoteDesktop" + action with the same nodes and the sender's id and
// names, as the messaging server does.

#include "BTDOC20.h"
#include "PeerChat.h"

#include <memory>

namespace TestPeer
{

// The push a request turns into, and the user it goes to; null for a request
// that is not one of a session's.
std::unique_ptr<TBTDOC20> RemoteDesktopPush(const TPeerChatUser &from, const TBTDOC20 &request,
                                            qint32 &to);

// Installs the relays on the user's server; the pushes go out through router.
void AddRemoteDesktopRelays(TPeerChatRouter &router, TTestPeerServer &server,
                            const TPeerChatUser &user);

} // namespace TestPeer
