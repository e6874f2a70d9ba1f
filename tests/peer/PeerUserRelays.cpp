#include "PeerUserRelays.h"

namespace TestPeer
{

std::unique_ptr<TBTDOC20> UserRelayPush(const TUserRelays &relays, const TPeerChatUser &from,
                                        const TBTDOC20 &request, qint32 &to)
{
    const QString name = request.Name();
    for (const QString &action : relays.Actions) {
        if (name.compare(relays.Module + u'.' + action, Qt::CaseInsensitive) != 0)
            continue;
        auto push = std::make_unique<TBTDOC20>();
        push->Assign(request);
        push->SetName(QStringLiteral("Server:") + relays.Module + action);
        to = request.ReadInt32(QStringLiteral("userid"));
        TBTNode20 &top = *push->TopNode();
        top.AddInt32(QStringLiteral("sender_userid"), from.UserId);
        top.AddWideString(QStringLiteral("sender_nickname"), from.NickName);
        top.AddWideString(QStringLiteral("sender_actualname"), from.ActualName);
        return push;
    }
    return nullptr;
}

void AddUserRelays(const TUserRelays &relays, TPeerChatRouter &router, TTestPeerServer &server,
                   const TPeerChatUser &user)
{
    for (const QString &action : relays.Actions)
        server.Script().On(relays.Module + u'.' + action,
                           [&router, relays, user](const TBTDOC20 &request) {
                               qint32 to = 0;
                               if (const auto push = UserRelayPush(relays, user, request, to))
                                   router.Push(to, *push);
                               return QList<TPeerMessage>{};
                           });
}

} // namespace TestPeer
