#include "TestBlockServer.h"

#include "ZlibStream.h"

namespace TestPeer
{

TTestBlockServer::TTestBlockServer()
    : FResponder([](const TBTDOC20 &request) { return Acknowledge(request); })
{
}

TBlockReply TTestBlockServer::Acknowledge(const TBTDOC20 &request, bool compressed)
{
    TBTDOC20 answer;
    answer.SetName(request.Name() + QStringLiteral("[ACK]"));
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    for (TBTNode20 *node : request.Nodes()) {
        if (node->NodeType() == nt20_Int32)
            answer.TopNode()->AddInt32(node->NodeName(), request.ReadInt32(node->NodeName()));
    }
    TBlockReply reply;
    reply.Document = answer.SaveToBytes();
    reply.Compressed = compressed;
    return reply;
}

void TTestBlockServer::SetResponder(TResponder responder)
{
    std::lock_guard lock(FLock);
    FResponder = std::move(responder);
}

void TTestBlockServer::SetGreeting(const QByteArray &document)
{
    std::lock_guard lock(FLock);
    FGreeting = document;
}

QStringList TTestBlockServer::Requests() const
{
    // Storage of its own: a shared copy would race with the next append.
    std::lock_guard lock(FLock);
    return QStringList(FRequests.cbegin(), FRequests.cend());
}

bool TTestBlockServer::WaitForRequests(int count, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return FRequests.size() >= count; }, timeout);
}

bool TTestBlockServer::WaitForReplies(int count, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return FReplies >= count; }, timeout);
}

void TTestBlockServer::Serve(TPeerConnection &connection)
{
    QByteArray greeting;
    {
        std::lock_guard lock(FLock);
        greeting = FGreeting;
    }
    if (!greeting.isEmpty() && !connection.Send(TTCPDataHeader::KindData, greeting))
        return;
    TPeerFrame frame;
    while (connection.Read(frame)) {
        if (frame.Header.Kind != TTCPDataHeader::KindData)
            continue;
        TBTDOC20 request;
        TResponder responder;
        try {
            request.LoadFromBytes(frame.Body);
        } catch (const std::exception &) {
            continue;
        }
        {
            std::lock_guard lock(FLock);
            FRequests.append(request.Name());
            responder = FResponder;
        }
        Notify();
        const TBlockReply reply = responder(request);
        if (!reply.Answer) {
            if (reply.CloseAfter)
                return;
            continue;
        }
        if (reply.Delay.count() > 0 && !Pause(reply.Delay))
            return;
        const bool more = SendReply(connection, reply);
        {
            std::lock_guard lock(FLock);
            ++FReplies;
        }
        Notify();
        if (!more)
            return;
    }
}

// False when the connection is to end.
bool TTestBlockServer::SendReply(TPeerConnection &connection, const TBlockReply &reply)
{
    const QByteArray body = reply.Compressed ? ZlibStream::Deflate(reply.Document) : reply.Document;
    if (!connection.Send(TTCPDataHeader::KindData, body, reply.Compressed ? 1 : 0))
        return false;
    for (const QByteArray &extra : reply.After)
        if (!connection.Send(TTCPDataHeader::KindData, extra))
            return false;
    return !reply.CloseAfter;
}

} // namespace TestPeer
