#pragma once
// One UDP endpoint of the client: registers with the peer-to-peer server to
// learn its reflexive address, punches a path to the peer with a four-step
// probe exchange, and carries the datagrams of its logical channels, straight
// to the peer when a direct path was found, else through the server's relay.

#include "UdpSocket.h"
#include "VTCore_IPHelp.h"
#include "VTCore_P2PChannel.h"
#include "VTCore_P2PDatagrams.h"
#include "VTThread.h"

#include <QByteArray>
#include <QString>

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// What a client reads at socket opening and on its receive thread; set it
// before Connect and leave it alone while connected.
struct TP2PClientOptions {
    bool ReuseAddress = false;
    bool SetReceiveBuffer = true;
    bool SetSendBuffer = true;
    int ReceiveBufferSize = 32767;
    int SendBufferSize = 16384;
    // Dotted address the socket binds to; empty: any local address. Tests
    // bind each client to its own loopback address.
    QString BindAddress;
    // Pause of each probe round.
    std::chrono::milliseconds ProbeInterval{100};
    // The current user's nick name, for the debugger-output texts.
    std::function<QString()> NickName;
    // This client's local address table; empty: GetLocalIPAddrTable.
    TIPAddrTableProvider AddressTable;
    // Test hook (a simulated NAT): a datagram is dropped unless this returns
    // true for its sender.
    std::function<bool(const sockaddr_in &from)> ReceiveFilter;
};

// A subclass that extends ProcP2PMsgItem calls Disconnect() in its own
// destructor, so that the receive thread has ended before its part is gone.
class TP2PClient
{
public:
    TP2PClient();
    virtual ~TP2PClient();
    TP2PClient(const TP2PClient &) = delete;
    TP2PClient &operator=(const TP2PClient &) = delete;

    TP2PClientOptions Options;

    // Both ignored while Registered. The host is resolved to its first IPv4
    // address; the port is clamped to 0..65535.
    void SetServerAddress(const QString &host);
    void SetServerPort(int port);
    // Taken only when the text is a dotted IPv4 address.
    void SetRemoteIP(const QString &ip);
    // Clamped to 0..65535.
    void SetRemotePort(int port);
    // Sets BackwardOK, ForwardOK and Direct at once (false: relay).
    void SetP2PState(bool value);

    // Opens the socket when needed and registers with the server; blocks up
    // to timeoutMs. The result is Registered.
    bool Connect(int timeoutMs);
    // Stops both threads, closes the socket and clears the state.
    void Disconnect();
    // The internet try: probes PeerAddr from the own reflexive address.
    void P2PConnect(const QString &ip, int port, int timeoutMs);
    // The local-network try: probes PeerAddr (the peer's local address) and,
    // through the server, the peer's reflexive address.
    void P2PConnectLAN(const QString &localIP, int localPort, const QString &relayIP, int relayPort,
                       int timeoutMs);

    // Copies the datagram (its Size bytes) to the send queue; the send thread
    // sends it to PeerAddr when Direct, else to the server.
    void QueueDatagram(P2P::Bytes datagram);
    // Sends the datagram's Size bytes now, on the calling thread.
    void SendTo(P2P::Bytes datagram, const sockaddr_in &address);

    bool Connected() const { return FSocket.IsOpen(); }
    bool Registered() const { return FRegistered.load(); }
    bool RegisterAnswered() const { return FRegisterAnswered.load(); }
    int RegisterResult() const { return FRegisterResult.load(); }
    bool BackwardOK() const { return FBackwardOK.load(); }
    bool ForwardOK() const { return FForwardOK.load(); }
    bool Direct() const { return FDirect.load(); }
    bool ReceiveFailed() const { return FReceiveFailed.load(); }
    QString ReflexiveIP() const;
    int ReflexivePort() const;
    int LocalPort() const;
    QString ServerHost() const;
    QString ServerIP() const;
    int ServerPort() const;
    QString RemoteIP() const;
    int RemotePort() const;
    sockaddr_in ServerAddr() const;
    sockaddr_in PeerAddr() const;
    TP2PChannelList &Channels() { return FChannels; }

    // Datagrams dropped on arrival (length, size or sender checks).
    long long DroppedDatagrams() const { return FDropped.load(); }

    // The nick name shown in the "用户(%s)" debugger-output texts.
    QString NickName() const;
    // The local IPv4 address table as this client sees it.
    TIPAddrTable LocalAddressTable() const;

protected:
    // Handles one received datagram on the receive thread. Its length equals
    // its Size; a channel datagram (1001 and up) has at least 11 bytes and
    // came from the peer in use or from the server. Subclasses call the base
    // first and then handle their own types; the datagram's bytes are valid
    // only during the call.
    virtual void ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from);

private:
    class TReceiveThread;
    class TSendThread;
    friend class TReceiveThread;
    friend class TSendThread;

    bool OpenSocket();
    void ReceiveLoop(const TThread &thread);
    void SendLoop(const TThread &thread);
    // Length, size and sender checks of the receive thread.
    bool Acceptable(P2P::Bytes datagram, const sockaddr_in &from);
    void ProcRegisterAnswer(P2P::Bytes datagram, const sockaddr_in &from);
    void ProcProbe(P2P::Bytes datagram, const sockaddr_in &from);
    void ProcReliable(P2P::Bytes datagram);
    // True when an answer (type 5 or 7) belongs to the running probe round.
    bool AnswersProbeRound(const P2P::TProbe &answer, const sockaddr_in &from) const;
    void ProbeLoop(const P2P::TProbe &toPeer, const P2P::TProbe &toServer, int timeoutMs,
                   bool serverAfterPause);
    void ResetFlags();
    void NotifyState();
    bool WaitState(const std::function<bool()> &pred, std::chrono::milliseconds timeout);

    TUdpSocket FSocket;
    std::mutex FConnectLock; // one opening or closing at a time
    std::mutex FSendLock;    // around each socket send
    TThreadPtr<TThread> FReceiveThread;
    TThreadPtr<TThread> FSendThread;

    mutable std::mutex FFieldLock; // addresses, texts and ports below
    sockaddr_in FServerAddr{};
    sockaddr_in FPeerAddr{};
    QString FServerHost;
    QString FServerIP;
    int FServerPort = 0;
    int FLocalPort = 0;
    QString FReflexiveIP;
    int FReflexivePort = 0;
    QString FRemoteIP;
    int FRemotePort = 0;
    // The endpoints a running probe round asks: the peer straight, and the
    // one the server forwards to. Answers count only from these.
    struct TProbeRound {
        bool Running = false;
        P2P::TEndpoint Peer;
        P2P::TEndpoint ThroughServer;
    } FProbeRound;

    std::atomic<bool> FReceiveFailed{false};
    std::atomic<bool> FBackwardOK{false};
    std::atomic<bool> FForwardOK{false};
    std::atomic<bool> FDirect{false};
    std::atomic<bool> FRegistered{false};
    std::atomic<int> FRegisterResult{0};
    std::atomic<bool> FRegisterAnswered{false};
    std::atomic<long long> FDropped{0};

    // The waits of Connect and the probe loops.
    std::mutex FStateLock;
    std::condition_variable FStateChanged;

    std::mutex FQueueLock;
    std::condition_variable FQueueWake;
    std::deque<QByteArray> FSendQueue;

    TP2PChannelList FChannels;
};
