#include "VTCore_P2PBase.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_P2PNoLossChannel.h"
#include "VTThread.h"

#include <QScopeGuard>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

namespace
{

constexpr const char *Unit = "VTCore_P2PBase";
constexpr int RegisterRequestCount = 5;

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

sockaddr_in EmptyAddr()
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    return a;
}

int ClampPort(int port)
{
    return std::clamp(port, 0, 65535);
}

// The first IPv4 address of a host name or dotted text.
bool ResolveIPv4(const QString &host, uint32_t &addr)
{
    if (host.isEmpty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *result = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &result) != 0 || !result)
        return false;
    bool found = false;
    for (addrinfo *ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            addr = reinterpret_cast<const sockaddr_in *>(ai->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    ::freeaddrinfo(result);
    return found;
}

} // namespace

class TP2PClient::TReceiveThread : public TThread
{
public:
    TReceiveThread(const TMaking &making, TP2PClient &client) : TThread(making), FClient(client) {}

protected:
    void Execute() override { FClient.ReceiveLoop(*this); }

private:
    TP2PClient &FClient;
};

class TP2PClient::TSendThread : public TThread
{
public:
    TSendThread(const TMaking &making, TP2PClient &client) : TThread(making), FClient(client) {}

protected:
    void Execute() override { FClient.SendLoop(*this); }

private:
    TP2PClient &FClient;
};

TP2PClient::TP2PClient() : FServerAddr(EmptyAddr()), FPeerAddr(EmptyAddr()) {}

TP2PClient::~TP2PClient()
{
    Disconnect();
    std::lock_guard guard(FChannels.Mutex());
    for (int i = 0; i < FChannels.Count(); ++i)
        FChannels.Items(i)->ClientGone(this);
}

QString TP2PClient::NickName() const
{
    return Options.NickName ? Options.NickName() : QString();
}

TIPAddrTable TP2PClient::LocalAddressTable() const
{
    TIPAddrTable table;
    if (Options.AddressTable)
        Options.AddressTable(table);
    else
        GetLocalIPAddrTable(table, true);
    return table;
}

void TP2PClient::SetServerAddress(const QString &host)
{
    Guarded(Site("TP2PClient.SetServerAddress"), [&] {
        if (FRegistered)
            return;
        uint32_t addr = 0;
        const bool resolved = ResolveIPv4(host, addr);
        std::lock_guard guard(FFieldLock);
        FServerHost = host;
        FServerIP = resolved ? P2P::AddrToText(addr) : QString();
        FServerAddr.sin_addr.s_addr = resolved ? addr : 0;
    });
}

void TP2PClient::SetServerPort(int port)
{
    Guarded(Site("TP2PClient.SetServerPort"), [&] {
        if (FRegistered)
            return;
        std::lock_guard guard(FFieldLock);
        FServerPort = ClampPort(port);
        FServerAddr.sin_port = P2P::PortToNet(FServerPort);
    });
}

void TP2PClient::SetRemoteIP(const QString &ip)
{
    Guarded(Site("TP2PClient.SetRemoteIP"), [&] {
        uint32_t addr = 0;
        if (!P2P::ParseDotted(ip, addr))
            return;
        std::lock_guard guard(FFieldLock);
        FRemoteIP = ip;
        FPeerAddr.sin_addr.s_addr = addr;
    });
}

void TP2PClient::SetRemotePort(int port)
{
    Guarded(Site("TP2PClient.SetRemotePort"), [&] {
        std::lock_guard guard(FFieldLock);
        FRemotePort = ClampPort(port);
        FPeerAddr.sin_port = P2P::PortToNet(FRemotePort);
    });
}

void TP2PClient::SetP2PState(bool value)
{
    Guarded(Site("TP2PClient.SetP2PState"), [&] {
        FBackwardOK = value;
        FForwardOK = value;
        FDirect = value;
        NotifyState();
    });
}

