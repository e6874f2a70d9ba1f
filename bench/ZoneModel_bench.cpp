// The zone model of a list view at the size of a large organisation: 50,000
// department users (two-line rows of 52 pixels) under 200 departments, all
// expanded, in a 280 x 600 zone area, beside the same with 100 rows.
//
// Fill: build the tree (names set through the setters, as the list views
// do) and stack it once. Restack: the stacking pass alone, after a mark.
// ScrollFrame: one wheel notch (5 pixels) then the display list picked for
// the new window (no restack: nothing was marked). HitTest: the zone under
// a point in the middle of the window. Expand: collapse or expand one
// department, then the rebuild a paint does.
#include "VTUI_ZoneGeometry.h"
#include "VTUI_ZonePage.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int UsersPerDepartment = 250;
const TRect Area{0, 0, 280, 600};

// A view that draws nothing.
struct TQuietHost : IZoneViewHost {
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Redraw() override {}
    TZoneEvents &ViewEvents() override { return Events; }
    TVTZonePage *ActivePage() const override { return Page; }
    bool ShadeTimerEnable() const override { return true; }
    void StartShadeTimer() override {}
    void OpenBlinkTimer() override {}
    void CloseBlinkTimer() override {}
    TZoneEvents Events;
    TVTZonePage *Page = nullptr;
};

void Fill(TVTZonePage &page, int users)
{
    const int departments = std::max(1, users / UsersPerDepartment);
    for (int d = 0; d < departments; ++d) {
        TZone *department = page.Zones->Add();
        department->SetZoneName(QStringLiteral("Department %1").arg(d));
        department->Data = {1, d};
        const int count = std::min(UsersPerDepartment, users - d * UsersPerDepartment);
        for (int u = 0; u < count; ++u) {
            TZone *user = department->Zones->Add();
            user->SetZoneName(QStringLiteral("User %1").arg(d * UsersPerDepartment + u));
            user->SetHeight(52);
            user->Data = {2, d * UsersPerDepartment + u};
        }
        department->SetExpanded(true);
    }
}

struct TModel {
    explicit TModel(int users) : Page(&Host)
    {
        Host.Page = &Page;
        Fill(Page, users);
        RebuildDisplay(Page, Area);
    }
    TQuietHost Host;
    TVTZonePage Page;
};

void BM_Fill(benchmark::State &state)
{
    for (auto _ : state) {
        TQuietHost host;
        TVTZonePage page(&host);
        host.Page = &page;
        Fill(page, int(state.range(0)));
        RebuildDisplay(page, Area);
        benchmark::DoNotOptimize(page.DisplayList.data());
        state.PauseTiming(); // freeing the tree is not part of the fill
        page.Zones->Clear();
        state.ResumeTiming();
    }
}

void BM_Restack(benchmark::State &state)
{
    TModel model(int(state.range(0)));
    for (auto _ : state) {
        model.Page.MarkRebuild();
        RebuildDisplay(model.Page, Area);
        benchmark::DoNotOptimize(model.Page.TotalHeight);
    }
}

void BM_ScrollFrame(benchmark::State &state)
{
    TModel model(int(state.range(0)));
    int direction = ZoneWheelStep;
    for (auto _ : state) {
        if (!ScrollVertBy(model.Page, direction)) {
            direction = -direction;
            ScrollVertBy(model.Page, direction);
        }
        RebuildDisplay(model.Page, Area);
        benchmark::DoNotOptimize(model.Page.DisplayList.data());
    }
    state.counters["rows"] = double(model.Page.DisplayList.size());
}

void BM_PageFrame(benchmark::State &state)
{
    TModel model(int(state.range(0)));
    model.Page.VertPos = model.Page.VertMax / 2;
    int direction = 100;
    for (auto _ : state) {
        if (!ScrollVertBy(model.Page, direction)) {
            direction = -direction;
            ScrollVertBy(model.Page, direction);
        }
        RebuildDisplay(model.Page, Area);
        benchmark::DoNotOptimize(model.Page.DisplayList.data());
    }
}

void BM_HitTest(benchmark::State &state)
{
    TModel model(int(state.range(0)));
    ScrollVertBy(model.Page, model.Page.VertMax / 2);
    RebuildDisplay(model.Page, Area);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.Page.GetZoneFromPoint(100, 300));
}

void BM_Expand(benchmark::State &state)
{
    TModel model(int(state.range(0)));
    TZone *department = model.Page.Zones->GetItems(model.Page.Zones->GetCount() / 2);
    for (auto _ : state) {
        department->SetExpanded(!department->Expanded());
        RebuildDisplay(model.Page, Area);
        benchmark::DoNotOptimize(model.Page.DisplayList.data());
    }
}

} // namespace

BENCHMARK(BM_Fill)->Arg(100)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restack)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTest)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expand)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
