#include "PeerListener.h"

namespace TestPeer
{

TPeerConnection::TPeerConnection(SocketTcp::TTcpSocket socket, int index)
    : FSocket(std::move(socket)), FIndex(index)
{
}

bool TPeerConnection::Send(uint8_t kind, const QByteArray &body, uint32_t compressed,
                           uint32_t reserved, const QByteArray &tail)
{
    std::lock_guard lock(FWriteLock);
    TTCPDataHeader header;
    header.Kind = kind;
    header.SeqNo = ++FSeqNo;
    header.DataLen = static_cast<uint32_t>(body.size() + tail.size());
    header.Compressed = compressed;
    header.Reserved = reserved;
    return WriteFrame(FSocket, header, body, tail);
}

bool TPeerConnection::SendMessage(const TPeerMessage &message)
{
    // A tail (a big organisation's roster) goes out as it is kept.
    if (!message.Wrapped && !message.Tail.isEmpty())
        return Send(TTCPDataHeader::KindData, message.Document, 0, 0, message.Tail);
    uint32_t compressed = 0;
    const QByteArray body = MessageBody(message, compressed);
    return Send(TTCPDataHeader::KindData, body, compressed);
}

bool TPeerConnection::SendRaw(const QByteArray &bytes)
{
    std::lock_guard lock(FWriteLock);
    return FSocket.SendAll(bytes.constData(), bytes.size());
}

bool TPeerConnection::Read(TPeerFrame &frame)
{
    return ReadFrame(FSocket, frame);
}

void TPeerConnection::Drop()
{
    FSocket.Shutdown();
}

TPeerListener::~TPeerListener()
{
    Stop();
}

bool TPeerListener::Start()
{
    FListener = SocketTcp::TTcpSocket::Create();
    if (!FListener.Valid() || !FListener.SetReuseAddr(true) ||
        !FListener.Bind(QByteArrayLiteral("127.0.0.1"), 0) || !FListener.Listen())
        return false;
    FPort = FListener.LocalPort();
    FAcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void TPeerListener::Stop()
{
    {
        std::lock_guard lock(FLock);
        if (FStopping)
            return;
        FStopping = true;
        for (auto &connection : FConnections)
            connection->Drop();
    }
    FChanged.notify_all();
    FListener.Shutdown();
    if (FAcceptThread.joinable())
        FAcceptThread.join();
    // No new threads after the accept loop ended.
    for (auto &thread : FServeThreads)
        thread.join();
    FServeThreads.clear();
    FListener.Close();
}

void TPeerListener::AcceptLoop()
{
    for (;;) {
        SocketTcp::TTcpSocket socket = FListener.Accept();
        if (!socket.Valid())
            return;
        socket.SetNoDelay(true);
        std::lock_guard lock(FLock);
        if (FStopping)
            return;
        auto connection =
            std::make_shared<TPeerConnection>(std::move(socket), int(FConnections.size()));
        FConnections.push_back(connection);
        FServeThreads.emplace_back([this, connection] {
            Serve(*connection);
            connection->Drop();
        });
        FChanged.notify_all();
    }
}

int TPeerListener::ConnectionCount() const
{
    std::lock_guard lock(FLock);
    return int(FConnections.size());
}

bool TPeerListener::WaitForConnections(int count, std::chrono::milliseconds timeout)
{
    return WaitUntil([&] { return int(FConnections.size()) >= count; }, timeout);
}

std::shared_ptr<TPeerConnection> TPeerListener::LatestConnection() const
{
    std::lock_guard lock(FLock);
    return FConnections.empty() ? nullptr : FConnections.back();
}

void TPeerListener::DropClient()
{
    if (auto connection = LatestConnection())
        connection->Drop();
}

bool TPeerListener::WaitUntil(const std::function<bool()> &pred,
                              std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, timeout, [&] { return FStopping || pred(); }) && !FStopping;
}

bool TPeerListener::Pause(std::chrono::milliseconds delay) const
{
    std::unique_lock lock(FLock);
    return !FChanged.wait_for(lock, delay, [this] { return FStopping; });
}

} // namespace TestPeer
