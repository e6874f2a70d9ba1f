#pragma once
// Unit VTCore_TCP: the client end of one framed TCP connection to the
// messaging server. Every frame is a 17-byte header and a body. In normal mode
// four worker threads receive, deliver, send and supervise (keep-alive and
// break detection); in thin mode (block transfers) only the receive thread
// runs and SendData sends on the caller's thread. The queue between receiving
// and delivering is bounded in bytes: while delivery is behind, the receive
// thread reads nothing more and the server's sending stalls on the socket.

#include "SocketTcp.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr const char *VTCore_TCPUnit = "VTCore_TCP";

// Frame header: 17 bytes, little-endian, packed.
struct TTCPDataHeader {
    static constexpr int Size = 17;
    static constexpr uint8_t KindData = 0;
    static constexpr uint8_t KindKeepAlive = 2;

    uint8_t Kind = KindData;
    uint32_t SeqNo = 0;
    uint32_t DataLen = 0;
    uint32_t Compressed = 0;
    uint32_t Reserved = 0;

    void Encode(char *out) const; // writes Size bytes
    static TTCPDataHeader Decode(const char *in);
    QByteArray ToBytes() const;
};

// A received data frame as handed to OnRecvData: valid only during the call.
struct TTCPRecvData {
    uint32_t SeqNo = 0;
    uint32_t DataLen = 0;
    const char *Data = nullptr; // nullptr when the body is empty
    // The same bytes as an array a reader may keep instead of copying them.
    QByteArray Body;
    uint32_t Compressed = 0;
    uint32_t Reserved = 0;
};

class TTCPRecvThread;
class TTCPProcessThread;
class TTCPSendThread;
class TTCPManageThread;
class TTCPThread;

class TTCPClient
{
public:
    using TRecvDataEvent = std::function<void(TTCPClient &sender, const TTCPRecvData &data)>;
    using TDisconnectEvent = std::function<void(TTCPClient &sender)>;
    using TRecvFailedEvent = std::function<void(TTCPClient &sender, const QString &reason)>;

    // The largest body accepted from the server. One login answer of a large
    // organisation is about 75 MB; anything above the cap breaks the
    // connection instead of being allocated.
    static constexpr uint32_t DefaultMaxDataLen = 256u * 1024 * 1024;
    // Bytes of received frames waiting for delivery at which the receive
    // thread stops reading. Tens of thousands of ordinary pushes fit, so only
    // a stalled consumer meets it; a frame larger than this still passes
    // alone. The memory held is at most this plus one frame queued, one
    // being delivered and one being read.
    static constexpr qsizetype DefaultRecvQueueBudget = 64 * 1024 * 1024;
    static constexpr int SendChunk = 1400;            // largest piece of one send or recv call
    static constexpr qsizetype SendBatch = 64 * 1024; // frames the send thread joins
    static constexpr int DefaultBufSize = 0x7FFF;
    static constexpr std::chrono::milliseconds DefaultManageTick{1000};
    static constexpr int DefaultKeepAliveInterval = 5; // manage ticks

    TTCPClient();
    ~TTCPClient();
    TTCPClient(const TTCPClient &) = delete;
    TTCPClient &operator=(const TTCPClient &) = delete;

    // Connects to ServerAddress:ServerPort within timeoutMs; gives Connected.
    bool Connect(int timeoutMs);
    // Stops every thread and closes the socket; raises no OnDisconnect.
    void Disconnect();
    // Frames and sends (normal mode: queues) one data frame; gives its SeqNo.
    // The body is copied.
    uint32_t SendData(const void *data, uint32_t dataLen, uint32_t compressed = 0,
                      uint32_t reserved = 0);

    bool Connected() const { return FConnected.load(std::memory_order_acquire); }
    bool SocketError() const { return FSocketError.load(std::memory_order_acquire); }

    // Settings: refused while connected ("can not write value while tcp is
    // running"); they take effect at the next Connect. Ports are clamped to
    // 0..65535. ServerAddress is ANSI text: a host name or dotted IPv4.
    QByteArray ServerAddress() const { return FServerAddress; }
    void SetServerAddress(const QByteArray &value);
    int ServerPort() const { return FServerPort; }
    void SetServerPort(int value);
    int LocalPort() const { return FLocalPort; }
    void SetLocalPort(int value);
    bool ThinMode() const { return FThinMode; }
    void SetThinMode(bool value);
    bool UseComInThread() const { return FUseComInThread; }
    void SetUseComInThread(bool value);
    void SetOnRecvData(TRecvDataEvent handler);
    void SetOnDisconnect(TDisconnectEvent handler);
    // Raised on the receive thread, with the line it wrote, when receiving
    // ends on a refused frame or a broken connection (never on Disconnect).
    // In thin mode nothing else tells an owner waiting for an answer.
    void SetOnRecvFailed(TRecvFailedEvent handler);

