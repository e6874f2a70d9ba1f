#include "VTCore_TCP.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_SocketErrors.h"
#include "VTCore_TCPThreads.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{

void PutUInt32(char *out, uint32_t v)
{
    out[0] = static_cast<char>(v & 0xFF);
    out[1] = static_cast<char>((v >> 8) & 0xFF);
    out[2] = static_cast<char>((v >> 16) & 0xFF);
    out[3] = static_cast<char>((v >> 24) & 0xFF);
}

uint32_t GetUInt32(const char *in)
{
    const auto *b = reinterpret_cast<const unsigned char *>(in);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

int ClampPort(int value)
{
    return std::clamp(value, 0, 65535);
}

} // namespace

void TTCPDataHeader::Encode(char *out) const
{
    out[0] = static_cast<char>(Kind);
    PutUInt32(out + 1, SeqNo);
    PutUInt32(out + 5, DataLen);
    PutUInt32(out + 9, Compressed);
    PutUInt32(out + 13, Reserved);
}

TTCPDataHeader TTCPDataHeader::Decode(const char *in)
{
    TTCPDataHeader h;
    h.Kind = static_cast<uint8_t>(in[0]);
    h.SeqNo = GetUInt32(in + 1);
    h.DataLen = GetUInt32(in + 5);
    h.Compressed = GetUInt32(in + 9);
    h.Reserved = GetUInt32(in + 13);
    return h;
}

QByteArray TTCPDataHeader::ToBytes() const
{
    QByteArray bytes(Size, Qt::Uninitialized);
    Encode(bytes.data());
    return bytes;
}

TTCPClient::TTCPClient() = default;

TTCPClient::~TTCPClient()
{
    Disconnect();
}

// ---- Settings

bool TTCPClient::CanWrite() const
{
    if (!Connected())
        return true;
    DebugOutput::WriteLine(QStringLiteral("can not write value while tcp is running"));
    return false;
}

void TTCPClient::SetServerAddress(const QByteArray &value)
{
    if (CanWrite())
        FServerAddress = value;
}

void TTCPClient::SetServerPort(int value)
{
    if (CanWrite())
        FServerPort = ClampPort(value);
}

void TTCPClient::SetLocalPort(int value)
{
    if (CanWrite())
        FLocalPort = ClampPort(value);
}

void TTCPClient::SetThinMode(bool value)
{
    if (CanWrite())
        FThinMode = value;
}

void TTCPClient::SetUseComInThread(bool value)
{
    if (CanWrite())
        FUseComInThread = value;
}

void TTCPClient::SetOnRecvData(TRecvDataEvent handler)
{
    if (CanWrite())
        FOnRecvData = std::move(handler);
}

void TTCPClient::SetOnDisconnect(TDisconnectEvent handler)
{
    if (CanWrite())
        FOnDisconnect = std::move(handler);
}

void TTCPClient::SetOnRecvFailed(TRecvFailedEvent handler)
{
    if (CanWrite())
        FOnRecvFailed = std::move(handler);
}

void TTCPClient::SetMaxDataLen(uint32_t value)
{
    if (CanWrite())
        FMaxDataLen = value;
}

void TTCPClient::SetManageTick(std::chrono::milliseconds value)
{
    if (CanWrite())
        FManageTick = std::max(value, std::chrono::milliseconds(1));
}

void TTCPClient::SetKeepAliveInterval(int ticks)
{
    if (CanWrite())
        FKeepAliveInterval = std::max(ticks, 1);
}

void TTCPClient::SetKeepAlive(bool value)
{
    if (CanWrite())
        FKeepAlive = value;
}

void TTCPClient::SetSetsRecvBuffer(bool value)
{
    if (CanWrite())
        FSetRecvBuffer = value;
}

void TTCPClient::SetSetsSendBuffer(bool value)
{
    if (CanWrite())
        FSetSendBuffer = value;
}

void TTCPClient::SetRecvQueueBudget(qsizetype bytes)
{
    if (CanWrite())
        FRecvQueueBudget = std::max<qsizetype>(bytes, 1);
}

qsizetype TTCPClient::QueuedRecvBytes() const
{
    std::lock_guard lock(FInLock);
    return FDataInBytes;
}

