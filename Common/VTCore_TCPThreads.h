#pragma once
// The worker threads of a TTCPClient: receive (both modes), process, send and
// manage (normal mode). Each holds its client and works on the client's
// queues, socket and wake events.

#include "VTCore_TCP.h"
#include "VTThread.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <thread>

// The body buffer of a frame grows as its bytes arrive, from this size on by
// doubling: a header alone never costs more, whatever length it claims.
inline constexpr qsizetype FirstBodyBlock = 64 * 1024;

// Reads a body of length bytes into body through readExact, which fills the
// whole span it is given or fails. False as soon as a read fails; body then
// holds no more than twice what arrived (at least FirstBodyBlock).
bool ReadGrowingBody(QByteArray &body, qsizetype length,
                     const std::function<bool(char *data, qsizetype size)> &readExact);

class TTCPThread : public TThread
{
public:
    TTCPThread(const TMaking &making, TTCPClient &client) : TThread(making), FClient(client) {}

    // True when called from this thread (a handler running on it).
    bool IsCurrentThread() const;

protected:
    void Execute() final;
    virtual void Work() = 0;

    TTCPClient &FClient;

private:
    std::atomic<std::thread::id> FThreadId{};
};

// Reads header and body of every frame and hands each to DeliverRecvData;
// waits before the next header while the incoming queue holds its budget.
class TTCPRecvThread final : public TTCPThread
{
public:
    using TTCPThread::TTCPThread;

protected:
    void Work() override;
};

// Delivers the incoming queue to OnRecvData, in order, one frame at a time.
class TTCPProcessThread final : public TTCPThread
{
public:
    using TTCPThread::TTCPThread;

protected:
    void Work() override;
};

// Drains the outgoing queue onto the socket.
class TTCPSendThread final : public TTCPThread
{
public:
    using TTCPThread::TTCPThread;

protected:
    void Work() override;
};

// One tick per ManageTick: raises OnDisconnect once after a break and sends
// a keep-alive every KeepAliveInterval ticks.
class TTCPManageThread final : public TTCPThread
{
public:
    using TTCPThread::TTCPThread;

protected:
    void Work() override;
};
