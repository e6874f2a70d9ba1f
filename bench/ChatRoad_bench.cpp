// Text messages from one client to another through the loopback test peer,
// each client in a process of its own with its own installation root and
// history database: this process plays the peer and the sender, a second
// copy of it (started with --chat-road-receiver) the receiver.
//
// Throughput: 10,000 messages sent as fast as the sender's main thread can,
// timed from the first SendMessage until every message is received and
// stored on both sides and every receipt is back; reported as messages per
// second (beside its limit of 1,000), with the median time from SendMessage
// to the receiver's open window under that load. Paced: 1,000 messages at
// 100 a second, the median and 99th percentile of the same interval.
// Latency: messages sent one at a time, each after the previous one's
// receipt; the median of the same interval without load.
// Beside a disk writer: the throughput run while another thread of this
// process writes to the same disk and forces each block out (fdatasync).
// Every run also gives the processor time the receiver's main thread spent
// per message received (limit 0.3 ms).
//
// The first message of each side also sends "RecentItems.AddRecentItem";
// once the peer's answer has put the other user first among the recent
// items, the later ones send none.
#include "../tests/Core/Engine/ChatRoadClient.h"
#include "../tests/Core/Managers/ConversationSinksFake.h"
#include "VTCore_FirebirdEmbedded.h"

#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace ChatRoad;
using namespace std::chrono_literals;

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto Patience = 300s;

const TRoadUser Alice{10001, "alice", "Alice", "Alice A."};
const TRoadUser Bob{20002, "bob", "Bob", "Bob B."};

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

constexpr double LimitMessagesPerSecond = 1000;
constexpr double LimitBesideWriterPerSecond = 600;
constexpr double LimitMainThreadMsPerMessage = 0.3;

qint64 ThreadCpuNs()
{
    return qint64(BenchClock::ThreadSeconds() * 1e9);
}

// Another writer on the same disk: 256 KiB blocks, each forced out, until
// the object goes.
class TDiskWriter
{
public:
    explicit TDiskWriter(const QString &path)
        : FThread([this, file = path.toStdString()] {
              const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
              if (fd < 0)
                  return;
              const std::vector<char> block(256 * 1024, 'w');
              for (int i = 0; !FStop; ++i) {
                  if (i % 256 == 0)
                      ::lseek(fd, 0, SEEK_SET); // at most 64 MiB
                  if (::write(fd, block.data(), block.size()) < 0)
                      break;
                  ::fdatasync(fd);
              }
              ::close(fd);
          })
    {
    }
    ~TDiskWriter()
    {
        FStop = true;
        FThread.join();
    }
    TDiskWriter(const TDiskWriter &) = delete;
    TDiskWriter &operator=(const TDiskWriter &) = delete;

private:
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// The value below which share of values lie.
double Percentile(std::vector<qint64> values, double share)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + std::min(values.size() - 1, size_t(values.size() * share));
    std::nth_element(values.begin(), at, values.end());
    return double(*at);
}

// Logs client in as the program does: the history's engine readied first
// (the program does it once its first window has painted, while the user
// types), and the history open before the caller goes on. Otherwise every
// run would time a new installation's first start: the engine's loading and
// its empty database made anew, for which the first receipts wait.
bool LoginAsProgram(TChatRoadClient &client, int port, const QString &userName)
{
    client.Engine->PrepareHistory();
    return client.Login(port, userName, 60s) &&
           WaitUntil([&] { return client.UserDB->Connected(); }, 60s);
}

// ---- The receiver (a process of its own) -----------------------------------------