QByteArray TTCPClient::ResolvedAddress() const
{
    std::lock_guard lock(FResolveLock);
    return FResolvedAddress;
}

// ---- Connecting

bool TTCPClient::Connect(int timeoutMs)
{
    return Guarded({CorePackage, VTCore_TCPUnit, "TTCPClient.Connect"}, [&] {
        if (Connected())
            return true;
        ReapRetiredThreads();
        InternalDisconnect();
        ResolveHostAddress();
        const QByteArray address = ResolvedAddress();
        {
            std::lock_guard lock(FSocketLock);
            if (!OpenSocket())
                return false;
            const auto timeout = timeoutMs > 0 ? std::chrono::milliseconds(timeoutMs)
                                               : std::chrono::milliseconds(std::chrono::hours(1));
            if (!FSocket.Connect(address, static_cast<uint16_t>(FServerPort), timeout)) {
                FSocket.Close();
                return false;
            }
        }
        // Set before the threads start, so that a break they meet at once is
        // reported like any later one.
        FConnected.store(true, std::memory_order_release);
        try {
            StartThreads();
        } catch (...) {
            // No half-started connection is left behind.
            StopThread(FManageThread, &FManageEvent);
            InternalDisconnect();
            throw;
        }
        return true;
    });
}

// Creates the socket with its options and binds it; call with FSocketLock.
bool TTCPClient::OpenSocket()
{
    FSocket = SocketTcp::TTcpSocket::Create();
    if (!FSocket.Valid()) {
        DebugOutput::WriteLine(QStringLiteral("create socket failed"));
        return false;
    }
    const auto fail = [this](const char *text) {
        FSocket.Close();
        DebugOutput::WriteLine(QString::fromLatin1(text));
        return false;
    };
    if (!FSocket.SetReuseAddr(FReuseAddr))
        return fail("set socket reuseaddr failed");
    if (!FSocket.SetLinger(FLinger))
        return fail("set socket linger failed");
    if (!FSocket.SetRecvTimeout(std::chrono::milliseconds(0)))
        return fail("set recv timeout failed");
    if (!FSocket.SetSendTimeout(std::chrono::milliseconds(0)))
        return fail("set send timeout failed");
    if (FSetRecvBuffer && !FSocket.SetRecvBufSize(FRecvBufSize))
        return fail("setsockopt recv buffer failed");
    if (FSetSendBuffer && !FSocket.SetSendBufSize(FSendBufSize))
        return fail("setsockopt send buffer failed");
    if (!FSocket.SetNoDelay(true))
        return fail("setsockopt nodelay failed");
    if (!FSocket.Bind(QByteArray(), static_cast<uint16_t>(FLocalPort)))
        return fail("bind socket failed");
    return true;
}

void TTCPClient::StartThreads()
{
    FProcessEvent.ResetEvent();
    FSendEvent.ResetEvent();
    FManageEvent.ResetEvent();
    if (!FThinMode) {
        FSendThread = MakeThread<TTCPSendThread>(*this);
        FSendThread->Start();
        FProcessThread = MakeThread<TTCPProcessThread>(*this);
        FProcessThread->Start();
    }
    FRecvThread = MakeThread<TTCPRecvThread>(*this);
    FRecvThread->Start();
    if (!FThinMode) {
        StopThread(FManageThread, &FManageEvent);
        FManageThread = MakeThread<TTCPManageThread>(*this);
        FManageThread->Start();
    }
}

void TTCPClient::ResolveHostAddress()
{
    const QByteArray address = SocketTcp::ResolveIPv4(FServerAddress);
    std::lock_guard lock(FResolveLock);
    if (!address.isEmpty()) {
        FResolvedAddress = address;
        FResolvedFrom = FServerAddress;
    } else if (FResolvedFrom != FServerAddress) {
        // Another name that cannot be resolved must not reach the old server.
        FResolvedAddress.clear();
        FResolvedFrom.clear();
    }
}

// ---- Disconnecting

void TTCPClient::Disconnect()
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPClient.Disconnect"}, [this] {
        StopThread(FManageThread, &FManageEvent);
        InternalDisconnect();
        ClearDataInList();
        ClearDataOutList();
        ReapRetiredThreads();
    });
}

