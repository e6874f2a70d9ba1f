#pragma once
// The call side of the test peer: every "AVChat." request of a call is passed
// on to the user named by its "userid" as the push "Server:AVChat" + action
// with the same nodes and the sender's id and names, as the messaging server
// does.

#include "BTDOC20.h"
#include "PeerChat.h"
#include "PeerFrames.h"

#include <memory>

namespace TestPeer
{

// The push a request turns into, and the user it goes to; null for a request
// that is not one of a call's.
std::unique_ptr<TBTDOC20> AVChatPush(const TPeerChatUser &from, const TBTDOC20 &request,
                                     qint32 &to);

// The callee's answer to caller's offer as caller's client receives it.
TPeerMessage AVChatAnswerPush(const TPeerChatUser &callee, qint32 caller, bool accept);

// Installs the relays on the user's server; the pushes go out through router.
void AddAVChatRelays(TPeerChatRouter &router, TTestPeerServer &server, const TPeerChatUser &user);

} // namespace TestPeer
