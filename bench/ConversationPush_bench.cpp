// An open group window and an open chat window, each taking 10,000 messages
// pushed at full speed through the conversation router, as the engine hands
// them over: each push timed
// until the message is in the transcript (median against 1 ms), the last
// thousand against the first (at most 1.5 times slower), and the process's
// proportional set size per thousand messages (at most 12 MiB). Offscreen,
// over the installation's pictures and skins.
#include "BenchInstallation.h"
#include "BenchMemory.h"
#include "BenchSession.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "ConversationRouter.h"
#include "EngineSession.h"
#include "GroupChatFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int Messages = 10000;
constexpr int Slice = 1000;
constexpr double MedianLimitMs = 1.0;
constexpr double RiseLimit = 1.5;
constexpr double PerThousandLimitMiB = 12;
constexpr qint32 GroupId = 1;
constexpr qint32 PeerId = 10002;

struct TSummary {
    const char *Window = "";
    double Median = 0, FirstMedian = 0, LastMedian = 0, Worst = 0, PerThousandMiB = 0;
};
TSummary gGroup{"group window"}, gChat{"chat window"};

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// What a group's and a peer's messages share: plain lines, every fifth of
// two lines with a link, every fiftieth important.
void Fill(TMsgBoxConversationItem &item, int n)
{
    item.MsgId = QStringLiteral("push-%1").arg(n);
    item.Content = n % 5 == 0
                       ? QStringLiteral(u"第一行\r\n第二行 http://intranet.example.cn/%1").arg(n)
                       : QStringLiteral(u"一条普通的消息，编号 %1。").arg(n);
    item.FontString = QStringLiteral("\"Tahoma\", 9, [], [000000]");
    item.MsgLevel = n % 50 == 0 ? 1 : 0;
    item.SendTime = DateTime::Now();
}

std::shared_ptr<TMsgBoxConversationItem> GroupMessage(int n)
{
    auto item = std::make_shared<TMsgBoxItem_GroupChatMsg>();
    Fill(*item, n);
    item->GroupId = GroupId;
    item->SenderId = 20000 + n % 7;
    item->SenderNickName = QStringLiteral(u"成员%1").arg(n % 7);
    return item;
}

std::shared_ptr<TMsgBoxConversationItem> PeerMessage(int n)
{
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    Fill(*item, n);
    item->SenderId = PeerId;
    item->SenderNickName = QStringLiteral(u"陈芳");
    return item;
}

// Pushes the messages into the open window one by one, each timed until its
// transcript holds it; false (with the error given) when one was not shown.
bool PushAll(benchmark::State &state, TClientSession &session, TConversationKind kind, qint32 id,
             TVTChatBox &box,
             const std::function<std::shared_ptr<TMsgBoxConversationItem>(int)> &make,
             TSummary &summary)
{
    QCoreApplication::processEvents();
    const double before = PssMiB();
    std::vector<double> times;
    times.reserve(Messages);
    QElapsedTimer timer;
    for (int n = 0; n < Messages; ++n) {
        const auto item = make(n);
        const int shown = box.ItemCount();
        timer.start();
        if (!session.Conversations().Deliver(kind, id, item) || box.ItemCount() != shown + 1) {
            state.SkipWithError("a message was not shown");
            return false;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The window's event loop runs between bursts.
        if (n % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    summary.PerThousandMiB = (PssMiB() - before) / (Messages / Slice);
    summary.Median = Median(times);
    summary.FirstMedian = Median({times.begin(), times.begin() + Slice});
    summary.LastMedian = Median({times.end() - Slice, times.end()});
    summary.Worst = *std::max_element(times.begin(), times.end());
    state.counters["median_ms"] = summary.Median;
    state.counters["pss_per_1000_mib"] = summary.PerThousandMiB;
    return true;
}

void PushIntoGroupWindow(benchmark::State &state)
{
    for (auto _ : state) {
        TVelotalkClient client;
        client.CurrentUser().UserId = 10001;
        TClientSession session(EngineSessionParts(client));
        client.GroupManager()->PutRecord(GroupId, [](TGroup &group) {
            group.GroupName = QStringLiteral(u"研发中心");
            group.OwnerId = 10002;
        });
        TGroupChatWindows<TGroupSide> windows(session, DefaultGroupChatLinks(session));
        TfrmGroupChat *window = windows.Open(GroupId);
        if (!window)
            return state.SkipWithError("the window did not open");
        if (!PushAll(state, session, TConversationKind::Group, GroupId, *window->ChatBox(),
                     GroupMessage, gGroup))
            return;
        windows.CloseAll();
        QCoreApplication::processEvents();
    }
}

void PushIntoChatWindow(benchmark::State &state)
{
    for (auto _ : state) {
        TVelotalkClient client;
        client.CurrentUser().UserId = 10001;
        auto peer = std::make_shared<TOtherUser>();
        peer->UserId = PeerId;
        peer->NickName = QStringLiteral(u"陈芳");
        peer->LoginStatus = 1;
        // The peer as the window finds it: through its session.
        const QHash<qint32, TOtherUserPtr> users{{PeerId, peer}};
        TClientSession session(BenchSession::EngineParts(client, users));
        TChatWindows windows(session, DefaultChatLinks(session));
        TfrmChat *window = windows.Open(PeerId);
        if (!window)
            return state.SkipWithError("the window did not open");
        if (!PushAll(state, session, TConversationKind::Chat, PeerId, *window->ChatBox(),
                     PeerMessage, gChat))
            return;
        windows.CloseAll();
        QCoreApplication::processEvents();
    }
}

void PrintSummary()
{
    std::printf("\nsummary (%d messages pushed into an open window)\n", Messages);
    for (const TSummary *s : {&gGroup, &gChat}) {
        const double rise = s->FirstMedian > 0 ? s->LastMedian / s->FirstMedian : 0;
        std::printf("  %s\n", s->Window);
        std::printf("    push to shown: median %.3f ms  worst %.2f ms   limit median %.1f ms%s\n",
                    s->Median, s->Worst, MedianLimitMs, s->Median > MedianLimitMs ? "  OVER" : "");
        std::printf("    last %d against first %d: median %.3f ms / %.3f ms = %.2fx   limit "
                    "%.1fx%s\n",
                    Slice, Slice, s->LastMedian, s->FirstMedian, rise, RiseLimit,
                    rise > RiseLimit ? "  OVER" : "");
        std::printf("    PSS per %d messages: %.2f MiB   limit %.0f MiB%s\n", Slice,
                    s->PerThousandMiB, PerThousandLimitMiB,
                    s->PerThousandMiB > PerThousandLimitMiB ? "  OVER" : "");
    }
}

} // namespace

BENCHMARK(PushIntoGroupWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PushIntoChatWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