void TTCPClient::InternalDisconnect()
{
    FSocketError.store(false, std::memory_order_release);
    FConnected.store(false, std::memory_order_release);
    for (auto *thread : {FRecvThread.get(), FProcessThread.get(), FSendThread.get()})
        if (thread)
            thread->Terminate();
    WakeRecvWaiter();
    FProcessEvent.SetEvent();
    FSendEvent.SetEvent();
    // A blocked recv or send returns once the socket is shut down; the
    // descriptor is closed only after the threads are gone.
    FSocket.Shutdown();
    StopThread(FRecvThread, nullptr);
    StopThread(FProcessThread, &FProcessEvent);
    StopThread(FSendThread, &FSendEvent);
    {
        std::lock_guard lock(FSocketLock);
        FSocket.Close();
    }
    ClearDataOutList();
}

void TTCPClient::StopThread(TThreadPtr<TTCPThread> &thread, TEvent *wake)
{
    if (!thread)
        return;
    thread->Terminate();
    if (wake)
        wake->SetEvent();
    if (thread->IsCurrentThread()) {
        // Called from a handler on this very thread: it ends when the
        // handler returns and is joined later.
        FRetiredThreads.push_back(std::move(thread));
        return;
    }
    thread->WaitFor();
    thread.reset();
}

void TTCPClient::ReapRetiredThreads()
{
    std::erase_if(FRetiredThreads, [](const TThreadPtr<TTCPThread> &thread) {
        if (thread->IsCurrentThread())
            return false;
        thread->WaitFor();
        return true;
    });
}

void TTCPClient::ClearDataInList()
{
    {
        std::lock_guard lock(FInLock);
        FDataIn.clear();
        FDataInBytes = 0;
    }
    FInRoom.notify_all();
}

void TTCPClient::ClearDataOutList()
{
    std::lock_guard lock(FOutLock);
    FDataOut.clear();
}

// ---- Sending

uint32_t TTCPClient::SendData(const void *data, uint32_t dataLen, uint32_t compressed,
                              uint32_t reserved)
{
    return Guarded({CorePackage, VTCore_TCPUnit, "TTCPClient.SendData"}, [&] {
        return InternalSendData(TTCPDataHeader::KindData, data, dataLen, compressed, reserved);
    });
}

uint32_t TTCPClient::InternalSendData(uint8_t kind, const void *data, uint32_t dataLen,
                                      uint32_t compressed, uint32_t reserved)
{
    TTCPDataHeader header;
    header.Kind = kind;
    header.DataLen = data ? dataLen : 0;
    header.Compressed = compressed;
    header.Reserved = reserved;
    if (FThinMode) {
        std::lock_guard lock(FSocketLock);
        header.SeqNo = FSeqNo.fetch_add(1, std::memory_order_relaxed) + 1;
        char head[TTCPDataHeader::Size];
        header.Encode(head);
        const bool sent = SendBuffer(head, TTCPDataHeader::Size) &&
                          SendBuffer(static_cast<const char *>(data), header.DataLen);
        if (!sent)
            SetSocketError();
        return header.SeqNo;
    }
    QByteArray frame(TTCPDataHeader::Size + qsizetype(header.DataLen), Qt::Uninitialized);
    if (header.DataLen > 0)
        std::memcpy(frame.data() + TTCPDataHeader::Size, data, header.DataLen);
    {
        // Numbered under the queue's lock, so numbers rise along the wire.
        std::lock_guard lock(FOutLock);
        header.SeqNo = FSeqNo.fetch_add(1, std::memory_order_relaxed) + 1;
        header.Encode(frame.data());
        FDataOut.push_back(std::move(frame));
    }
    FSendEvent.SetEvent();
    return header.SeqNo;
}

bool TTCPClient::SendBuffer(const char *data, qsizetype size)
{
    qsizetype sent = 0;
    while (sent < size) {
        const auto piece = static_cast<size_t>(std::min<qsizetype>(size - sent, SendChunk));
        const ssize_t n = FSocket.Send(data + sent, piece);
        if (n == 0) {
            DebugOutput::WriteLine(QStringLiteral("TCP send error:ret = 0"));
            return false;
        }
        if (n < 0) {
            DebugOutput::WriteLine(SocketErrors::ErrorLine("send", errno));
            return false;
        }
        sent += n;
    }
    return true;
}

