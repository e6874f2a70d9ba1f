#include "PeerFileTrans.h"

namespace TestPeer
{

namespace
{

const QString Prefix = QStringLiteral("FileTrans.");

// The relayed requests and the node naming the user each goes to.
struct TRelay {
    const char *Action;
    const char *Target;
};
constexpr TRelay Relays[] = {
    {"SendFile", "receiver_userid"},
    {"PrepareAcceptFile", "sender_userid"},
    {"AcceptFile", "sender_userid"},
    {"CancelFile", "userid"},
    {"FileTransP2PRequest", "receiver_userid"},
    {"FileTransP2PResponse", "sender_userid"},
    {"TransmitFilesRequest", "receiver_userid"},
    {"TransmitFilesResponse", "sender_userid"},
    {"FileTransSessionComplete", "remoteuserid"},
};

} // namespace

std::unique_ptr<TBTDOC20> FileTransPush(const TPeerChatUser &from, const TBTDOC20 &request,
                                        qint32 &to)
{
    const QString name = request.Name();
    for (const TRelay &relay : Relays) {
        if (name.compare(Prefix + QLatin1String(relay.Action), Qt::CaseInsensitive) != 0)
            continue;
        auto push = std::make_unique<TBTDOC20>();
        push->Assign(request);
        push->SetName(QStringLiteral("Server:") + QLatin1String(relay.Action));
        to = request.ReadInt32(QLatin1String(relay.Target));
        if (QLatin1String(relay.Action) == QLatin1String("SendFile")) {
            TBTNode20 &top = *push->TopNode();
            top.AddInt32(QStringLiteral("sender_userid"), from.UserId);
            top.AddWideString(QStringLiteral("sender_nickname"), from.NickName);
            top.AddWideString(QStringLiteral("sender_actualname"), from.ActualName);
        }
        return push;
    }
    return nullptr;
}

void AddFileTransRelays(TPeerChatRouter &router, TTestPeerServer &server, const TPeerChatUser &user)
{
    for (const TRelay &relay : Relays)
        server.Script().On(Prefix + QLatin1String(relay.Action),
                           [&router, user](const TBTDOC20 &request) {
                               qint32 to = 0;
                               if (const auto push = FileTransPush(user, request, to))
                                   router.Push(to, *push);
                               return QList<TPeerMessage>{};
                           });
}

} // namespace TestPeer