bool TP2PClient::OpenSocket()
{
    if (FSocket.IsOpen())
        return true;
    const auto fail = [this](const QString &text) {
        FSocket.Close();
        DebugOutput::WriteLine(text);
        return false;
    };
    int error = FSocket.Create();
    if (error != 0) {
        DebugOutput::WriteLine(QStringLiteral("create socket failed with error %1").arg(error));
        return false;
    }
    // Unconnected Linux UDP sockets report no ICMP errors, so there is no
    // connection-reset reporting to switch off.
    if (FSocket.SetReuseAddress(Options.ReuseAddress) != 0)
        return fail(QStringLiteral("set socket reuseaddr failed"));
    if (Options.SetReceiveBuffer &&
        (error = FSocket.SetReceiveBufferSize(Options.ReceiveBufferSize)) != 0)
        return fail(QStringLiteral("setsockopt zero recv buffer failed with error %1").arg(error));
    if (Options.SetSendBuffer && (error = FSocket.SetSendBufferSize(Options.SendBufferSize)) != 0)
        return fail(QStringLiteral("setsockopt zero send buffer failed with error %1").arg(error));
    if (FSocket.SetReceiveTimeout(0) != 0)
        return fail(QStringLiteral("set recv timeout failed"));
    if (FSocket.SetSendTimeout(0) != 0)
        return fail(QStringLiteral("set send timeout failed"));

    sockaddr_in local = EmptyAddr();
    {
        std::lock_guard guard(FFieldLock);
        FLocalPort = 0;
    }
    if (!Options.BindAddress.isEmpty()) {
        uint32_t addr = 0;
        if (!P2P::ParseDotted(Options.BindAddress, addr))
            return fail(QStringLiteral("bind socket failed with error %1").arg(EINVAL));
        local.sin_addr.s_addr = addr;
    }
    if ((error = FSocket.Bind(local)) != 0)
        return fail(QStringLiteral("bind socket failed with error %1").arg(error));

    const sockaddr_in bound = FSocket.LocalAddress();
    const int localPort = P2P::PortFromNet(bound.sin_port);
    QString host;
    {
        std::lock_guard guard(FFieldLock);
        FLocalPort = localPort;
        host = FServerHost;
    }
    DebugOutput::WriteLine(QStringLiteral("用户(%1) 建立本地UDP监听(本地地址=%2, 本地端口=%3)")
                               .arg(NickName(), P2P::AddrToText(bound.sin_addr.s_addr))
                               .arg(localPort));

    uint32_t serverAddr = 0;
    const bool resolved = ResolveIPv4(host, serverAddr);
    {
        std::lock_guard guard(FFieldLock);
        FServerIP = resolved ? P2P::AddrToText(serverAddr) : QString();
        FServerAddr = EmptyAddr();
        FServerAddr.sin_addr.s_addr = resolved ? serverAddr : 0;
        FServerAddr.sin_port = P2P::PortToNet(FServerPort);
    }

    FReceiveFailed = false;
    FReceiveThread = MakeThread<TReceiveThread>(*this);
    FSendThread = MakeThread<TSendThread>(*this);
    FReceiveThread->Start();
    FSendThread->Start();
    return true;
}

bool TP2PClient::Connect(int timeoutMs)
{
    return Guarded(
        Site("TP2PClient.Connect"),
        [&] {
            if (FRegistered)
                return true;
            {
                std::lock_guard guard(FConnectLock);
                OpenSocket();
            }
            // Cleared before the requests go out: on a near link the answer
            // can arrive before the fifth request has been sent.
            FRegisterAnswered = false;
            if (FSocket.IsOpen()) {
                const QByteArray request = P2P::BuildRegisterRequest();
                const sockaddr_in server = ServerAddr();
                for (int i = 0; i < RegisterRequestCount; ++i)
                    SendTo(P2P::BytesOf(request), server);
            }
            if (timeoutMs > 0)
                WaitState([this] { return FRegisterAnswered.load(); },
                          std::chrono::milliseconds(timeoutMs));
            return FRegistered.load();
        },
        false);
}

void TP2PClient::Disconnect()
{
    Guarded(Site("TP2PClient.Disconnect"), [&] {
        std::lock_guard guard(FConnectLock);
        if (!FSocket.IsOpen() && !FReceiveThread && !FSendThread)
            return;
        if (FSendThread) {
            FSendThread->Terminate();
            {
                std::lock_guard queueGuard(FQueueLock);
            }
            FQueueWake.notify_all();
            FSendThread->WaitFor();
            FSendThread.reset();
        }
        if (FReceiveThread) {
            // The socket is closed only once the receiver has left it, so its
            // descriptor cannot be reused under a blocked receive.
            FReceiveThread->Terminate();
            FSocket.Wake();
            FReceiveThread->WaitFor();
            FReceiveThread.reset();
        }
        FSocket.Close();
        {
            std::lock_guard fieldGuard(FFieldLock);
            FServerAddr = EmptyAddr();
            FPeerAddr = EmptyAddr();
            FServerHost.clear();
            FServerPort = 0;
            FLocalPort = 0;
        }
        ResetFlags();
    });
}