    // Limits and intervals (same rule as the settings above).
    uint32_t MaxDataLen() const { return FMaxDataLen; }
    void SetMaxDataLen(uint32_t value);
    std::chrono::milliseconds ManageTick() const { return FManageTick; }
    void SetManageTick(std::chrono::milliseconds value);
    int KeepAliveInterval() const { return FKeepAliveInterval; }
    void SetKeepAliveInterval(int ticks);
    bool KeepAlive() const { return FKeepAlive; }
    void SetKeepAlive(bool value);
    qsizetype RecvQueueBudget() const { return FRecvQueueBudget; }
    void SetRecvQueueBudget(qsizetype bytes);
    // Whether Connect gives the socket its receive and send buffer sizes
    // (DefaultBufSize each); when not, the system sizes them. On Linux a
    // size set by hand turns off the kernel's automatic sizing and caps the
    // window the connection offers.
    bool SetsRecvBuffer() const { return FSetRecvBuffer; }
    void SetSetsRecvBuffer(bool value);
    bool SetsSendBuffer() const { return FSetSendBuffer; }
    void SetSetsSendBuffer(bool value);

    // Bytes of received frames waiting for delivery, each counted with its
    // bookkeeping so that empty frames count too.
    qsizetype QueuedRecvBytes() const;

    // The dotted address of the last successful resolution.
    QByteArray ResolvedAddress() const;

private:
    friend class TTCPRecvThread;
    friend class TTCPProcessThread;
    friend class TTCPSendThread;
    friend class TTCPManageThread;

    struct TInFrame {
        TTCPDataHeader Header;
        QByteArray Body;
    };
    enum class TReadResult { Done, Closed, Failed, Stopped };

    bool CanWrite() const;
    bool OpenSocket();
    void StartThreads();
    uint32_t InternalSendData(uint8_t kind, const void *data, uint32_t dataLen, uint32_t compressed,
                              uint32_t reserved);
    void InternalDisconnect();
    void StopThread(TThreadPtr<TTCPThread> &thread, TEvent *wake);
    void ReapRetiredThreads();
    void ClearDataInList();
    void ClearDataOutList();
    void ResolveHostAddress();
    bool SendBuffer(const char *data, qsizetype size);
    TReadResult ReadExact(const TTCPThread &reader, char *data, qsizetype size, int &error);
    static qsizetype QueuedCost(const TInFrame &frame);
    bool WaitRecvRoom(const TTCPThread &reader);
    void WakeRecvWaiter();
    void DeliverRecvData(TInFrame &&frame);
    void DoRecvDataEvent(const TInFrame &frame);
    void DoDisconnectEvent();
    void DoRecvFailedEvent(const QString &reason);
    void SetSocketError();
    bool GetNextDataIn(TInFrame &frame);
    // Whole frames, as many queued as fit SendBatch (one larger frame alone).
    bool GetNextDataOut(QByteArray &frames);

    // Settings.
    QByteArray FServerAddress;
    int FServerPort = 0;
    int FLocalPort = 0;
    bool FThinMode = false;
    bool FUseComInThread = false;
    bool FReuseAddr = false;
    int FLinger = 0;
    bool FSetRecvBuffer = true;
    bool FSetSendBuffer = true;
    int FRecvBufSize = DefaultBufSize;
    int FSendBufSize = DefaultBufSize;
    bool FKeepAlive = true;
    int FKeepAliveInterval = DefaultKeepAliveInterval;
    std::chrono::milliseconds FManageTick = DefaultManageTick;
    uint32_t FMaxDataLen = DefaultMaxDataLen;
    qsizetype FRecvQueueBudget = DefaultRecvQueueBudget;
    TRecvDataEvent FOnRecvData;
    TDisconnectEvent FOnDisconnect;
    TRecvFailedEvent FOnRecvFailed;

    // The resolved address and the name it was resolved from: a cached
    // address is reused only for the same name.
    mutable std::mutex FResolveLock;
    QByteArray FResolvedAddress;
    QByteArray FResolvedFrom;

    // Written only under FSocketLock and only while no worker uses it;
    // thin-mode sends hold the lock so frames never interleave.
    std::mutex FSocketLock;
    SocketTcp::TTcpSocket FSocket;

    std::atomic<bool> FConnected{false};
    std::atomic<bool> FSocketError{false};
    std::atomic<uint32_t> FSeqNo{0};

    mutable std::mutex FInLock;
    std::deque<TInFrame> FDataIn;
    qsizetype FDataInBytes = 0;      // the QueuedCost of FDataIn
    std::condition_variable FInRoom; // FDataInBytes fell below the budget, or a stop
    std::mutex FOutLock;
    std::deque<QByteArray> FDataOut; // whole frames: header and body

    // Wake events of the process, send and manage threads. They live with
    // the client so a worker can wake a thread that is being stopped.
    TEvent FProcessEvent;
    TEvent FSendEvent;
    TEvent FManageEvent;

    TThreadPtr<TTCPThread> FRecvThread;
    TThreadPtr<TTCPThread> FProcessThread;
    TThreadPtr<TTCPThread> FSendThread;
    TThreadPtr<TTCPThread> FManageThread;
    // Threads stopped from inside their own handler: joined later.
    std::vector<TThreadPtr<TTCPThread>> FRetiredThreads;
};
