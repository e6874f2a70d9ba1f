#include "P2PTestKit.h"

#include <arpa/inet.h>

namespace P2PTest
{

quint32 Ip(const char *dotted)
{
    in_addr a{};
    ::inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

sockaddr_in Addr(const char *dotted, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Ip(dotted);
    a.sin_port = htons(uint16_t(port));
    return a;
}

TIPAddrTableProvider Table(const QList<std::pair<const char *, const char *>> &rows)
{
    TIPAddrTable table;
    for (const auto &[addr, mask] : rows) {
        TIPAddrRow row;
        row.Addr = Ip(addr);
        row.Mask = Ip(mask);
        table.append(row);
    }
    return [table](TIPAddrTable &out) {
        out = table;
        return true;
    };
}

void Prepare(TP2PClient &client, const char *bindIp, const TestP2PServer &server,
             TIPAddrTableProvider table)
{
    client.Options.BindAddress = QString::fromLatin1(bindIp);
    client.Options.AddressTable = table ? std::move(table) : Table({{bindIp, "255.0.0.0"}});
    client.SetServerAddress(QStringLiteral("127.0.0.1"));
    client.SetServerPort(server.Port());
}

bool Register(TP2PClient &client, const char *bindIp, const TestP2PServer &server,
              TIPAddrTableProvider table, int timeoutMs)
{
    Prepare(client, bindIp, server, std::move(table));
    return client.Connect(timeoutMs);
}

void BehindNat(TP2PClient &client, const TestP2PServer &server)
{
    const sockaddr_in serverAddr = server.Address();
    client.Options.ReceiveFilter = [serverAddr](const sockaddr_in &from) {
        return P2P::SameEndpoint(from, serverAddr);
    };
}

TRecordingChannel::~TRecordingChannel()
{
    Stop();
}

void TRecordingChannel::RecvData(const uint8_t *buffer, uint32_t length)
{
    TP2PNoLossChannel::RecvData(buffer, length);
    {
        std::lock_guard guard(FLock);
        FMessages.append(QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length)));
        FThread = std::this_thread::get_id();
    }
    FChanged.notify_all();
}

bool TRecordingChannel::WaitMessages(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, timeout, [&] { return FMessages.size() >= count; });
}

QList<QByteArray> TRecordingChannel::Messages() const
{
    // Storage of its own: a shared copy would race with the next append.
    std::lock_guard guard(FLock);
    return QList<QByteArray>(FMessages.cbegin(), FMessages.cend());
}

std::thread::id TRecordingChannel::LastThread() const
{
    std::lock_guard guard(FLock);
    return FThread;
}

QList<TestP2PServer::Received> OfType(const TestP2PServer &server, uint16_t type)
{
    QList<TestP2PServer::Received> result;
    for (const auto &r : server.ReceivedDatagrams()) {
        if (r.Data.size() >= 4 && P2P::TypeOf(P2P::BytesOf(r.Data)) == type)
            result.append(r);
    }
    return result;
}

} // namespace P2PTest
