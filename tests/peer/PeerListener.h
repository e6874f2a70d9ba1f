#pragma once
// The common part of the test servers: a listening socket on 127.0.0.1 with
// an ephemeral port, one thread accepting and one thread per connection,
// and a condition that the servers' accessors wait on.

#include "PeerFrames.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TestPeer
{

// One accepted connection: numbered frames out (its own sequence counter),
// whole frames in.
class TPeerConnection
{
public:
    TPeerConnection(SocketTcp::TTcpSocket socket, int index);

    int Index() const { return FIndex; }
    // tail, when given, follows body inside the same frame.
    bool Send(uint8_t kind, const QByteArray &body, uint32_t compressed = 0, uint32_t reserved = 0,
              const QByteArray &tail = {});
    bool SendMessage(const TPeerMessage &message);
    // Bytes as they are, e.g. a hand-made header.
    bool SendRaw(const QByteArray &bytes);
    bool Read(TPeerFrame &frame);
    // Ends the connection; the reading thread returns.
    void Drop();

private:
    SocketTcp::TTcpSocket FSocket;
    const int FIndex;
    std::mutex FWriteLock;
    uint32_t FSeqNo = 0;
};

class TPeerListener
{
public:
    TPeerListener() = default;
    virtual ~TPeerListener();
    TPeerListener(const TPeerListener &) = delete;
    TPeerListener &operator=(const TPeerListener &) = delete;

    // Listens on 127.0.0.1, an ephemeral port.
    bool Start();
    // Ends every connection and joins every thread. A subclass calls it in
    // its own destructor, since Serve uses its members.
    void Stop();
    uint16_t Port() const { return FPort; }

    int ConnectionCount() const;
    bool WaitForConnections(int count, std::chrono::milliseconds timeout);
    // The most recently accepted connection; null before the first.
    std::shared_ptr<TPeerConnection> LatestConnection() const;
    // Drops the most recent connection.
    void DropClient();

protected:
    // Runs on the connection's own thread until it ends or the server stops.
    virtual void Serve(TPeerConnection &connection) = 0;

    // Waits until pred() (called with FLock held) or the time-out; false on
    // time-out or stop.
    bool WaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout) const;
    // Sleeps up to delay unless the server stops; false when it stopped.
    bool Pause(std::chrono::milliseconds delay) const;
    // Call after changing what WaitUntil predicates read (with FLock held or not).
    void Notify() const { FChanged.notify_all(); }

    mutable std::mutex FLock;

private:
    void AcceptLoop();

    mutable std::condition_variable FChanged;
    SocketTcp::TTcpSocket FListener;
    uint16_t FPort = 0;
    bool FStopping = false;
    std::thread FAcceptThread;
    std::vector<std::shared_ptr<TPeerConnection>> FConnections;
    std::vector<std::thread> FServeThreads;
};

} // namespace TestPeer
