// The road of one absurdly long message: a conversation of 200 stored lines
// receives one message of 16,000,000 characters from the peer. Each step is
// timed on the main thread and its memory taken, beside the same road with a
// message of 20 characters in its place:
//   received   from the received frame's bytes: the document decoded on a
//              worker thread, as the connection's process thread does, and
//              the push's handler on the main thread; timed whole (the
//              decoding's wall time counted as if the main thread waited
//              for it), the frame's own bytes resident before the step, as
//              the connection received them;
//   stored     from the handler's return to the receipt, which the history's
//              thread sends once the row is committed (the main thread's own
//              processor time; the wait beside it);
//   opened     the chat window's history page opened: the last page read and
//              shown;
//   paged      to the first page and back to the last (the slower turn);
//   shown      the message taken into the chat window's transcript;
//   damaged    the file closed, the long message's overflow made 64 MiB (as
//              a damaged or old file may hold), opened again and its last
//              page read and shown.
//   read       (part of opened) the history's read of that last page alone.
// Each road runs three times: the median of the times, the most of the
// memory.
// Goal: at most 100 ms of main-thread time a step, and at most 64 MiB more
// memory than the short road, both after the step (the process's own
// resident memory, the allocator's free memory given back) and at its peak
// (the whole resident size). Beside them, the main thread's processor time
// in the step, and the same road with a message of 100,000 characters, the
// longest kept whole: what is left of the long message's cost is that of
// the longest message a person may write.
// Offscreen by itself.
#include "../tests/Core/Managers/ChatTestHost.h"
#include "../tests/Core/Managers/ConversationSinksFake.h"
#include "../tests/Main/support/TestSession.h"
#include "AES.h"
#include "BenchClock.h"
#include "BenchMemory.h"
#include "BenchText.h"
#include "ChatHistoryPages.h"
#include "ClientSession.h"
#include "PageTurns.h"
#include "PeerChat.h"
#include "VTCore_ChatEvents.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_FrameBody.h"
#include "VTCore_MessageBound.h"
#include "VTCore_TCP.h"
#include "VTCore_USERDB.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Clock = PageTurns::Clock;

namespace
{

constexpr qsizetype LongChars = 16000000;
constexpr qsizetype ShortChars = 20;
constexpr int StoredLines = 200;
constexpr qint32 Peer = 10002;
constexpr double LimitMs = 100;
constexpr double LimitMiB = 64;
const QString Font = QStringLiteral("\"Tahoma\", 9, [], [000000]");
const QString LongId = QStringLiteral("0123456789abcdef0123456789abcdef");

// The process's peak resident size starts again from now.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double PeakMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/status"), "VmHWM:");
}

double ResidentMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/status"), "VmRSS:");
}

struct TStep {
    double Ms = 0;      // main-thread time
    double CpuMs = 0;   // the main thread's processor time in the step
    double WaitMs = 0;  // wall time, where the main thread waits for another
    double KeptMiB = 0; // own resident memory after the step, over the road's start
    double PeakMiB = 0; // resident peak during the step, over its start
    double HeapMiB = 0; // the allocator's live objects after the step, over the road's start
};

class TRoad
{
public:
    explicit TRoad(qsizetype chars) : FChars(chars)
    {
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        DB.InitWhenLoginSuccess(Dir.path() + u'/');
        for (int n = 0; n < StoredLines; ++n) {
            const bool mine = n % 2 == 0;
            DB.AddMessage(THistoryCopy::Live,
                          {.MSGID = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')),
                           .CONTENT = QStringLiteral(u"第%1条消息，好的").arg(n),
                           .FONT = Font,
                           .SENDER_USERID = mine ? Host.UserId : Peer,
                           .RECEIVER_USERID = mine ? Peer : Host.UserId,
                           .SENDTIME = 45000.0 + n / 1440.0});
        }
        DB.CommitPending();
        Host.Neighbours.History = &DB;
        Host.MakeManagers();
        Host.AddContactGroups();
        Host.AddContact(Peer, QStringLiteral(u"陈芳"));
        Sinks.Open.insert({TConversationKind::Chat, Peer});
        TChatHistoryLinks links;
        links.Page.Id = Peer;
        Page = std::make_unique<TChatHistoryPage>(Session, std::move(links), nullptr);
        Page->resize(420, 600);
        Page->show();
        Box.resize(420, 500);
        Box.show();
        Box.InitWebBrowser();
        QCoreApplication::processEvents();
    }

