#pragma once
// The test peer's peer-to-peer server on loopback: answers register requests
// with the sender's address as seen, forwards probes to the target they name
// and relays channel datagrams to the destination written in their head.
// Only 127.0.0.0/8 is ever a target. Every datagram it receives is recorded
// (unless recording is off) so that tests can check what clients sent.

#include "UdpSocket.h"
#include "VTCore_P2PDatagrams.h"

#include <QByteArray>
#include <QList>

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class TestP2PServer
{
public:
    enum class RegisterMode {
        Answer,      // one answer, result 1
        AnswerZero,  // one answer, result 0
        Silent,      // no answer
        AnswerTwice, // result 1, then a second answer with result 0 and another port
    };

    struct Received {
        QByteArray Data;
        sockaddr_in From{};
        std::chrono::steady_clock::time_point At;
    };

    TestP2PServer();
    ~TestP2PServer();
    TestP2PServer(const TestP2PServer &) = delete;
    TestP2PServer &operator=(const TestP2PServer &) = delete;

    // Binds address:0 and starts serving; receiveBuffer 0 keeps the system's size.
    bool Start(const char *address = "127.0.0.1", int receiveBuffer = 0);
    void Stop();

    int Port() const { return FPort; } // host order
    sockaddr_in Address() const { return FAddress; }

    void SetRegisterMode(RegisterMode mode) { FMode = mode; }
    void SetRecording(bool on) { FRecording = on; }
    // A passive server only records: it answers, forwards and relays nothing
    // (a stranger's socket in tests).
    void SetPassive(bool on) { FPassive = on; }
    // Simulated NAT: a client registering from now on learns a reflexive
    // port that is not its own (a socket of the server's on the client's
    // address, which swallows what reaches it), and the server maps it back
    // when it forwards probes and relays channel datagrams. Direct probes
    // therefore fail and the relay carries the data.
    void SetNatMode(bool on) { FNat = on; }

    int RegisterRequests() const { return FRegisterRequests; }
    int ProbesForwarded() const { return FProbesForwarded; }
    long long Relayed() const { return FRelayed; }
    QList<Received> ReceivedDatagrams() const;
    void ClearReceived();

    // Waits until pred holds (checked after every datagram) or the timeout
    // passes; pred runs under the record's lock.
    bool WaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout);

    // Sends from the server's socket, as the server would.
    void SendTo(const QByteArray &datagram, const sockaddr_in &to);

private:
    void Run();
    void Handle(const uint8_t *data, size_t length, const sockaddr_in &from);
    void Forward(const uint8_t *data, size_t length, const uint8_t *endpoint);
    // The reflexive endpoint reported for a client in NAT mode.
    P2P::TEndpoint MappedEndpoint(const sockaddr_in &client);

    TUdpSocket FSocket;
    std::thread FThread;
    sockaddr_in FAddress{};
    int FPort = 0;
    std::atomic<RegisterMode> FMode{RegisterMode::Answer};
    std::atomic<bool> FRecording{true};
    std::atomic<bool> FPassive{false};
    std::atomic<bool> FNat{false};
    // NAT mode: the swallowing socket of each client, and which client each
    // mapped endpoint stands for. Server thread only.
    std::map<std::pair<uint32_t, uint16_t>, std::unique_ptr<TUdpSocket>> FHoles;
    std::map<std::pair<uint32_t, uint16_t>, sockaddr_in> FMappedToReal;
    std::atomic<int> FRegisterRequests{0};
    std::atomic<int> FProbesForwarded{0};
    std::atomic<long long> FRelayed{0};

    // Recursive: WaitUntil's predicate may read the recorded datagrams.
    mutable std::recursive_mutex FLock;
    std::condition_variable_any FChanged;
    QList<Received> FReceived;
};
