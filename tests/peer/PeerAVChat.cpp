#include "PeerAVChat.h"

#include "PeerUserRelays.h"

namespace TestPeer
{

namespace
{

const TUserRelays &Relays()
{
    static const TUserRelays relays{QStringLiteral("AVChat"),
                                    {QStringLiteral("Request"), QStringLiteral("Accept"),
                                     QStringLiteral("Cancel"), QStringLiteral("P2PRequest"),
                                     QStringLiteral("P2PResponse"), QStringLiteral("Start"),
                                     QStringLiteral("StartAck"), QStringLiteral("OpenDevice"),
                                     QStringLiteral("OpenDeviceAck")}};
    return relays;
}

} // namespace

std::unique_ptr<TBTDOC20> AVChatPush(const TPeerChatUser &from, const TBTDOC20 &request, qint32 &to)
{
    return UserRelayPush(Relays(), from, request, to);
}

TPeerMessage AVChatAnswerPush(const TPeerChatUser &callee, qint32 caller, bool accept)
{
    TBTDOC20 answer;
    answer.SetName(QStringLiteral("AVChat.Accept"));
    answer.TopNode()->AddInt32(QStringLiteral("userid"), caller);
    answer.TopNode()->AddBool32(QStringLiteral("accept"), accept);
    qint32 to = 0;
    return MakeMessage(*AVChatPush(callee, answer, to));
}

void AddAVChatRelays(TPeerChatRouter &router, TTestPeerServer &server, const TPeerChatUser &user)
{
    AddUserRelays(Relays(), router, server, user);
}

} // namespace TestPeer