// Logs in as Bob, keeps a window with Alice open and counts the delivered
// messages; each content ends with its sending time (steady clock, shared by
// the processes of one machine). Prints "done <count> <median ns> <rows>
// <p99 ns> <main-thread ns per message>" once the expected number has
// arrived.
int RunReceiver()
{
    const int port = qEnvironmentVariableIntValue("VT_CHAT_ROAD_PORT");
    const int expected = qEnvironmentVariableIntValue("VT_CHAT_ROAD_MESSAGES");
    int result = 1;
    {
        // Outlives the engine that points at it.
        TFakeConversationSinks window;
        TChatRoadClient client;
        if (!LoginAsProgram(client, port, Bob.UserName)) {
            std::fprintf(stderr, "receiver: no login or no history\n");
            return 1;
        }
        std::printf("logged-in\n");
        std::fflush(stdout);
        std::vector<qint64> latencies;
        latencies.reserve(size_t(expected));
        window.Open.insert({TConversationKind::Chat, Alice.UserId});
        // Woken by the last message, not by a poll: the main thread's time
        // is the client's own.
        QEventLoop arrival;
        window.OnTake = [&](const TMsgBoxConversationItem &message) {
            latencies.push_back(NowNs() - message.Content.section(u' ', -1).toLongLong());
            if (int(latencies.size()) == expected)
                arrival.quit();
        };
        client.Engine->SetConversationSinks(&window);
        const qint64 cpuBefore = ThreadCpuNs();
        QTimer::singleShot(Patience, &arrival, &QEventLoop::quit);
        if (int(latencies.size()) < expected)
            arrival.exec();
        if (int(latencies.size()) >= expected) {
            const qint64 cpu = ThreadCpuNs() - cpuBefore;
            // Counted once every row is on disk: a read waits for the writes
            // before it, and the main thread held there would hold back the
            // receipts of the rows stored meanwhile.
            bool stored = false;
            client.UserDB->AfterCommit([&] { stored = true; });
            WaitUntil([&] { return stored; }, Patience);
            std::vector<TDB_Message> rows;
            int pages = 0;
            client.UserDB->GetMessages(client.UserId(), Alice.UserId, 1, 1, rows, pages);
            std::printf("done %zu %.0f %d %.0f %.0f\n", latencies.size(),
                        Percentile(latencies, 0.5), pages, Percentile(latencies, 0.99),
                        double(cpu) / double(std::max<size_t>(1, latencies.size())));
            std::fflush(stdout);
            result = 0;
        }
        // The last receipts leave before the connection closes.
        WaitUntil([] { return false; }, 200ms);
    }
    FirebirdEmbedded::Shutdown();
    return result;
}

// ---- The peer and the sender -------------------------------------------------------

struct TRoadRun {
    double Seconds = 0;
    double MedianLatencyMs = 0;
    double P99LatencyMs = 0;
    double MainThreadMsPerMessage = 0; // the receiver's
    bool Ok = false;
    QString Error;
};

enum class TPace { None, Rate, Receipt };

