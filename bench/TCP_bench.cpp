// The framed connection over loopback beside plain blocking send/recv of the
// same bytes between two sockets: (a) 100,000 data frames with 200-byte
// bodies, (b) 1 GiB in 64 KiB frames, each one way in both directions
// (TTCPClient sending to a raw reader, a raw writer sending to TTCPClient);
// and the round trip of a small request answered by the test peer. A summary
// with the ratios to the raw sockets follows the benchmark table.
#include "TestPeerServer.h"
#include "VTCore_TCP.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using SocketTcp::TTcpSocket;

namespace
{

struct TLoad {
    const char *Name;
    int Frames;
    int Body;
    qint64 Bytes() const { return qint64(Frames) * (TTCPDataHeader::Size + Body); }
};
constexpr TLoad SmallFrames{"small", 100000, 200};
constexpr TLoad LargeFrames{"1GiB", 16384, 64 * 1024};
constexpr int RawReadBuffer = 64 * 1024;
// The sending client may run this far ahead of its reader, so that its
// queue does not hold the whole gigabyte.
constexpr qint64 SendWindow = 8 << 20;

std::map<std::string, double> gSeconds; // best time per benchmark, for the summary

void Record(const std::string &name, double seconds)
{
    auto [it, fresh] = gSeconds.emplace(name, seconds);
    if (!fresh)
        it->second = std::min(it->second, seconds);
}

QByteArray FrameBytes(const TLoad &load)
{
    TTCPDataHeader h;
    h.DataLen = uint32_t(load.Body);
    QByteArray frame = h.ToBytes();
    frame.append(QByteArray(load.Body, 'x'));
    return frame;
}

// A connected pair of loopback sockets: Near connects, Far is accepted.
struct TSocketPair {
    TTcpSocket Listener = TTcpSocket::Create();
    TTcpSocket Near = TTcpSocket::Create();
    TTcpSocket Far;
    TSocketPair()
    {
        Listener.Bind("127.0.0.1", 0);
        Listener.Listen();
        Near.Connect("127.0.0.1", Listener.LocalPort(), 5s);
        Far = Listener.Accept();
    }
};

// Reads until `total` bytes arrived, counting as it goes.
class TRawReader
{
public:
    TRawReader(TTcpSocket &socket, qint64 total)
        : FThread([this, &socket, total] {
              std::vector<char> buffer(RawReadBuffer);
              while (Received < total) {
                  const ssize_t n = socket.Recv(buffer.data(), buffer.size());
                  if (n <= 0)
                      break;
                  Received.fetch_add(n, std::memory_order_release);
              }
          })
    {
    }
    ~TRawReader() { FThread.join(); }
    std::atomic<qint64> Received{0};

private:
    std::thread FThread;
};

void RawWrite(TTcpSocket &socket, const QByteArray &frame, int count)
{
    for (int i = 0; i < count; ++i)
        socket.SendAll(frame.constData(), frame.size());
}

void Report(benchmark::State &state, const std::string &name, double seconds)
{
    state.SetIterationTime(seconds);
    Record(name, seconds);
}

void Finish(benchmark::State &state, const TLoad &load)
{
    state.SetBytesProcessed(state.iterations() * load.Bytes());
    state.counters["frames/s"] =
        benchmark::Counter(double(load.Frames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Raw(benchmark::State &state, TLoad load)
{
    const QByteArray frame = FrameBytes(load);
    for (auto _ : state) {
        TSocketPair pair;
        pair.Near.SetNoDelay(true);
        const auto start = Clock::now();
        {
            TRawReader reader(pair.Far, load.Bytes());
            RawWrite(pair.Near, frame, load.Frames);
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        Report(state, std::string("raw/") + load.Name, s);
    }
    Finish(state, load);
}

void BM_ClientSend(benchmark::State &state, TLoad load)
{
    const QByteArray body(load.Body, 'x');
    for (auto _ : state) {
        TTcpSocket listener = TTcpSocket::Create();
        listener.Bind("127.0.0.1", 0);
        listener.Listen();
        TTCPClient client;
        client.SetServerAddress("127.0.0.1");
        client.SetServerPort(listener.LocalPort());
        client.SetKeepAlive(false);
        if (!client.Connect(5000)) {
            state.SkipWithError("connect failed");
            return;
        }
        TTcpSocket far = listener.Accept();
        const auto start = Clock::now();
        {
            TRawReader reader(far, load.Bytes());
            const qint64 frameBytes = TTCPDataHeader::Size + load.Body;
            for (int i = 0; i < load.Frames; ++i) {
                while (qint64(i) * frameBytes - reader.Received.load(std::memory_order_acquire) >
                       SendWindow)
                    std::this_thread::yield();
                client.SendData(body.constData(), uint32_t(body.size()));
            }
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        client.Disconnect();
        Report(state, std::string("send/") + load.Name, s);
    }
    Finish(state, load);
}

void BM_ClientRecv(benchmark::State &state, TLoad load)
{
    const QByteArray frame = FrameBytes(load);
    for (auto _ : state) {
        TTcpSocket listener = TTcpSocket::Create();
        listener.Bind("127.0.0.1", 0);
        listener.Listen();
        std::mutex lock;
        std::condition_variable done;
        int delivered = 0;
        TTCPClient client;
        client.SetServerAddress("127.0.0.1");
        client.SetServerPort(listener.LocalPort());
        client.SetKeepAlive(false);
        client.SetOnRecvData([&](TTCPClient &, const TTCPRecvData &) {
            std::lock_guard guard(lock);
            if (++delivered == load.Frames)
                done.notify_all();
        });
        if (!client.Connect(5000)) {
            state.SkipWithError("connect failed");
            return;
        }
        TTcpSocket far = listener.Accept();
        far.SetNoDelay(true);
        const auto start = Clock::now();
        RawWrite(far, frame, load.Frames);
        {
            std::unique_lock guard(lock);
            done.wait(guard, [&] { return delivered == load.Frames; });
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        client.Disconnect();
        Report(state, std::string("recv/") + load.Name, s);
    }
    Finish(state, load);
}

std::vector<double> gRoundTrips; // microseconds

void BM_RoundTrip(benchmark::State &state)
{
    TestPeer::TTestPeerServer server;
    server.Script().Answer(QStringLiteral("Bench.Ping"),
                           {TestPeer::MakeAck(QStringLiteral("Bench.Ping[ACK]"))});
    server.Start();
    std::mutex lock;
    std::condition_variable arrived;
    int answers = 0;
    TTCPClient client;
    client.SetServerAddress("127.0.0.1");
    client.SetServerPort(server.Port());
    client.SetOnRecvData([&](TTCPClient &, const TTCPRecvData &) {
        std::lock_guard guard(lock);
        ++answers;
        arrived.notify_all();
    });
    if (!client.Connect(5000)) {
        state.SkipWithError("connect failed");
        return;
    }
    TBTDOC20 ping;
    ping.SetName(QStringLiteral("Bench.Ping"));
    ping.TopNode()->AddInt32(QStringLiteral("userid"), 10001);
    const QByteArray request = ping.SaveToBytes();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        client.SendData(request.constData(), uint32_t(request.size()));
        std::unique_lock guard(lock);
        const int expected = int(samples.size()) + 1;
        arrived.wait(guard, [&] { return answers >= expected; });
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1e6);
    }
    client.Disconnect();
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
        gRoundTrips = samples;
    }
}

void PrintSummary()
{
    std::printf("\nsummary (best of the runs; ratio = TTCPClient throughput / raw sockets)\n");
    for (const TLoad &load : {SmallFrames, LargeFrames}) {
        const double raw = gSeconds[std::string("raw/") + load.Name];
        for (const char *way : {"send", "recv"}) {
            const double s = gSeconds[std::string(way) + "/" + load.Name];
            if (s <= 0 || raw <= 0)
                continue;
            std::printf("%-5s %-4s %10.0f frames/s %9.1f MB/s   raw %10.0f frames/s %9.1f MB/s   "
                        "ratio %.2f\n",
                        load.Name, way, load.Frames / s, load.Bytes() / s / 1e6, load.Frames / raw,
                        load.Bytes() / raw / 1e6, raw / s);
        }
    }
    if (!gRoundTrips.empty())
        std::printf("round trip: median %.1f us over %zu requests\n",
                    gRoundTrips[gRoundTrips.size() / 2], gRoundTrips.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_Raw, small, SmallFrames)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClientSend, small, SmallFrames)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClientRecv, small, SmallFrames)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Raw, 1GiB, LargeFrames)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClientSend, 1GiB, LargeFrames)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClientRecv, 1GiB, LargeFrames)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
