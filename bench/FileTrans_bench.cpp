// Throughput of the peer-to-peer file channel between two clients on
// loopback, straight to the peer, and through the impairment proxy (2 %
// loss, 2 % duplicates, 20 ms +- 5 ms delay, so reordering too). The channel
// keeps at most 8 pieces of 999 bytes in flight and is clocked by their
// acknowledgements, so it cannot beat 8 x 999 bytes per round trip; each run
// measures that round trip (a ping-pong of 1,024-byte datagrams on the same
// path) and a plain UDP echo that keeps 8 datagrams of 1,024 bytes in flight,
// and reports the file's MB/s beside both (MB = 10^6 bytes).
//
// The direct file is 1 GiB (VT_FILETRANS_BENCH_MIB sets another size in
// MiB); the impaired one 1 MiB (VT_FILETRANS_BENCH_IMPAIRED_KIB in KiB),
// since its bound is about 0.2 MB/s. Run the release build.

#include "ImpairmentProxy.h"
#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "UdpSocket.h"
#include "VTCore_P2PFileClient.h"
#include "VTCore_P2PFileReceiver.h"
#include "VTCore_P2PFileSender.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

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
using Clock = std::chrono::steady_clock;

namespace
{

constexpr int EchoWindow = 8;
constexpr int EchoSize = 1024;

qint64 EnvSize(const char *name, qint64 fallback, qint64 unit)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return (ok && v > 0 ? v : fallback) * unit;
}

TImpairmentProxy::TImpairment Impaired()
{
    TImpairmentProxy::TImpairment bad;
    bad.Loss = 0.02;
    bad.Duplicate = 0.02;
    bad.Delay = 20ms;
    bad.Jitter = 5ms;
    return bad;
}

// Sends every datagram back to where it came from.
class TEchoServer
{
public:
    bool Start(const char *ip)
    {
        if (FSocket.Create() != 0 || FSocket.Bind(Addr(ip, 0)) != 0)
            return false;
        FThread = std::thread([this] {
            uint8_t buffer[2048];
            for (;;) {
                sockaddr_in from{};
                int error = 0;
                const ssize_t n = FSocket.ReceiveFrom(buffer, sizeof(buffer), from, error);
                if (n == TUdpSocket::Woken || (n < 0 && error != 0))
                    return;
                if (n > 0)
                    FSocket.SendTo(buffer, size_t(n), from);
            }
        });
        return true;
    }
    ~TEchoServer()
    {
        FSocket.Wake();
        if (FThread.joinable())
            FThread.join();
        FSocket.Close();
    }
    sockaddr_in Address() const { return FSocket.LocalAddress(); }

private:
    TUdpSocket FSocket;
    std::thread FThread;
};

struct TPathFigures {
    double RttSeconds = 0;
    double EchoMBps = 0;
};

// The round trip (median of a ping-pong) and the windowed echo's rate from
// client to `to`, whose answers come back to client.
TPathFigures MeasurePath(TUdpSocket &client, const sockaddr_in &to, int pings,
                         std::chrono::milliseconds echoSpan)
{
    TPathFigures figures;
    std::vector<double> rtts;
    uint8_t out[EchoSize] = {};
    uint8_t in[2048];
    for (int i = 0; i < pings; ++i) {
        const auto start = Clock::now();
        client.SendTo(out, sizeof(out), to);
        sockaddr_in from{};
        int error = 0;
        if (client.ReceiveFrom(in, sizeof(in), from, error, 200) > 0)
            rtts.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!rtts.empty()) {
        std::sort(rtts.begin(), rtts.end());
        figures.RttSeconds = rtts[rtts.size() / 2];
    }
    // Window of 8: one new datagram per echo; a loss costs a 50 ms wait.
    long long echoed = 0;
    const auto start = Clock::now();
    for (int i = 0; i < EchoWindow; ++i)
        client.SendTo(out, sizeof(out), to);
    while (Clock::now() - start < echoSpan) {
        sockaddr_in from{};
        int error = 0;
        const ssize_t n = client.ReceiveFrom(in, sizeof(in), from, error, 50);
        if (n > 0)
            ++echoed;
        client.SendTo(out, sizeof(out), to);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.EchoMBps = double(echoed) * EchoSize / seconds / 1e6;
    // Let the last echoes land before the socket goes.
    sockaddr_in from{};
    int error = 0;
    while (client.ReceiveFrom(in, sizeof(in), from, error, 100) > 0) {
    }
    return figures;
}

bool WritePattern(const QString &name, qint64 size)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk(8 << 20, '\0');
    for (qint64 at = 0; at < size; at += chunk.size()) {
        for (int i = 0; i < chunk.size(); i += 4096)
            chunk[i] = char((at + i) >> 12);
        const qint64 n = std::min<qint64>(chunk.size(), size - at);
        if (f.write(chunk.constData(), n) != n)
            return false;
    }
    return true;
}

bool SameFiles(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(8 << 20) != fb.read(8 << 20))
            return false;
    return true;
}

struct TResult {
    qint64 Bytes = 0;
    double MBps = 0;
    double RttMicroseconds = 0;
    double BoundMBps = 0;
    double EchoMBps = 0;
    long long Resends = 0;
    bool Identical = false;
};
std::map<std::string, TResult> Results;