// Sends count messages from Alice to Bob: as fast as it can, at 100 a
// second, or each after the previous one's receipt.
TRoadRun RunRoad(int count, TPace pace, bool besideWriter = false)
{
    TRoadRun run;
    QTemporaryDir rootA, rootB;
    std::unique_ptr<TDiskWriter> writer;
    if (besideWriter)
        writer = std::make_unique<TDiskWriter>(rootB.filePath("other-writer"));
    TestPeer::TTestBlockServer block;
    TestPeer::TPeerChatObjects objects;
    TestPeer::TPeerChatRouter router;
    TestPeer::TTestPeerServer serverA, serverB;
    if (!block.Start() || !serverA.Start() || !serverB.Start()) {
        run.Error = "the test peer cannot listen";
        return run;
    }
    objects.Install(block);
    TestPeer::TPeerRosterService rosterA(RosterWith({Bob}), Alice.UserId);
    TestPeer::TPeerRosterService rosterB(RosterWith({Alice}), Bob.UserId);
    ServeUser(serverA, rosterA, router, Alice, block.Port());
    ServeUser(serverB, rosterB, router, Bob, block.Port());

    QProcess receiver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VT_APP_ROOT", rootB.path());
    env.insert("VT_CHAT_ROAD_PORT", QString::number(serverB.Port()));
    env.insert("VT_CHAT_ROAD_MESSAGES", QString::number(count));
    receiver.setProcessEnvironment(env);
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(QCoreApplication::applicationFilePath(), {"--chat-road-receiver"});
    QByteArray said;
    auto saidLine = [&](const QByteArray &prefix) {
        said += receiver.readAllStandardOutput();
        return said.contains(prefix);
    };
    if (!WaitUntil(
            [&] { return saidLine("logged-in\n") || receiver.state() == QProcess::NotRunning; },
            60s) ||
        !said.contains("logged-in\n")) {
        run.Error = "the receiver did not log in";
        return run;
    }

    qputenv("VT_APP_ROOT", rootA.path().toUtf8());
    {
        TChatRoadClient alice;
        if (!LoginAsProgram(alice, serverA.Port(), Alice.UserName)) {
            run.Error = "the sender did not log in or has no history";
            return run;
        }
        TChatManager &chat = alice.Chat();
        const QString font = alice.Engine->SystemConfig().ChatOptions.FontString;
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            chat.SendMessage(
                Bob.UserId, chat.GetNewMsgId(), 0, 0,
                QStringLiteral("message %1 of the road, sent at %2").arg(i).arg(NowNs()), font,
                QString(), DateTime::Now());
            if (pace == TPace::Receipt)
                WaitUntil([&] { return chat.StoredMessageCount() == 0; }, 10s);
            else if (pace == TPace::Rate)
                WaitUntil([&] { return Clock::now() >= start + (i + 1) * 10ms; }, 10s);
            else
                QCoreApplication::processEvents();
        }
        const bool arrived =
            WaitUntil([&] { return saidLine("done ") || receiver.state() == QProcess::NotRunning; },
                      Patience);
        const bool confirmed = WaitUntil([&] { return chat.StoredMessageCount() == 0; }, Patience);
        run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();

        std::vector<TDB_Message> rows;
        int sentRows = 0;
        alice.UserDB->GetMessages(alice.UserId(), Bob.UserId, 1, 1, rows, sentRows);
        const QList<QByteArray> done =
            said.mid(said.indexOf("done ")).trimmed().split(' '); // done n median rows p99 cpu
        if (!arrived || !confirmed || done.size() < 6) {
            run.Error = "the road did not complete";
        } else if (done[1].toInt() != count || done[3].toInt() != count || sentRows != count) {
            run.Error = QStringLiteral("received %1, stored %2 and %3 of %4")
                            .arg(QString::fromLatin1(done[1]), QString::fromLatin1(done[3]))
                            .arg(sentRows)
                            .arg(count);
        } else {
            run.MedianLatencyMs = done[2].toDouble() / 1e6;
            run.P99LatencyMs = done[4].toDouble() / 1e6;
            run.MainThreadMsPerMessage = done[5].toDouble() / 1e6;
            run.Ok = true;
        }
    }
    qunsetenv("VT_APP_ROOT");
    WaitUntil([&] { return receiver.state() == QProcess::NotRunning; }, 30s);
    return run;
}

void Report(benchmark::State &state, const TRoadRun &run, int count)
{
    if (!run.Ok) {
        state.SkipWithError(run.Error.toStdString().c_str());
        return;
    }
    state.SetIterationTime(run.Seconds);
    state.counters["messages_per_s"] = count / run.Seconds;
    state.counters["median_latency_ms"] = run.MedianLatencyMs;
    state.counters["p99_latency_ms"] = run.P99LatencyMs;
    state.counters["receiver_main_ms_per_msg"] = run.MainThreadMsPerMessage;
    state.counters["limit_main_ms_per_msg"] = LimitMainThreadMsPerMessage;
}

void ChatRoadThroughput(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
        Report(state, RunRoad(count, TPace::None), count);
    state.counters["limit_messages_per_s"] = LimitMessagesPerSecond;
}

void ChatRoadBesideDiskWriter(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
        Report(state, RunRoad(count, TPace::None, true), count);
    state.counters["limit_messages_per_s"] = LimitBesideWriterPerSecond;
}

void ChatRoadPaced(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
        Report(state, RunRoad(count, TPace::Rate), count);
}

void ChatRoadLatency(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
        Report(state, RunRoad(count, TPace::Receipt), count);
}

} // namespace

BENCHMARK(ChatRoadThroughput)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChatRoadBesideDiskWriter)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChatRoadPaced)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ChatRoadLatency)->Arg(300)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--chat-road-receiver") == 0)
        return RunReceiver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FirebirdEmbedded::Shutdown();
    return 0;
}
