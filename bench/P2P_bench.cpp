// Throughput of one reliable peer-to-peer channel between two clients on
// loopback: 64 MiB sent as 1,024 messages of 64 KiB, straight to the peer and
// relayed through the test server, beside a plain UDP echo that keeps 32
// datagrams of 1,024 bytes in flight. Each runs with the client's receive
// buffer of 32,767 bytes and with a larger one (the benchmark's argument).
//
// Reported per run: MB/s (MiB of payload per second), pieces resent (for the
// echo: datagrams given up after 50 ms without their echo), and
// datagrams the kernel dropped for want of receive-buffer room (the "drops"
// column of /proc/net/udp for every socket of the run). A summary with the
// ratio to the echo of the same buffer size follows the table.

#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "UdpSocket.h"
#include "VTCore_P2PBase.h"
#include "VTCore_P2PNoLossChannel.h"
#include "VTCore_P2PTraversal.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace P2PTest;
using namespace std::chrono_literals;

namespace
{

constexpr int MessageCount = 1024;
constexpr int MessageSize = 64 * 1024;
constexpr long long TotalBytes = 1LL * MessageCount * MessageSize;
constexpr int EchoWindow = 32;
constexpr int EchoSize = 1024;

// Kernel drop counts of the sockets bound to these (address, port) pairs.
long long KernelDrops(const std::vector<sockaddr_in> &sockets)
{
    QFile file(QStringLiteral("/proc/net/udp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    long long drops = 0;
    file.readLine(); // header
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().simplified().split(' ');
        if (f.size() < 13)
            continue;
        const QList<QByteArray> local = f[1].split(':');
        if (local.size() != 2)
            continue;
        // The address is printed as the 32-bit value in host order.
        const quint32 addr = quint32(local[0].toUInt(nullptr, 16));
        const int port = local[1].toInt(nullptr, 16);
        for (const sockaddr_in &s : sockets) {
            if (s.sin_addr.s_addr == addr && ntohs(s.sin_port) == port)
                drops += f.last().toLongLong();
        }
    }
    return drops;
}

// Sends 1,024 messages of 64 KiB once begun, feeding the next one whenever
// its send thread asks for more (within 5 ms of Begin).
class TFeedingChannel : public TP2PNoLossChannel
{
public:
    ~TFeedingChannel() override { Stop(); }
    void Begin() { FFeeding = true; }

protected:
    void OnNeedSendData(bool) override
    {
        if (!FFeeding || FSent >= MessageCount)
            return;
        QByteArray message(MessageSize, char(FSent));
        std::memcpy(message.data(), &FSent, sizeof(FSent));
        ++FSent;
        SendData(message);
    }

private:
    std::atomic<bool> FFeeding{false};
    int FSent = 0; // send thread only
};

// Counts delivered bytes and checks the messages come in order.
class TCountingChannel : public TP2PNoLossChannel
{
public:
    ~TCountingChannel() override { Stop(); }
    bool WaitAll(std::chrono::seconds timeout)
    {
        std::unique_lock lock(FLock);
        return FDone.wait_for(lock, timeout, [&] { return FCount == MessageCount; });
    }
    bool InOrder() const { return FInOrder; }

protected:
    void RecvData(const uint8_t *buffer, uint32_t length) override
    {
        int index = -1;
        if (length >= sizeof(index))
            std::memcpy(&index, buffer, sizeof(index));
        std::lock_guard guard(FLock);
        if (index != FCount || length != uint32_t(MessageSize))
            FInOrder = false;
        if (++FCount == MessageCount)
            FDone.notify_all();
    }

private:
    std::mutex FLock;
    std::condition_variable FDone;
    int FCount = 0;
    bool FInOrder = true;
};

struct TResult {
    double MBps = 0;
    long long Resends = 0;
    long long Drops = 0;
};
std::map<std::string, TResult> Results;

std::string Key(const char *kind, int64_t buffer)
{
    return std::string(kind) + "/" + std::to_string(buffer);
}

// resends: pieces sent again (for the echo: datagrams given up after 50 ms).
void Report(benchmark::State &state, const char *kind, double bytes, double seconds,
            long long resends, long long drops)
{
    const double mbps = bytes / (1024.0 * 1024.0) / seconds;
    state.SetIterationTime(seconds);
    state.counters["MB/s"] = mbps;
    state.counters["resends"] = double(resends);
    state.counters["drops"] = double(drops);
    Results[Key(kind, state.range(0))] = {mbps, resends, drops};
}

void ReliableChannel(benchmark::State &state, bool relayed)
{
    const int buffer = int(state.range(0));
    for (auto _ : state) {
        TestP2PServer server;
        if (!server.Start()) {
            state.SkipWithError("server");
            return;
        }
        server.SetRecording(false);
        TP2PClient a, b;
        a.Options.ReceiveBufferSize = buffer;
        b.Options.ReceiveBufferSize = buffer;
        if (relayed) {
            BehindNat(a, server);
            BehindNat(b, server);
        }
        if (!Register(a, "127.0.0.2", server) || !Register(b, "127.0.0.3", server)) {
            state.SkipWithError("registration");
            return;
        }
        TFeedingChannel sender;
        TCountingChannel receiver;
        sender.SetP2PClient(&a);
        receiver.SetP2PClient(&b);
        sender.SetRemoteChannelId(receiver.ChannelId());
        receiver.SetRemoteChannelId(sender.ChannelId());
        const TP2PAnswer answer = AnswerP2POffer(b, MakeP2POffer(a), {}, 300, 300);
        AcceptP2PAnswer(a, answer.IP, answer.Port, answer.Success);
        if (answer.Path != (relayed ? TP2PPath::Relay : TP2PPath::LAN)) {
            state.SkipWithError("unexpected path");
            return;
        }
        receiver.Start();
        sender.Start();
        const std::vector<sockaddr_in> sockets = {
            Addr("127.0.0.2", a.LocalPort()), Addr("127.0.0.3", b.LocalPort()), server.Address()};
        const long long dropsBefore = KernelDrops(sockets);

        const auto start = std::chrono::steady_clock::now();
        sender.Begin();
        const bool complete = receiver.WaitAll(300s);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!complete || !receiver.InOrder()) {
            state.SkipWithError("messages lost or out of order");
            return;
        }
        Report(state, relayed ? "relayed" : "direct", double(TotalBytes), seconds, sender.Resends(),
               KernelDrops(sockets) - dropsBefore);
    }
}

void Direct(benchmark::State &state)
{
    ReliableChannel(state, false);
}

void Relayed(benchmark::State &state)
{
    ReliableChannel(state, true);
}

// A plain UDP echo: 32 datagrams of 1,024 bytes in flight; a datagram whose
// echo does not come within 50 ms counts as dropped and frees its slot.
void UdpEcho(benchmark::State &state)
{
    const int buffer = int(state.range(0));
    for (auto _ : state) {
        TUdpSocket echo, client;
        if (echo.Create() || client.Create() || echo.SetReceiveBufferSize(buffer) ||
            client.SetReceiveBufferSize(buffer) || echo.Bind(Addr("127.0.0.3", 0)) ||
            client.Bind(Addr("127.0.0.2", 0))) {
            state.SkipWithError("sockets");
            return;
        }
        const sockaddr_in echoAddr = echo.LocalAddress();
        std::thread echoing([&] {
            char data[2048];
            for (;;) {
                sockaddr_in from{};
                int error = 0;
                const ssize_t n = echo.ReceiveFrom(data, sizeof(data), from, error);
                if (n < 0)
                    return;
                echo.SendTo(data, size_t(n), from);
            }
        });
        const std::vector<sockaddr_in> sockets = {client.LocalAddress(), echoAddr};
        const long long dropsBefore = KernelDrops(sockets);
        const long long total = TotalBytes / EchoSize;
        char data[EchoSize] = {};
        char in[2048];
        long long sent = 0, echoed = 0, lost = 0;
        int inFlight = 0;
        const auto start = std::chrono::steady_clock::now();
        while (echoed + lost < total) {
            while (inFlight < EchoWindow && sent < total) {
                client.SendTo(data, sizeof(data), echoAddr);
                ++sent;
                ++inFlight;
            }
            sockaddr_in from{};
            int error = 0;
            const ssize_t n = client.ReceiveFrom(in, sizeof(in), from, error, 50);
            if (n == EchoSize && inFlight > 0) {
                ++echoed;
                --inFlight;
            } else if (n == TUdpSocket::TimedOut) {
                lost += inFlight;
                inFlight = 0;
            } else if (n < 0) {
                break;
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        echo.Wake();
        echoing.join();
        Report(state, "echo", double(echoed * EchoSize), seconds, lost,
               KernelDrops(sockets) - dropsBefore);
    }
}

} // namespace

BENCHMARK(Direct)->Arg(32767)->Arg(262144)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(Relayed)->Arg(32767)->Arg(262144)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(UdpEcho)->Arg(32767)->Arg(262144)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nreceive buffer  path     MB/s     ratio to echo  resends  drops\n");
    for (const int64_t buffer : {32767, 262144}) {
        const auto echo = Results.find(Key("echo", buffer));
        for (const char *kind : {"direct", "relayed", "echo"}) {
            const auto r = Results.find(Key(kind, buffer));
            if (r == Results.end())
                continue;
            const double ratio = echo != Results.end() && echo->second.MBps > 0
                                     ? r->second.MBps / echo->second.MBps
                                     : 0;
            std::printf("%14lld  %-7s  %7.1f  %13.2f  %7lld  %5lld\n",
                        static_cast<long long>(buffer), kind, r->second.MBps, ratio,
                        r->second.Resends, r->second.Drops);
        }
    }
    return 0;
}
