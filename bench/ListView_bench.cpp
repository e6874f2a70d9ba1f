// The list view bound to its model at the size of a large organisation:
// 50,000 user rows under 200 department headers, each a 52-pixel row with a
// face in its frame, a name and a signature drawn by the row painter, in a
// 280 x 640 view (offscreen), beside the same with 100 rows. Run in the same
// command as ZoneView_bench, whose figures these stand beside.
//
// ResetAndFirstPaint: the model takes the rows (index by key), the view
// makes its zones and paints the first frame. ChangeKeys: 1,000 rows renamed
// in the model, RowsChanged naming them, and a repaint of the whole view
// (the upper bound of the frame that repaints the rows on screen). ScrollFrame: one wheel notch and
// its repaint. Limits: 200 ms, 5 ms and 4 ms, beside each.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/ListView_bench
#include "BenchWidgets.h"
#include "VTUI_ListView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int UsersPerDepartment = 250;
constexpr int ChangedKeys = 1000;
const QSize ViewSize(280, 640);

enum : int { KindDepartment = 1, KindUser = 2 };

std::vector<TListRow> Rows(int users)
{
    static const QImage face = BenchWidgets::Face();
    std::vector<TListRow> rows;
    const int departments = (users + UsersPerDepartment - 1) / UsersPerDepartment;
    for (int d = 0; d < departments; ++d) {
        TListRow &department = rows.emplace_back();
        department.Key = {KindDepartment, d};
        department.Text = QStringLiteral("Department %1").arg(d);
        const int count = std::min(UsersPerDepartment, users - d * UsersPerDepartment);
        for (int u = 0; u < count; ++u) {
            TListRow &user = department.Children.emplace_back();
            const int id = d * UsersPerDepartment + u;
            user.Key = {KindUser, id};
            user.Text = QStringLiteral("User %1").arg(id);
            user.SubText = QStringLiteral(u"今天也要加油 — signature line");
            user.Face = face;
            user.Grey = id % 3 == 0;
            user.Height = 52;
        }
    }
    return rows;
}

struct TList {
    TList()
    {
        TRowLayout layout;
        layout.Frame = TRowLayout::LargeFrame;
        layout.FaceAt = {4, 4};
        layout.FaceSize = 40;
        layout.TextLeft = 56;
        layout.TextTop = 6;
        layout.SubTextTop = 27;
        layout.Elide = true;
        View.SetRowLayout(layout);
        View.resize(ViewSize);
        View.SetModel(&Model);
        BenchWidgets::WaitExposed(View);
    }
    TVTListModel Model;
    TVTListView View;
};

void Limit(benchmark::State &state, double ms)
{
    state.counters["limit_ms"] = ms;
}

void BM_ResetAndFirstPaint(benchmark::State &state)
{
    TList list;
    for (auto _ : state) {
        state.PauseTiming(); // the owner's rows are made before
        std::vector<TListRow> rows = Rows(int(state.range(0)));
        state.ResumeTiming();
        list.Model.Reset(std::move(rows)); // zones and the first paint
        benchmark::DoNotOptimize(list.View.ActivePage()->DisplayList.data());
        state.PauseTiming(); // freeing is not part of it
        list.Model.Reset({});
        state.ResumeTiming();
    }
    Limit(state, 200);
}

void BM_ChangeKeys(benchmark::State &state)
{
    TList list;
    const int users = int(state.range(0));
    list.Model.Reset(Rows(users));
    // Keys spread over the list, the first rows on screen among them.
    std::vector<TListKey> keys;
    for (int i = 0; i < std::min(ChangedKeys, users); ++i)
        keys.push_back({KindUser, qint64(i) * users / std::min(ChangedKeys, users)});
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const TListKey &key : keys)
            list.Model.Row(key)->Text = QStringLiteral("User %1 (%2)").arg(key.Id).arg(round);
        list.Model.RowsChanged(keys);
        // The frame: the platform delivers the update of the rows on screen
        // later; a repaint of the whole view is its upper bound.
        list.View.repaint();
    }
    state.counters["keys"] = double(keys.size());
    Limit(state, 5);
}

void BM_ScrollFrame(benchmark::State &state)
{
    TList list;
    list.Model.Reset(Rows(int(state.range(0))));
    TVTZonePage &page = *list.View.ActivePage();
    list.View.ScrollDown(page.VertMax / 2);
    int direction = 1;
    for (auto _ : state) {
        const int before = page.VertPos;
        direction > 0 ? list.View.ScrollDown(ZoneWheelStep) : list.View.ScrollUp(ZoneWheelStep);
        if (page.VertPos == before) {
            direction = -direction;
            direction > 0 ? list.View.ScrollDown(ZoneWheelStep) : list.View.ScrollUp(ZoneWheelStep);
        }
    }
    state.counters["rows"] = double(page.DisplayList.size());
    Limit(state, 4);
}

} // namespace

BENCHMARK(BM_ResetAndFirstPaint)->Arg(100)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeKeys)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