void TP2PClient::ResetFlags()
{
    FBackwardOK = false;
    FForwardOK = false;
    FDirect = false;
    FRegistered = false;
    FRegisterResult = 0;
    FRegisterAnswered = false;
    NotifyState();
}

void TP2PClient::P2PConnect(const QString &ip, int port, int timeoutMs)
{
    Guarded(Site("TP2PClient.P2PConnect"), [&] {
        FBackwardOK = false;
        FForwardOK = false;
        FDirect = false;
        if (!FRegistered)
            return;
        P2P::TProbe probe;
        P2P::ParseDotted(ip, probe.Source.Addr);
        probe.Source.Port = P2P::PortToNet(ClampPort(port));
        probe.Target = P2P::EndpointOf(PeerAddr());
        ProbeLoop(probe, probe, timeoutMs, true);
    });
}

void TP2PClient::P2PConnectLAN(const QString &localIP, int localPort, const QString &relayIP,
                               int relayPort, int timeoutMs)
{
    Guarded(Site("TP2PClient.P2PConnectLAN"), [&] {
        FBackwardOK = false;
        FForwardOK = false;
        FDirect = false;
        if (!FRegistered)
            return;
        P2P::TProbe toPeer;
        P2P::ParseDotted(localIP, toPeer.Source.Addr);
        toPeer.Source.Port = P2P::PortToNet(ClampPort(localPort));
        toPeer.Target = P2P::EndpointOf(PeerAddr());
        P2P::TProbe toRelay = toPeer;
        toRelay.Target = {};
        P2P::ParseDotted(relayIP, toRelay.Target.Addr);
        toRelay.Target.Port = P2P::PortToNet(ClampPort(relayPort));
        ProbeLoop(toPeer, toRelay, timeoutMs, false);
    });
}

// One round: a probe to the peer, one to the server (before or after the
// pause), then the check. The pause ends early once both answers are in.
// The round's endpoints are known to the receive thread from before the
// first probe until the round ends, however it ends.
void TP2PClient::ProbeLoop(const P2P::TProbe &toPeer, const P2P::TProbe &toServer, int timeoutMs,
                           bool serverAfterPause)
{
    const QByteArray peerProbe = P2P::BuildProbe(toPeer);
    const QByteArray serverProbe = P2P::BuildProbe(toServer);
    {
        std::lock_guard guard(FFieldLock);
        FProbeRound = {true, toPeer.Target, toServer.Target};
    }
    const auto endRound = qScopeGuard([this] {
        std::lock_guard guard(FFieldLock);
        FProbeRound = {};
    });
    const auto interval = std::max(Options.ProbeInterval, std::chrono::milliseconds(1));
    const auto bothWays = [this] { return FForwardOK.load() && FBackwardOK.load(); };
    for (long long n = timeoutMs; n > 0; n -= interval.count()) {
        SendTo(P2P::BytesOf(peerProbe), PeerAddr());
        if (!serverAfterPause)
            SendTo(P2P::BytesOf(serverProbe), ServerAddr());
        WaitState(bothWays, interval);
        if (serverAfterPause)
            SendTo(P2P::BytesOf(serverProbe), ServerAddr());
        if (bothWays()) {
            FDirect = true;
            NotifyState();
            break;
        }
    }
}

// A stranger's answer would put the session on a path that leads nowhere:
// only the probed endpoints answer, straight or through the server, and only
// while the round asks.
bool TP2PClient::AnswersProbeRound(const P2P::TProbe &answer, const sockaddr_in &from) const
{
    std::lock_guard guard(FFieldLock);
    if (!FProbeRound.Running)
        return false;
    const P2P::TEndpoint answerer =
        P2P::SameEndpoint(from, FServerAddr) ? answer.Source : P2P::EndpointOf(from);
    return answerer == FProbeRound.Peer || answerer == FProbeRound.ThroughServer;
}