void FileTransfer(benchmark::State &state, bool impaired)
{
    const qint64 size = impaired ? EnvSize("VT_FILETRANS_BENCH_IMPAIRED_KIB", 1024, 1024)
                                 : EnvSize("VT_FILETRANS_BENCH_MIB", 1024, 1024 * 1024);
    for (auto _ : state) {
        TResult r;
        r.Bytes = size;
        QTemporaryDir dir;
        TestP2PServer server;
        TP2PFileClient a, b;
        TP2PFileSender sender;
        TP2PFileReceiver receiver;
        TImpairmentProxy proxy;
        const QString source = dir.filePath("source.bin");
        const QString target = dir.filePath("target.bin");
        if (!dir.isValid() || !server.Start() || !WritePattern(source, size)) {
            state.SkipWithError("set-up failed");
            return;
        }
        server.SetRecording(false);

        // The path's own figures first, on the same addresses.
        {
            TEchoServer echo;
            TUdpSocket client;
            if (!echo.Start("127.0.0.3") || client.Create() != 0 ||
                client.Bind(Addr("127.0.0.2", 0)) != 0) {
                state.SkipWithError("echo set-up failed");
                return;
            }
            sockaddr_in to = echo.Address();
            if (impaired) {
                proxy.Start("127.0.0.4", "127.0.0.5", Impaired());
                proxy.SetClients(client.LocalAddress(), echo.Address());
                to = Addr("127.0.0.4", proxy.PortA());
            }
            const TPathFigures path = MeasurePath(client, to, impaired ? 50 : 2000, 2s);
            r.RttMicroseconds = path.RttSeconds * 1e6;
            r.BoundMBps = path.RttSeconds > 0 ? 8.0 * 999 / path.RttSeconds / 1e6 : 0;
            r.EchoMBps = path.EchoMBps;
            proxy.Stop();
        }

        if (!Register(a, "127.0.0.2", server) || !Register(b, "127.0.0.3", server)) {
            state.SkipWithError("registration failed");
            return;
        }
        if (impaired) {
            proxy.Start("127.0.0.4", "127.0.0.5", Impaired());
            proxy.SetClients(Addr("127.0.0.2", a.LocalPort()), Addr("127.0.0.3", b.LocalPort()));
            a.SetRemoteIP("127.0.0.4");
            a.SetRemotePort(proxy.PortA());
            b.SetRemoteIP("127.0.0.5");
            b.SetRemotePort(proxy.PortB());
        } else {
            a.SetRemoteIP("127.0.0.3");
            a.SetRemotePort(b.LocalPort());
            b.SetRemoteIP("127.0.0.2");
            b.SetRemotePort(a.LocalPort());
        }
        a.SetP2PState(true);
        b.SetP2PState(true);
        sender.SetP2PClient(&a);
        receiver.SetP2PClient(&b);
        sender.SetRemoteChannelId(receiver.ChannelId());
        receiver.SetRemoteChannelId(sender.ChannelId());
        std::mutex lock;
        std::condition_variable done;
        bool complete = false;
        receiver.OnComplete = [&](TP2PFileReceiver *) {
            std::lock_guard guard(lock);
            complete = true;
            done.notify_all();
        };
        if (!sender.AssignFile(source) || !receiver.AssignFile(target, size)) {
            state.SkipWithError("assign failed");
            return;
        }
        const auto start = Clock::now();
        receiver.Start();
        sender.Start();
        {
            std::unique_lock guard(lock);
            done.wait_for(guard, 4h, [&] { return complete; });
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        r.Resends = sender.Resends();
        sender.Stop();
        receiver.Stop();
        proxy.Stop();
        r.MBps = double(size) / seconds / 1e6;
        r.Identical = complete && SameFiles(source, target);
        state.SetIterationTime(seconds);
        state.counters["MB/s"] = r.MBps;
        state.counters["bound_MB/s"] = r.BoundMBps;
        state.counters["echo8_MB/s"] = r.EchoMBps;
        state.counters["rtt_us"] = r.RttMicroseconds;
        Results[impaired ? "impaired" : "direct"] = r;
    }
}

void BM_FileDirect(benchmark::State &state)
{
    FileTransfer(state, false);
}
void BM_FileImpaired(benchmark::State &state)
{
    FileTransfer(state, true);
}
BENCHMARK(BM_FileDirect)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FileImpaired)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\npath      bytes        MB/s    rtt(us)  bound MB/s  of bound  echo8 MB/s  of echo  "
        "resends  identical\n");
    for (const auto &[path, r] : Results)
        std::printf("%-8s  %11lld  %7.2f  %8.1f  %10.2f  %8.2f  %10.2f  %7.2f  %7lld  %s\n",
                    path.c_str(), static_cast<long long>(r.Bytes), r.MBps, r.RttMicroseconds,
                    r.BoundMBps, r.BoundMBps > 0 ? r.MBps / r.BoundMBps : 0, r.EchoMBps,
                    r.EchoMBps > 0 ? r.MBps / r.EchoMBps : 0, r.Resends,
                    r.Identical ? "yes" : "NO");
    return 0;
}
