#pragma once
// A colleague of the user played by the test peer: what he starts toward the
// user's client as the messaging server pushes it (a call, a request for
// remote assistance, a file offered), each withdrawn again, and a server
// that gives no receipt for the lines the user sends (the client then
// reports them lost). The pushes go to the server's latest connection.

#include "PeerChat.h"
#include "TestPeerServer.h"

#include <QString>
#include <functional>

namespace TestPeer
{

class TPeerColleague
{
public:
    // colleague talks to the user with id userId on server.
    TPeerColleague(TTestPeerServer &server, TPeerChatUser colleague, qint32 userId);

    // Each is false when the push could not be sent.
    bool Call(bool voice);
    bool HangUp();
    bool AskForAssistance();
    bool WithdrawAssistance();
    // Offers a file; its session id, empty when the push could not be sent.
    QString OfferFile(const QString &fileName, qint64 size);
    bool WithdrawFile(const QString &sid);

    // From now on no line the user sends gets a receipt.
    void NeverAcknowledge();

private:
    // The colleague's request (its name, its nodes filled) as the server
    // passes it on to the user.
    bool Relay(const QString &name, const std::function<void(TBTNode20 &)> &fill);

    TTestPeerServer &FServer;
    const TPeerChatUser FColleague;
    const qint32 FUserId;
};

} // namespace TestPeer