void TP2PClient::QueueDatagram(P2P::Bytes datagram)
{
    Guarded(Site("TP2PClient.QueueDatagram"), [&] {
        if (datagram.size() < P2P::HeadSize)
            return;
        const size_t size = P2P::SizeOf(datagram);
        if (size < P2P::HeadSize || size > datagram.size())
            return;
        {
            std::lock_guard guard(FQueueLock);
            FSendQueue.emplace_back(reinterpret_cast<const char *>(datagram.data()),
                                    qsizetype(size));
        }
        FQueueWake.notify_one();
    });
}

void TP2PClient::SendTo(P2P::Bytes datagram, const sockaddr_in &address)
{
    Guarded(Site("TP2PClient.SendTo"), [&] {
        if (datagram.size() < P2P::HeadSize)
            return;
        const size_t size = P2P::SizeOf(datagram);
        if (size < P2P::HeadSize || size > datagram.size())
            return;
        std::lock_guard guard(FSendLock);
        FSocket.SendTo(datagram.data(), size, address);
    });
}

void TP2PClient::SendLoop(const TThread &thread)
{
    std::unique_lock lock(FQueueLock);
    for (;;) {
        FQueueWake.wait(lock, [&] { return thread.Terminated() || !FSendQueue.empty(); });
        if (thread.Terminated())
            return;
        const QByteArray datagram = std::move(FSendQueue.front());
        FSendQueue.pop_front();
        lock.unlock();
        SendTo(P2P::BytesOf(datagram), FDirect ? PeerAddr() : ServerAddr());
        lock.lock();
    }
}

void TP2PClient::ReceiveLoop(const TThread &thread)
{
    // One buffer, reused: handlers copy what they keep.
    uint8_t buffer[P2P::MaxDatagram];
    while (!thread.Terminated()) {
        sockaddr_in from{};
        int error = 0;
        const ssize_t n = FSocket.ReceiveFrom(buffer, sizeof(buffer), from, error);
        if (n == TUdpSocket::Woken)
            return;
        if (n < 0) {
            FReceiveFailed = true;
            return;
        }
        // A datagram longer than the buffer was cut short: never handle it.
        if (size_t(n) > sizeof(buffer)) {
            ++FDropped;
            continue;
        }
        const P2P::Bytes datagram(buffer, size_t(n));
        if (!Acceptable(datagram, from)) {
            ++FDropped;
            continue;
        }
        Guarded(Site("TP2PClient.ProcP2PMsgItem"), [&] { ProcP2PMsgItem(datagram, from); });
    }
}

bool TP2PClient::Acceptable(P2P::Bytes datagram, const sockaddr_in &from)
{
    if (!P2P::SizeMatches(datagram))
        return false;
    if (Options.ReceiveFilter && !Options.ReceiveFilter(from))
        return false;
    if (P2P::TypeOf(datagram) < P2P::FirstChannelType)
        return true;
    // Channel data only from the peer in use or through the server's relay:
    // nobody else may inject data into a channel.
    if (datagram.size() < P2P::ChannelHeadSize)
        return false;
    std::lock_guard guard(FFieldLock);
    return P2P::SameEndpoint(from, FPeerAddr) || P2P::SameEndpoint(from, FServerAddr);
}

void TP2PClient::ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from)
{
    switch (P2P::TypeOf(datagram)) {
    case P2P::RegisterAnswer:
        ProcRegisterAnswer(datagram, from);
        break;
    case P2P::Probe:
    case P2P::ProbeAnswer:
    case P2P::ProbeConfirm:
    case P2P::ConfirmAnswer:
        ProcProbe(datagram, from);
        break;
    case P2P::ReliablePiece:
    case P2P::ReliableAck:
        ProcReliable(datagram);
        break;
    default:
        break;
    }
}

void TP2PClient::ProcRegisterAnswer(P2P::Bytes datagram, const sockaddr_in &from)
{
    P2P::TRegisterAnswer answer;
    if (!P2P::ParseRegisterAnswer(datagram, answer) || !P2P::SameEndpoint(from, ServerAddr()))
        return;
    if (FRegisterAnswered)
        return;
    FRegisterResult = answer.Result;
    if (answer.Result == 1 && !FRegistered) {
        const QString ip = P2P::AddrToText(answer.Reflexive.Addr);
        const int port = P2P::PortFromNet(answer.Reflexive.Port);
        {
            std::lock_guard guard(FFieldLock);
            FReflexiveIP = ip;
            FReflexivePort = port;
        }
        DebugOutput::WriteLine(QStringLiteral("用户(%1) 与服务器建立连接(外网地址=%2, 外网端口=%3)")
                                   .arg(NickName(), ip)
                                   .arg(port));
        FRegistered = true;
    }
    FRegisterAnswered = true;
    NotifyState();
}

