#pragma once
// The file-transfer side of the test peer: every "FileTrans." request of a
// transfer is passed on to the user it names as the push "Server:" + action
// with the same nodes (the offer also carries the sender's names), as the
// messaging server does.

#include "BTDOC20.h"
#include "PeerChat.h"

#include <memory>

namespace TestPeer
{

// The push a request turns into, and the user it goes to; null for a request
// that is not one of a transfer's.
std::unique_ptr<TBTDOC20> FileTransPush(const TPeerChatUser &from, const TBTDOC20 &request,
                                        qint32 &to);

// Installs the relays on the user's server; the pushes go out through router.
void AddFileTransRelays(TPeerChatRouter &router, TTestPeerServer &server,
                        const TPeerChatUser &user);

} // namespace TestPeer
