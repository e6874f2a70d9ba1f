// The group window: opening it on a group of 2,000 members until it is
// shown, and ten windows open at once, against their limits (300 ms to
// shown, 20 MiB of PSS per window). Offscreen, over the installation's
// pictures and skins.
#include "BenchInstallation.h"
#include "BenchMemory.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GroupChatFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_SkinManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int Members = 2000;
constexpr int Windows = 10;
constexpr double ShownLimitMs = 300;
constexpr double PerWindowLimitMiB = 20;

void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void FillGroup(TGroupManager &groups, qint32 id, int members)
{
    groups.PutRecord(id, [&](TGroup &group) {
        group.GroupName = QStringLiteral(u"研发中心%1").arg(id);
        group.Introduction = QStringLiteral(u"代码评审每周三下午");
        group.OwnerId = 10001;
    });
    for (int m = 0; m < members; ++m)
        groups.PutMember(id, 10001 + m, [&](TGroupMember &member) {
            member.NickName = QStringLiteral(u"成员%1").arg(m);
            member.LoginStatus = m % 3 == 0 ? 1 : 0;
            member.Sex = quint8(1 + m % 2);
        });
}

struct TSummary {
    double ShownMs = 0;
    double WorstShownMs = 0;
    double PerWindowMiB = 0;
} gSummary;

struct TFixture {
    TVelotalkClient Client;
    TClientSession Session{EngineSessionParts(Client)};
    TGroupChatWindows<TGroupSide> Windows{Session, DefaultGroupChatLinks(Session)};
};

void OpenOn2000Members(benchmark::State &state)
{
    TFixture fixture;
    FillGroup(*fixture.Client.GroupManager(), 1, Members);
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TfrmGroupChat *window = fixture.Windows.Open(1);
        QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!window || !window->isVisible())
            state.SkipWithError("the window did not show");
        times.push_back(ms);
        fixture.Windows.CloseAll();
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    gSummary.ShownMs = times[times.size() / 2];
    gSummary.WorstShownMs = times.back();
    state.counters["shown_ms"] = gSummary.ShownMs;
}

void TenWindows(benchmark::State &state)
{
    for (auto _ : state) {
        TFixture fixture;
        for (int id = 1; id <= Windows + 1; ++id)
            FillGroup(*fixture.Client.GroupManager(), id, 200);
        // One window first, so that what every window shares is counted once.
        fixture.Windows.Open(Windows + 1);
        Pump(200);
        const double before = PssMiB();
        for (int id = 1; id <= Windows; ++id)
            fixture.Windows.Open(id);
        Pump(500);
        gSummary.PerWindowMiB = (PssMiB() - before) / Windows;
        state.counters["pss_per_window_mib"] = gSummary.PerWindowMiB;
        fixture.Windows.CloseAll();
    }
}

void PrintSummary()
{
    const TSummary &s = gSummary;
    std::printf("\nsummary\n");
    std::printf("  open on %d members until shown: median %.1f ms  worst %.1f ms   limit %.0f "
                "ms%s\n",
                Members, s.ShownMs, s.WorstShownMs, ShownLimitMs,
                s.ShownMs > ShownLimitMs ? "  OVER" : "");
    std::printf("  PSS per window, %d open: %.2f MiB   limit %.0f MiB%s\n", Windows, s.PerWindowMiB,
                PerWindowLimitMiB, s.PerWindowMiB > PerWindowLimitMiB ? "  OVER" : "");
}

} // namespace

BENCHMARK(OpenOn2000Members)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TenWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