bool TTCPClient::GetNextDataOut(QByteArray &frames)
{
    std::lock_guard lock(FOutLock);
    if (FDataOut.empty())
        return false;
    frames = std::move(FDataOut.front());
    FDataOut.pop_front();
    // Frames queued together leave together: a burst of small frames then
    // fills whole segments instead of taking one each, which the receiving
    // side would have to hold at many times their size.
    while (!FDataOut.empty() && frames.size() < SendBatch) {
        frames += FDataOut.front();
        FDataOut.pop_front();
    }
    return true;
}

// ---- Receiving

TTCPClient::TReadResult TTCPClient::ReadExact(const TTCPThread &reader, char *data, qsizetype size,
                                              int &error)
{
    qsizetype got = 0;
    while (got < size) {
        if (reader.Terminated())
            return TReadResult::Stopped;
        const auto piece = static_cast<size_t>(std::min<qsizetype>(size - got, SendChunk));
        const ssize_t n = FSocket.Recv(data + got, piece);
        error = errno;
        if (reader.Terminated())
            return TReadResult::Stopped;
        if (n == 0)
            return TReadResult::Closed;
        if (n < 0)
            return TReadResult::Failed;
        got += n;
    }
    return TReadResult::Done;
}

qsizetype TTCPClient::QueuedCost(const TInFrame &frame)
{
    return frame.Body.size() + qsizetype(sizeof(TInFrame));
}

bool TTCPClient::WaitRecvRoom(const TTCPThread &reader)
{
    std::unique_lock lock(FInLock);
    const auto room = [&] { return FDataInBytes < FRecvQueueBudget || reader.Terminated(); };
    if (!room()) {
        const qsizetype queued = FDataInBytes;
        lock.unlock();
        DebugOutput::WriteLine(QStringLiteral("TCP recv waits: %1 bytes queued").arg(queued));
        lock.lock();
        FInRoom.wait(lock, room);
    }
    return !reader.Terminated();
}

void TTCPClient::WakeRecvWaiter()
{
    // Taking the lock orders the stop request before the waiter's next
    // check, so the wake cannot fall between its check and its wait.
    {
        std::lock_guard lock(FInLock);
    }
    FInRoom.notify_all();
}

void TTCPClient::DeliverRecvData(TInFrame &&frame)
{
    if (frame.Header.Kind != TTCPDataHeader::KindData)
        return;
    if (FThinMode) {
        DoRecvDataEvent(frame);
        return;
    }
    {
        std::lock_guard lock(FInLock);
        FDataInBytes += QueuedCost(frame);
        FDataIn.push_back(std::move(frame));
    }
    FProcessEvent.SetEvent();
}

bool TTCPClient::GetNextDataIn(TInFrame &frame)
{
    bool room = false;
    {
        std::lock_guard lock(FInLock);
        if (FDataIn.empty())
            return false;
        frame = std::move(FDataIn.front());
        FDataIn.pop_front();
        FDataInBytes -= QueuedCost(frame);
        room = FDataInBytes < FRecvQueueBudget;
    }
    if (room)
        FInRoom.notify_all();
    return true;
}

void TTCPClient::DoRecvDataEvent(const TInFrame &frame)
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPClient.DoRecvDataEvent"}, [&] {
        if (!FOnRecvData)
            return;
        TTCPRecvData data;
        data.SeqNo = frame.Header.SeqNo;
        data.DataLen = frame.Header.DataLen;
        data.Data = frame.Body.isEmpty() ? nullptr : frame.Body.constData();
        data.Body = frame.Body;
        data.Compressed = frame.Header.Compressed;
        data.Reserved = frame.Header.Reserved;
        FOnRecvData(*this, data);
    });
}

void TTCPClient::DoDisconnectEvent()
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPClient.DoDisconnectEvent"}, [this] {
        if (FOnDisconnect)
            FOnDisconnect(*this);
    });
}

void TTCPClient::DoRecvFailedEvent(const QString &reason)
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPClient.DoRecvFailedEvent"}, [&] {
        if (FOnRecvFailed)
            FOnRecvFailed(*this, reason);
    });
}

void TTCPClient::SetSocketError()
{
    if (!FSocketError.exchange(true, std::memory_order_acq_rel))
        FManageEvent.SetEvent();
}
