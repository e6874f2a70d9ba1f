#include "PeerAVChat.h"

namespace TestPeer
{

namespace
{

const QString Prefix = QStringLiteral("AVChat.");

constexpr const char *Actions[] = {"Request",    "Accept",      "Cancel",
                                   "P2PRequest", "P2PResponse", "Start",
                                   "StartAck",   "OpenDevice",  "OpenDeviceAck"};

} // namespace

std::unique_ptr<TBTDOC20> AVChatPush(const TPeerChatUser &from, const TBTDOC20 &request, qint32 &to)
{
    const QString name = request.Name();
    for (const char *action : Actions) {
        if (name.compare(Prefix + QLatin1String(action), Qt::CaseInsensitive) != 0)
            continue;
        auto push = std::make_unique<TBTDOC20>();
        push->Assign(request);
        push->SetName(QStringLiteral("Server:AVChat") + QLatin1String(action));
        to = request.ReadInt32(QStringLiteral("userid"));
        TBTNode20 &top = *push->TopNode();
        top.AddInt32(QStringLiteral("sender_userid"), from.UserId);
        top.AddWideString(QStringLiteral("sender_nickname"), from.NickName);
        top.AddWideString(QStringLiteral("sender_actualname"), from.ActualName);
        return push;
    }
    return nullptr;
}

void AddAVChatRelays(TPeerChatRouter &router, TTestPeerServer &server, const TPeerChatUser &user)
{
    for (const char *action : Actions)
        server.Script().On(Prefix + QLatin1String(action),
                           [&router, user](const TBTDOC20 &request) {
                               qint32 to = 0;
                               if (const auto push = AVChatPush(user, request, to))
                                   router.Push(to, *push);
                               return QList<TPeerMessage>{};
                           });
}

} // namespace TestPeer
