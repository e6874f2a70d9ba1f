#include "ImpairmentProxy.h"

#include "VTCore_P2PDatagrams.h"

#include <arpa/inet.h>

namespace
{

sockaddr_in Loopback(const char *ip)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

} // namespace

TImpairmentProxy::~TImpairmentProxy()
{
    Stop();
}

bool TImpairmentProxy::Start(const char *ipA, const char *ipB, const TImpairment &impairment)
{
    Stop();
    {
        std::lock_guard guard(FLock);
        FImpairment = impairment;
        FRandom.seed(impairment.Seed);
        FQueue = {};
        FLastSentSequence = -1;
        FStopping = false;
    }
    const char *ips[2] = {ipA, ipB};
    for (int side = 0; side < 2; ++side) {
        TUdpSocket &s = FSockets[side];
        if (s.Create() != 0 || s.SetReceiveBufferSize(4 << 20) != 0 ||
            s.Bind(Loopback(ips[side])) != 0)
            return false;
    }
    FThreads.emplace_back([this] { Receive(0); });
    FThreads.emplace_back([this] { Receive(1); });
    FThreads.emplace_back([this] { Send(); });
    return true;
}

void TImpairmentProxy::SetClients(const sockaddr_in &clientA, const sockaddr_in &clientB)
{
    std::lock_guard guard(FLock);
    FClients[0] = clientA;
    FClients[1] = clientB;
}

void TImpairmentProxy::Stop()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
    }
    FWake.notify_all();
    for (TUdpSocket &s : FSockets)
        s.Wake();
    for (std::thread &t : FThreads)
        t.join();
    FThreads.clear();
    for (TUdpSocket &s : FSockets)
        s.Close();
}

int TImpairmentProxy::PortA() const
{
    return ntohs(FSockets[0].LocalAddress().sin_port);
}

int TImpairmentProxy::PortB() const
{
    return ntohs(FSockets[1].LocalAddress().sin_port);
}

std::chrono::microseconds TImpairmentProxy::DrawDelay()
{
    const long long jitter = FImpairment.Jitter.count();
    std::uniform_int_distribution<long long> spread(-jitter, jitter);
    return std::max(std::chrono::microseconds(0),
                    FImpairment.Delay + std::chrono::microseconds(jitter ? spread(FRandom) : 0));
}

void TImpairmentProxy::Receive(int side)
{
    uint8_t buffer[P2P::MaxDatagram];
    for (;;) {
        sockaddr_in from{};
        int error = 0;
        const ssize_t n = FSockets[side].ReceiveFrom(buffer, sizeof(buffer), from, error);
        if (n == TUdpSocket::Woken || (n < 0 && error != 0))
            return;
        if (n < 0 || size_t(n) > sizeof(buffer))
            continue;
        const QByteArray data(reinterpret_cast<const char *>(buffer), qsizetype(n));
        std::lock_guard guard(FLock);
        std::uniform_real_distribution<double> chance(0, 1);
        if (chance(FRandom) < FImpairment.Loss) {
            ++FDropped;
            continue;
        }
        const int copies = chance(FRandom) < FImpairment.Duplicate ? 2 : 1;
        FDuplicated += copies - 1;
        const auto now = std::chrono::steady_clock::now();
        for (int i = 0; i < copies; ++i)
            FQueue.push({now + DrawDelay(), FSequence++, 1 - side, data});
        FWake.notify_all();
    }
}

void TImpairmentProxy::Send()
{
    std::unique_lock lock(FLock);
    for (;;) {
        if (FStopping)
            return;
        if (FQueue.empty()) {
            FWake.wait(lock);
            continue;
        }
        // A copy: the queue may grow (and move) while the lock is released.
        const auto due = FQueue.top().Due;
        if (std::chrono::steady_clock::now() < due) {
            FWake.wait_until(lock, due);
            continue; // a new datagram may be due sooner, or a stop came
        }
        TPending next = FQueue.top();
        FQueue.pop();
        if (next.Sequence < FLastSentSequence)
            ++FReordered;
        FLastSentSequence = std::max(FLastSentSequence, next.Sequence);
        const sockaddr_in to = FClients[next.Side];
        lock.unlock();
        FSockets[next.Side].SendTo(next.Data.constData(), size_t(next.Data.size()), to);
        ++FForwarded;
        lock.lock();
    }
}