void TP2PClient::ProcProbe(P2P::Bytes datagram, const sockaddr_in &from)
{
    P2P::TProbe probe;
    if (!P2P::ParseProbe(datagram, probe) || !FRegistered)
        return;
    // The reply goes to the address the probe claims as its source: answer
    // only when that is its real sender, or the server forwarded it, so that
    // no stranger can make this client send to a third host.
    if (!P2P::SameEndpoint(from, ServerAddr()) && !(probe.Source == P2P::EndpointOf(from)))
        return;
    const bool answer = probe.Type == P2P::ProbeAnswer || probe.Type == P2P::ConfirmAnswer;
    if (answer && !AnswersProbeRound(probe, from))
        return;
    P2P::TProbe reply{P2P::Probe, probe.Target, probe.Source};
    switch (probe.Type) {
    case P2P::Probe:
        reply.Type = P2P::ProbeAnswer;
        break;
    case P2P::ProbeAnswer:
        FBackwardOK = true;
        DebugOutput::WriteLine(QStringLiteral("返向连接成功"));
        reply.Type = P2P::ProbeConfirm;
        break;
    case P2P::ProbeConfirm:
        reply.Type = P2P::ConfirmAnswer;
        break;
    default:
        FForwardOK = true;
        DebugOutput::WriteLine(FBackwardOK ? QStringLiteral("正向连接成功")
                                           : QStringLiteral("正向连接失败"));
        NotifyState();
        return;
    }
    SendTo(P2P::BytesOf(P2P::BuildProbe(reply)), P2P::SockAddrOf(probe.Source));
    NotifyState();
}

void TP2PClient::ProcReliable(P2P::Bytes datagram)
{
    std::lock_guard guard(FChannels.Mutex());
    if (P2P::TypeOf(datagram) == P2P::ReliablePiece) {
        if (auto *channel = dynamic_cast<TP2PNoLossChannel *>(
                FChannels.FindChannel(P2P::ChannelIdByte(datagram))))
            channel->HandlePiece(datagram);
        return;
    }
    P2P::TAck ack;
    if (!P2P::ParseAck(datagram, ack) || ack.ChannelId > uint32_t(INT_MAX))
        return;
    if (auto *channel =
            dynamic_cast<TP2PNoLossChannel *>(FChannels.FindChannel(int(ack.ChannelId))))
        channel->RemoveAckedItem(ack.MessageNumber, ack.PieceNumber);
}

void TP2PClient::NotifyState()
{
    {
        std::lock_guard guard(FStateLock);
    }
    FStateChanged.notify_all();
}

bool TP2PClient::WaitState(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(FStateLock);
    return FStateChanged.wait_for(lock, timeout, pred);
}

QString TP2PClient::ReflexiveIP() const
{
    std::lock_guard guard(FFieldLock);
    return FReflexiveIP;
}

int TP2PClient::ReflexivePort() const
{
    std::lock_guard guard(FFieldLock);
    return FReflexivePort;
}

int TP2PClient::LocalPort() const
{
    std::lock_guard guard(FFieldLock);
    return FLocalPort;
}

QString TP2PClient::ServerHost() const
{
    std::lock_guard guard(FFieldLock);
    return FServerHost;
}

QString TP2PClient::ServerIP() const
{
    std::lock_guard guard(FFieldLock);
    return FServerIP;
}

int TP2PClient::ServerPort() const
{
    std::lock_guard guard(FFieldLock);
    return FServerPort;
}

QString TP2PClient::RemoteIP() const
{
    std::lock_guard guard(FFieldLock);
    return FRemoteIP;
}

int TP2PClient::RemotePort() const
{
    std::lock_guard guard(FFieldLock);
    return FRemotePort;
}

sockaddr_in TP2PClient::ServerAddr() const
{
    std::lock_guard guard(FFieldLock);
    return FServerAddr;
}

sockaddr_in TP2PClient::PeerAddr() const
{
    std::lock_guard guard(FFieldLock);
    return FPeerAddr;
}