    void Run(std::map<std::string, TStep> &steps)
    {
        const QByteArray wire =
            TestPeer::TPeerChatRouter::MakeReceivedMessage({Peer, "chenfang", "陈芳"}, LongId, 0,
                                                           ConversationWords(FChars), 45001.0)
                .Document;
        Settle();
        FStart = OwnResidentMiB();
        FHeapStart = HeapInUseMiB();
        steps["received"] = Measure([&] {
            const auto start = Clock::now();
            std::unique_ptr<TBTDOC20> doc;
            std::thread([&] {
                doc = DecodeFrameBody(wire, FrameBodyPlain, TTCPClient::DefaultMaxDataLen);
            }).join();
            Events.OnServer_ReceivedMessageExecute(*doc);
            const double ms = PageTurns::MsSince(start);
            std::thread([&] { doc.reset(); }).join();
            return ms;
        });
        steps["stored"] = Measure([&] {
            const double cpu = BenchClock::ThreadMs();
            if (!ChatTest::WaitUntil([&] { return !Host.SentNamed("Chat.ReportMessage").empty(); }))
                std::abort();
            return BenchClock::ThreadMs() - cpu;
        });
        steps["read"] = Measure([&] {
            const auto start = Clock::now();
            std::vector<TDB_Message> rows;
            int pageCount = 0;
            DB.GetMessages(Host.UserId, Peer, 80, 0, rows, pageCount);
            return PageTurns::MsSince(start);
        });
        steps["opened"] = Measure([&] {
            const auto start = Clock::now();
            Page->OpenPage();
            PageTurns::Drawn(*Page->LocalBox());
            return PageTurns::MsSince(start);
        });
        steps["paged"] = Measure([&] {
            double slowest = 0;
            for (TVTLinkLabel *link :
                 {Page->LocalPager()->FirstLink(), Page->LocalPager()->LastLink()}) {
                const auto start = Clock::now();
                link->Click();
                PageTurns::Drawn(*Page->LocalBox());
                slowest = std::max(slowest, PageTurns::MsSince(start));
            }
            return slowest;
        });
        steps["shown"] = Measure([&] {
            const auto start = Clock::now();
            const auto &item = *Sinks.Deliveries.back().Item;
            Box.AddRecvMessage(QStringLiteral(u"陈芳"), Peer, QString(), QStringLiteral("10:00:00"),
                               item.MsgId, item.Content, item.FontString, false, item.ObjectsText,
                               false, false);
            PageTurns::Drawn(Box);
            Box.repaint();
            QCoreApplication::processEvents();
            return PageTurns::MsSince(start);
        });
        DB.CloseDatabase();
        Damage();
        // Opening the file is the login's cost, not the message's.
        DB.InitWhenLoginSuccess(Dir.path() + u'/');
        steps["damaged"] = Measure([&] {
            const auto start = Clock::now();
            Page->OpenPage();
            PageTurns::Drawn(*Page->LocalBox());
            return PageTurns::MsSince(start);
        });
        // The message as the window took it: whole within the bound, else
        // its start and the line counting the rest.
        const bool kept =
            Sinks.Deliveries.back().Item->Content == BoundMessage(ConversationWords(FChars));
        bool &every = KeptAsBound.try_emplace(FChars, true).first->second;
        every = every && kept;
    }

    // Per length of message: whether every run kept it as the bound says.
    static inline std::map<qsizetype, bool> KeptAsBound;

private:
    static void Settle()
    {
        QCoreApplication::processEvents();
        malloc_trim(0);
    }
    static double OwnResidentMiB() { return ResidentAnonMiB(); }

    // Runs step (which gives its main-thread time) with the memory taken.
    template <class Step> TStep Measure(Step &&step)
    {
        Settle();
        ResetPeak();
        const double before = ResidentMiB();
        const auto start = Clock::now();
        const double cpu = BenchClock::ThreadMs();
        TStep result;
        result.Ms = step();
        result.CpuMs = BenchClock::ThreadMs() - cpu;
        result.WaitMs = PageTurns::MsSince(start);
        result.PeakMiB = PeakMiB() - before;
        Settle();
        result.KeptMiB = OwnResidentMiB() - FStart;
        result.HeapMiB = HeapInUseMiB() - FHeapStart;
        return result;
    }

