#include "PeerJoinRelay.h"

#include "PeerGroupPushes.h"

namespace TestPeer
{

void InstallJoinRelay(TTestPeerServer &server, const QHash<qint32, TJoinReply> &replies)
{
    server.Script().On(QStringLiteral("Search.SendJoinRequest"),
                       [replies](const TBTDOC20 &request) -> QList<TPeerMessage> {
                           const qint32 asked = request.ReadInt32(QStringLiteral("userid"));
                           if (!replies.contains(asked))
                               return {};
                           const TJoinReply reply = replies.value(asked);
                           return {MakeJoinResponsePush(asked, reply.Content, reply.Agree)};
                       });
    // Answers to the other users' requests reach them; nothing comes back.
    server.Script().On(QStringLiteral("Search.SendJoinResponse"),
                       [](const TBTDOC20 &) { return QList<TPeerMessage>{}; });
}

void InstallJoinGroupRelay(TTestPeerServer &server, const QHash<qint32, TJoinGroupReply> &replies)
{
    server.Script().On(
        QStringLiteral("Search.SendJoinGroupRequest"),
        [replies](const TBTDOC20 &request) -> QList<TPeerMessage> {
            const qint32 group = request.ReadInt32(QStringLiteral("groupid"));
            if (!replies.contains(group))
                return {};
            const TJoinGroupReply reply = replies.value(group);
            return {MakeJoinGroupResponsePush(group, reply.ManagerId, reply.Content, reply.Agree)};
        });
    server.Script().On(QStringLiteral("Search.SendJoinGroupResponse"),
                       [](const TBTDOC20 &) { return QList<TPeerMessage>{}; });
}

} // namespace TestPeer
