#include "TestPeerServer.h"

namespace TestPeer
{

void TTestPeerServer::Serve(TPeerConnection &connection)
{
    TPeerFrame frame;
    while (connection.Read(frame)) {
        TArrivedFrame arrived{connection.Index(), frame.Header, frame.Body, {}};
        std::unique_ptr<TBTDOC20> doc;
        if (frame.Header.Kind == TTCPDataHeader::KindData) {
            doc = DecodeFrame(frame);
            if (doc)
                arrived.Name = doc->Name();
        }
        {
            std::lock_guard lock(FLock);
            FFrames.append(std::move(arrived));
        }
        Notify();
        if (doc) {
            for (const TPeerMessage &message : FScript.Reply(*doc))
                connection.SendMessage(message);
        }
    }
    {
        std::lock_guard lock(FLock);
        FClosed.append(connection.Index());
    }
    Notify();
}

QList<TArrivedFrame> TTestPeerServer::Frames() const
{
    // A copy with storage of its own, made under the lock: a shared copy
    // would let the reader's detach and the connection thread's next append
    // touch the same block with nothing ordering them.
    std::lock_guard lock(FLock);
    return QList<TArrivedFrame>(FFrames.cbegin(), FFrames.cend());
}

int TTestPeerServer::FrameCount() const
{
    std::lock_guard lock(FLock);
    return int(FFrames.size());
}

bool TTestPeerServer::WaitForFrames(int count, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return FFrames.size() >= count; }, timeout);
}

bool TTestPeerServer::WaitForFrames(const std::function<bool(const QList<TArrivedFrame> &)> &pred,
                                    std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return pred(FFrames); }, timeout);
}

bool TTestPeerServer::WaitForClosed(int connection, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return FClosed.contains(connection); }, timeout);
}

void TTestPeerServer::ClearFrames()
{
    std::lock_guard lock(FLock);
    FFrames.clear();
}

bool TTestPeerServer::Send(const TPeerMessage &message)
{
    auto connection = LatestConnection();
    return connection && connection->SendMessage(message);
}

bool TTestPeerServer::SendDocument(const TBTDOC20 &document, bool wrapped)
{
    return Send(MakeMessage(document, wrapped));
}

bool TTestPeerServer::SendFrame(uint8_t kind, const QByteArray &body, uint32_t compressed,
                                uint32_t reserved)
{
    auto connection = LatestConnection();
    return connection && connection->Send(kind, body, compressed, reserved);
}

bool TTestPeerServer::SendRaw(const QByteArray &bytes)
{
    auto connection = LatestConnection();
    return connection && connection->SendRaw(bytes);
}

} // namespace TestPeer