    // The long message's overflow, where it has one, made 64 MiB of cipher
    // digits; the short one's left as it is.
    void Damage()
    {
        if (FChars < MaxMessageChars)
            return;
        const QString name = QStringLiteral("bench-damage");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setDatabaseName(DB.DBFileName());
            if (!db.open())
                std::abort();
            QSqlQuery query(db);
            query.prepare(
                QStringLiteral("UPDATE HISTORYOVERFLOW SET CONTENT = ? WHERE MSGKEY = ?"));
            query.addBindValue(
                EncryptString(ConversationWords(LongChars), USERDBSettings.ContentKeyText)
                    .toLatin1());
            query.addBindValue(LongId);
            if (!query.exec() || query.numRowsAffected() != 1)
                std::abort();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    qsizetype FChars;
    double FStart = 0;
    double FHeapStart = 0;
    QTemporaryDir Dir;
    TUSERDBManager DB;
    ChatTest::TChatTestHost Host;
    TFakeConversationSinks Sinks;
    TChatEvents Events{{Host, Host.Neighbours, Host.Options, Host.State, &Sinks}};
    const QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Own = SessionTest::OwnUser(QStringLiteral(u"张明"), Host.UserId);
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.Engine = SessionTest::UsersEngine(Users);
        parts.CurrentUser = Own.get();
        parts.History = &DB;
        return parts;
    }()};
    std::unique_ptr<TChatHistoryPage> Page;
    TVTChatBox Box;
};

std::map<std::string, TStep> gShort, gWhole, gLong;

// Each road runs a few times: a step's times are the median of its runs, its
// memory the most of them.
constexpr int Runs = 3;

void Road(benchmark::State &state, qsizetype chars, std::map<std::string, TStep> &steps)
{
    std::vector<std::map<std::string, TStep>> runs;
    for (auto _ : state) {
        TRoad road(chars);
        road.Run(runs.emplace_back());
    }
    for (const auto &[name, first] : runs.front()) {
        const auto values = [&, name = name](double TStep::*field) {
            std::vector<double> all;
            for (auto &run : runs)
                all.push_back(run[name].*field);
            std::sort(all.begin(), all.end());
            return all;
        };
        const auto median = [&](double TStep::*field) { return values(field)[runs.size() / 2]; };
        const auto most = [&](double TStep::*field) { return values(field).back(); };
        steps[name] = {median(&TStep::Ms),    median(&TStep::CpuMs), median(&TStep::WaitMs),
                       most(&TStep::KeptMiB), most(&TStep::PeakMiB), most(&TStep::HeapMiB)};
    }
}
void BM_ShortMessageRoad(benchmark::State &state)
{
    Road(state, ShortChars, gShort);
}
void BM_WholeMessageRoad(benchmark::State &state)
{
    Road(state, MaxMessageChars, gWhole);
}
void BM_LongMessageRoad(benchmark::State &state)
{
    Road(state, LongChars, gLong);
}
BENCHMARK(BM_ShortMessageRoad)->Unit(benchmark::kMillisecond)->Iterations(Runs);
BENCHMARK(BM_WholeMessageRoad)->Unit(benchmark::kMillisecond)->Iterations(Runs);
BENCHMARK(BM_LongMessageRoad)->Unit(benchmark::kMillisecond)->Iterations(Runs);

void PrintSummary()
{
    std::printf("\none message of %lld characters (kept: its first %lld and a line), beside one "
                "of %lld (kept whole) and one of %lld; memory against the last\n",
                static_cast<long long>(LongChars), static_cast<long long>(MaxMessageChars),
                static_cast<long long>(MaxMessageChars), static_cast<long long>(ShortChars));
    std::printf("  %-9s %8s %8s %9s %9s %9s %10s %10s %10s\n", "step", "main ms", "cpu ms",
                "wait ms", "(100,000)", "(20)", "kept +MiB", "peak +MiB", "live +MiB");
    bool met = true;
    for (const char *name : {"received", "stored", "read", "opened", "paged", "shown", "damaged"}) {
        const TStep &l = gLong[name];
        const TStep &s = gShort[name];
        const double kept = l.KeptMiB - s.KeptMiB;
        const double peak = l.PeakMiB - s.PeakMiB;
        const bool ok = l.Ms <= LimitMs && kept <= LimitMiB && peak <= LimitMiB;
        met = met && ok;
        std::printf("  %-9s %8.1f %8.1f %9.1f %9.1f %9.1f %10.1f %10.1f %10.1f   goal %.0f ms, "
                    "%.0f MiB: %s\n",
                    name, l.Ms, l.CpuMs, l.WaitMs, gWhole[name].Ms, s.Ms, kept, peak,
                    l.HeapMiB - s.HeapMiB, LimitMs, LimitMiB, ok ? "met" : "MISSED");
    }
    for (const qsizetype chars : {ShortChars, MaxMessageChars, LongChars}) {
        met = met && TRoad::KeptAsBound[chars];
        std::printf("  the message of %lld characters as the window took it: %s\n",
                    static_cast<long long>(chars),
                    TRoad::KeptAsBound[chars] ? (chars > MaxMessageChars ? "cut at the bound, "
                                                                           "with its line"
                                                                         : "whole")
                                              : "WRONG");
    }
    std::printf("long message road: %s\n", met ? "every goal met" : "a goal MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FirebirdEmbedded::Shutdown();
    PrintSummary();
    return 0;
}
