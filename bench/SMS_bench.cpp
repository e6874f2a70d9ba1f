// The SMS-to-many window at scale: one SMS to 1,000 listed receivers and
// 100 typed numbers (the numbers' edit takes 240 characters, about 20
// numbers; the bench lifts that limit to time the reading of 100), from the
// send until every request is handed to the connection and stored; and the
// receiver list of 1,000 users under 1,000 presence pushes, each changing
// one receiver's status, until the list shows the last order. Both are the
// main thread's processor time (BenchClock). Goals (release preset):
// 200 ms and 100 ms.
#include "../tests/Core/Managers/RecordingSession.h"
#include "../tests/Main/support/TestSession.h"
#include "BTDOC20.h"
#include "BenchClock.h"
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "SMSGroupChatFrm.h"
#include "VTCore_Chat.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_Edits.h"
#include "VTUI_RichEdit.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{

constexpr qint32 Own = 1;
constexpr int Receivers = 1000;
constexpr int TypedNumbers = 100;
constexpr int Pushes = 1000;
constexpr double SendLimitMs = 200;
constexpr double PresenceLimitMs = 100;

double gSendMs = 0;
double gPresenceMs = 0;

// Takes every row at once, as the history's queue does.
class TCountingHistory : public IChatHistory
{
public:
    bool AddMessage(THistoryCopy, const TDB_Message &) override { return false; }
    bool AddGroupRoomMessage(quint8, THistoryCopy, const TDB_ChatMessage &) override
    {
        return false;
    }
    bool AddSMSMsg(THistoryCopy, const TDB_SMSMsg &) override { return ++Rows, true; }
    void AfterCommit(std::function<void()> then) override { then(); }
    size_t Rows = 0;
};

struct TSMSBench {
    TSMSBench()
    {
        QList<qint32> ids;
        for (int i = 0; i < Receivers; ++i) {
            auto user = std::make_shared<TOtherUser>();
            user->UserId = 20000 + (i * 7919) % 100003;
            user->NickName = QStringLiteral(u"同事%1").arg(i);
            user->Mobile = QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
            user->LoginStatus = quint8(i % 3 == 0 ? 1 : 0);
            Users[user->UserId] = user;
            ids.append(user->UserId);
        }
        TSMSLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
        Windows = std::make_unique<TSMSGroupChatWindows>(Session, links);
        Window = Windows->Open(Own);
        if (!Window)
            return;
        Window->AddPicked(ids, {});
        QStringList numbers;
        for (int i = 0; i < TypedNumbers; ++i)
            numbers.append(QStringLiteral("139000%1").arg(i, 5, 10, QLatin1Char('0')));
        Window->MobilesEdit()->setMaxLength(32767);
        Window->MobilesEdit()->SetText(numbers.join(QStringLiteral(u"，")));
        BenchWidgets::WaitExposed(*Window);
    }
    ~TSMSBench() { Windows.reset(); }

    TRecordingSession Host;
    TCountingHistory History;
    TChatNeighbours Neighbours{.History = &History};
    TChatManager Chat{Host, Neighbours};
    TServerInfo Info;
    QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"), Own);
    // The receivers, the own user, the chat manager and the server's
    // information as the window reads them: through its session.
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users, Me.get());
        parts.Chat = &Chat;
        parts.ServerInfo = &Info;
        return parts;
    }()};
    std::unique_ptr<TSMSGroupChatWindows> Windows;
    TfrmSMSGroupChat *Window = nullptr;
};

void BM_SMSToManyReceivers(benchmark::State &state)
{
    TSMSBench bench;
    if (!bench.Window)
        return state.SkipWithError("no window");
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Host.Sent.clear();
        bench.History.Rows = 0;
        bench.Window->InputBox()->setPlainText(
            QStringLiteral(u"周五下午三点全员大会，请准时参加。"));
        state.ResumeTiming();
        const double start = BenchClock::ThreadSeconds();
        bench.Window->SendInput();
        QCoreApplication::processEvents();
        const double spent = BenchClock::ThreadSeconds() - start;
        cpu += spent;
        state.SetIterationTime(spent);
        constexpr size_t all = Receivers + TypedNumbers;
        if (bench.Host.SentNamed(QStringLiteral("Chat.SendSMS")).size() != all ||
            bench.History.Rows != all)
            state.SkipWithError("not every SMS was sent and stored");
    }
    gSendMs = cpu / double(state.iterations()) * 1000;
    state.counters["sms"] = Receivers + TypedNumbers;
    state.counters["limit_ms"] = SendLimitMs;
}

void BM_ReceiverListPresencePushes(benchmark::State &state)
{
    TSMSBench bench;
    if (!bench.Window)
        return state.SkipWithError("no window");
    std::vector<TOtherUserPtr> users;
    for (const TOtherUserPtr &user : std::as_const(bench.Users))
        users.push_back(user);
    double cpu = 0;
    int round = 0;
    for (auto _ : state) {
        const double start = BenchClock::ThreadSeconds();
        for (int i = 0; i < Pushes; ++i) {
            TOtherUser &user = *users[size_t(i) % users.size()];
            user.LoginStatus = quint8((i + round) % 2);
            emit bench.Session.PresenceChanged({user.UserId});
        }
        QCoreApplication::processEvents();
        const double spent = BenchClock::ThreadSeconds() - start;
        cpu += spent;
        state.SetIterationTime(spent);
        ++round;
    }
    gPresenceMs = cpu / double(state.iterations()) * 1000;
    state.counters["pushes"] = Pushes;
    state.counters["limit_ms"] = PresenceLimitMs;
}

void PrintSummary()
{
    const auto line = [](const char *what, double ms, double limit) {
        std::printf("  %-62s %8.1f ms   limit %4.0f ms%s\n", what, ms, limit,
                    ms > limit ? "  OVER" : "");
    };
    std::printf("\nsummary (main thread processor time)\n");
    line("one SMS to 1,000 receivers and 100 typed numbers", gSendMs, SendLimitMs);
    line("receiver list of 1,000 under 1,000 presence pushes", gPresenceMs, PresenceLimitMs);
}

} // namespace

BENCHMARK(BM_SMSToManyReceivers)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiverListPresencePushes)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
