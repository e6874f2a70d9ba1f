#pragma once
// A lossy, late, reordering and duplicating path between two peer-to-peer
// clients on loopback, standing in for a bad network (the kernel's netem is
// not available on these machines). The proxy has one socket facing each
// client: what client A sends to side A's socket leaves side B's socket for
// client B, and back. Each client takes the other's side as its peer, so
// its sender checks pass. Delays are drawn per datagram from
// [Delay - Jitter, Delay + Jitter], which reorders datagrams sent closer
// together than the jitter.

#include "UdpSocket.h"

#include <QByteArray>

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

class TImpairmentProxy
{
public:
    struct TImpairment {
        double Loss = 0;      // share of datagrams dropped
        double Duplicate = 0; // share of datagrams sent twice
        std::chrono::microseconds Delay{0};
        std::chrono::microseconds Jitter{0};
        unsigned Seed = 1;
    };

    TImpairmentProxy() = default;
    ~TImpairmentProxy();
    TImpairmentProxy(const TImpairmentProxy &) = delete;
    TImpairmentProxy &operator=(const TImpairmentProxy &) = delete;

    // Binds side A on ipA and side B on ipB (ephemeral ports) and starts.
    // A proxy may be started again after Stop.
    bool Start(const char *ipA, const char *ipB, const TImpairment &impairment);
    // Where each side's traffic goes: client A's and client B's sockets.
    void SetClients(const sockaddr_in &clientA, const sockaddr_in &clientB);
    void Stop();

    int PortA() const; // host order
    int PortB() const;

    long long Forwarded() const { return FForwarded; }
    long long Dropped() const { return FDropped; }
    long long Duplicated() const { return FDuplicated; }
    // Datagrams that left before one that arrived earlier.
    long long Reordered() const { return FReordered; }

private:
    struct TPending {
        std::chrono::steady_clock::time_point Due;
        long long Sequence = 0; // arrival order
        int Side = 0;           // the socket it leaves from
        QByteArray Data;
        bool operator>(const TPending &other) const
        {
            return Due != other.Due ? Due > other.Due : Sequence > other.Sequence;
        }
    };

    void Receive(int side);
    void Send();
    std::chrono::microseconds DrawDelay();

    TImpairment FImpairment;
    TUdpSocket FSockets[2];
    sockaddr_in FClients[2]{};
    std::vector<std::thread> FThreads;

    std::mutex FLock;
    std::condition_variable FWake;
    std::priority_queue<TPending, std::vector<TPending>, std::greater<>> FQueue;
    std::mt19937 FRandom;
    long long FSequence = 0;
    long long FLastSentSequence = -1;
    bool FStopping = false;

    std::atomic<long long> FForwarded{0};
    std::atomic<long long> FDropped{0};
    std::atomic<long long> FDuplicated{0};
    std::atomic<long long> FReordered{0};
};
