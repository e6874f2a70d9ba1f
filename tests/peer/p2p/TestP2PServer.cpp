#include "TestP2PServer.h"

#include "VTCore_P2PDatagrams.h"

#include <arpa/inet.h>

#include <cstring>

namespace
{

bool IsLoopback(uint32_t netAddr)
{
    return (ntohl(netAddr) >> 24) == 127;
}

} // namespace

TestP2PServer::TestP2PServer() = default;

TestP2PServer::~TestP2PServer()
{
    Stop();
}

bool TestP2PServer::Start(const char *address, int receiveBuffer)
{
    Stop();
    if (FSocket.Create() != 0)
        return false;
    if (receiveBuffer > 0)
        FSocket.SetReceiveBufferSize(receiveBuffer);
    sockaddr_in bindAddr{};
    bindAddr.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &bindAddr.sin_addr);
    if (!IsLoopback(bindAddr.sin_addr.s_addr) || FSocket.Bind(bindAddr) != 0) {
        FSocket.Close();
        return false;
    }
    FAddress = FSocket.LocalAddress();
    FPort = ntohs(FAddress.sin_port);
    FThread = std::thread([this] { Run(); });
    return true;
}

void TestP2PServer::Stop()
{
    if (FThread.joinable()) {
        FSocket.Wake();
        FThread.join();
    }
    FSocket.Close();
}

QList<TestP2PServer::Received> TestP2PServer::ReceivedDatagrams() const
{
    // Storage of its own: a shared copy would race with the next append.
    std::lock_guard guard(FLock);
    return QList<Received>(FReceived.cbegin(), FReceived.cend());
}

void TestP2PServer::ClearReceived()
{
    std::lock_guard guard(FLock);
    FReceived.clear();
}

bool TestP2PServer::WaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    std::unique_lock guard(FLock);
    return FChanged.wait_for(guard, timeout, pred);
}

void TestP2PServer::SendTo(const QByteArray &datagram, const sockaddr_in &to)
{
    if (IsLoopback(to.sin_addr.s_addr))
        FSocket.SendTo(datagram.constData(), size_t(datagram.size()), to);
}

void TestP2PServer::Run()
{
    uint8_t buffer[P2P::MaxDatagram];
    for (;;) {
        sockaddr_in from{};
        int error = 0;
        const ssize_t n = FSocket.ReceiveFrom(buffer, sizeof(buffer), from, error);
        if (n == TUdpSocket::Woken || (n < 0 && error != 0))
            return;
        const size_t length = std::min(size_t(n), sizeof(buffer));
        if (!FPassive)
            Handle(buffer, length, from);
        {
            std::lock_guard guard(FLock);
            if (FRecording)
                FReceived.append(
                    {QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length)), from,
                     std::chrono::steady_clock::now()});
        }
        FChanged.notify_all();
    }
}

void TestP2PServer::Handle(const uint8_t *data, size_t length, const sockaddr_in &from)
{
    if (length < P2P::HeadSize)
        return;
    const uint16_t type = P2P::ReadU16(data + 2);
    if (type == P2P::RegisterRequest) {
        ++FRegisterRequests;
        const RegisterMode mode = FMode;
        if (mode == RegisterMode::Silent)
            return;
        P2P::TRegisterAnswer answer{FNat ? MappedEndpoint(from) : P2P::EndpointOf(from),
                                    uint8_t(mode == RegisterMode::AnswerZero ? 0 : 1)};
        SendTo(P2P::BuildRegisterAnswer(answer), from);
        if (mode == RegisterMode::AnswerTwice) {
            answer.Reflexive.Port = htons(uint16_t(ntohs(answer.Reflexive.Port) + 1));
            answer.Result = 0;
            SendTo(P2P::BuildRegisterAnswer(answer), from);
        }
    } else if (type == P2P::Probe) {
        if (length >= P2P::ProbeSize) {
            ++FProbesForwarded;
            Forward(data, length, data + 10);
        }
    } else if (type >= P2P::FirstChannelType) {
        if (length >= 10) {
            ++FRelayed;
            Forward(data, length, data + 4);
        }
    }
}

void TestP2PServer::Forward(const uint8_t *data, size_t length, const uint8_t *endpoint)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr.s_addr, endpoint, 4);
    std::memcpy(&to.sin_port, endpoint + 4, 2);
    const auto mapped = FMappedToReal.find({to.sin_addr.s_addr, to.sin_port});
    if (mapped != FMappedToReal.end())
        to = mapped->second;
    if (IsLoopback(to.sin_addr.s_addr))
        FSocket.SendTo(data, length, to);
}

P2P::TEndpoint TestP2PServer::MappedEndpoint(const sockaddr_in &client)
{
    auto &hole = FHoles[{client.sin_addr.s_addr, client.sin_port}];
    if (!hole) {
        hole = std::make_unique<TUdpSocket>();
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr = client.sin_addr;
        if (hole->Create() != 0 || hole->Bind(at) != 0)
            return P2P::EndpointOf(client);
        const sockaddr_in bound = hole->LocalAddress();
        FMappedToReal[{bound.sin_addr.s_addr, bound.sin_port}] = client;
    }
    return P2P::EndpointOf(hole->LocalAddress());
}
