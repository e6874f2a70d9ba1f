// An open group window taking 10,000 messages pushed at full speed through
// the conversation router, as the engine hands them over: each push timed
// until the message is in the transcript (median against 1 ms), the last
// thousand against the first (at most 1.5 times slower), and the process's
// proportional set size per thousand messages (at most 12 MiB). Offscreen,
// over the installation's pictures and skins.
#include "BenchInstallation.h"
#include "BenchMemory.h"
#include "ClientSession.h"
#include "ConversationRouter.h"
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
#include <vector>

namespace
{

constexpr int Messages = 10000;
constexpr int Slice = 1000;
constexpr double MedianLimitMs = 1.0;
constexpr double RiseLimit = 1.5;
constexpr double PerThousandLimitMiB = 12;
constexpr qint32 GroupId = 1;

struct TSummary {
    double Median = 0, FirstMedian = 0, LastMedian = 0, Worst = 0, PerThousandMiB = 0;
} gSummary;

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

std::shared_ptr<TMsgBoxConversationItem> Message(int n)
{
    auto item = std::make_shared<TMsgBoxItem_GroupChatMsg>();
    item->GroupId = GroupId;
    item->MsgId = QStringLiteral("push-%1").arg(n);
    item->SenderId = 20000 + n % 7;
    item->SenderNickName = QStringLiteral(u"成员%1").arg(n % 7);
    item->Content = n % 5 == 0
                        ? QStringLiteral(u"第一行\r\n第二行 http://intranet.example.cn/%1").arg(n)
                        : QStringLiteral(u"一条普通的群消息，编号 %1。").arg(n);
    item->FontString = QStringLiteral("\"Tahoma\", 9, [], [000000]");
    item->MsgLevel = n % 50 == 0 ? 1 : 0;
    item->SendTime = DateTime::Now();
    return item;
}

void Push10000(benchmark::State &state)
{
    for (auto _ : state) {
        TVelotalkClient client;
        client.CurrentUser().UserId = 10001;
        TClientSession session(&client);
        client.GroupManager()->PutRecord(GroupId, [](TGroup &group) {
            group.GroupName = QStringLiteral(u"研发中心");
            group.OwnerId = 10002;
        });
        TGroupChatWindows<TGroupSide> windows(session, DefaultGroupChatLinks(session));
        TfrmGroupChat *window = windows.Open(GroupId);
        if (!window) {
            state.SkipWithError("the window did not open");
            return;
        }
        QCoreApplication::processEvents();
        TVTChatBox &box = *window->ChatBox();
        const double before = PssMiB();
        std::vector<double> times;
        times.reserve(Messages);
        QElapsedTimer timer;
        for (int n = 0; n < Messages; ++n) {
            const auto item = Message(n);
            const int shown = box.ItemCount();
            timer.start();
            if (!session.Conversations().Deliver(TConversationKind::Group, GroupId, item) ||
                box.ItemCount() != shown + 1) {
                state.SkipWithError("a message was not shown");
                return;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The window's event loop runs between bursts.
            if (n % 100 == 0)
                QCoreApplication::processEvents();
        }
        window->repaint();
        QCoreApplication::processEvents();
        gSummary.PerThousandMiB = (PssMiB() - before) / (Messages / Slice);
        gSummary.Median = Median(times);
        gSummary.FirstMedian = Median({times.begin(), times.begin() + Slice});
        gSummary.LastMedian = Median({times.end() - Slice, times.end()});
        gSummary.Worst = *std::max_element(times.begin(), times.end());
        state.counters["median_ms"] = gSummary.Median;
        state.counters["pss_per_1000_mib"] = gSummary.PerThousandMiB;
        windows.CloseAll();
        QCoreApplication::processEvents();
    }
}

void PrintSummary()
{
    const TSummary &s = gSummary;
    const double rise = s.FirstMedian > 0 ? s.LastMedian / s.FirstMedian : 0;
    std::printf("\nsummary (%d messages pushed into an open group window)\n", Messages);
    std::printf("  push to shown: median %.3f ms  worst %.2f ms   limit median %.1f ms%s\n",
                s.Median, s.Worst, MedianLimitMs, s.Median > MedianLimitMs ? "  OVER" : "");
    std::printf("  last %d against first %d: median %.3f ms / %.3f ms = %.2fx   limit %.1fx%s\n",
                Slice, Slice, s.LastMedian, s.FirstMedian, rise, RiseLimit,
                rise > RiseLimit ? "  OVER" : "");
    std::printf("  PSS per %d messages: %.2f MiB   limit %.0f MiB%s\n", Slice, s.PerThousandMiB,
                PerThousandLimitMiB, s.PerThousandMiB > PerThousandLimitMiB ? "  OVER" : "");
}

} // namespace

BENCHMARK(Push10000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
