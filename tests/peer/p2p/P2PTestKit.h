#pragma once
// Helpers shared by the peer-to-peer tests and benchmark: loopback addresses,
// injected address tables, clients bound to their own loopback address, and a
// reliable channel that records what it delivers.

#include "TestP2PServer.h"
#include "VTCore_P2PBase.h"
#include "VTCore_P2PNoLossChannel.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace P2PTest
{

using namespace std::chrono_literals;

quint32 Ip(const char *dotted); // network byte order
sockaddr_in Addr(const char *dotted, int port);

// An address table of (address, mask) rows.
TIPAddrTableProvider Table(const QList<std::pair<const char *, const char *>> &rows);

// Binds the client to bindIp, points it at the server and gives it a table.
void Prepare(TP2PClient &client, const char *bindIp, const TestP2PServer &server,
             TIPAddrTableProvider table = {});
// Prepare, then Connect; true when registered.
bool Register(TP2PClient &client, const char *bindIp, const TestP2PServer &server,
              TIPAddrTableProvider table = {}, int timeoutMs = 2000);

// Drops every datagram that does not come from the server: a client behind a
// NAT that the peer's datagrams cannot pass.
void BehindNat(TP2PClient &client, const TestP2PServer &server);

// A reliable channel that keeps every delivered message.
class TRecordingChannel : public TP2PNoLossChannel
{
public:
    ~TRecordingChannel() override;
    bool WaitMessages(int count, std::chrono::milliseconds timeout);
    QList<QByteArray> Messages() const;
    std::thread::id LastThread() const;

protected:
    void RecvData(const uint8_t *buffer, uint32_t length) override;

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    QList<QByteArray> FMessages;
    std::thread::id FThread;
};

// Datagrams of one type that the server received, in arrival order.
QList<TestP2PServer::Received> OfType(const TestP2PServer &server, uint16_t type);

} // namespace P2PTest
