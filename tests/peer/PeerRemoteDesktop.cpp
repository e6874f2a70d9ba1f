#include "PeerRemoteDesktop.h"

#include "PeerUserRelays.h"

namespace TestPeer
{

namespace
{

const TUserRelays &Relays()
{
    static const TUserRelays relays{QStringLiteral("RemoteDesktop"),
                                    {QStringLiteral("Request"), QStringLiteral("Accept"),
                                     QStringLiteral("Cancel"), QStringLiteral("P2PRequest"),
                                     QStringLiteral("P2PResponse"), QStringLiteral("Start"),
                                     QStringLiteral("StartAck")}};
    return relays;
}

} // namespace

std::unique_ptr<TBTDOC20> RemoteDesktopPush(const TPeerChatUser &from, const TBTDOC20 &request,
                                            qint32 &to)
{
    return UserRelayPush(Relays(), from, request, to);
}

void AddRemoteDesktopRelays(TPeerChatRouter &router, TTestPeerServer &server,
                            const TPeerChatUser &user)
{
    AddUserRelays(Relays(), router, server, user);
}

} // namespace TestPeer
