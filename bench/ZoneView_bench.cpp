// The zone view widget at the size of a large organisation: 50,000
// department users under 200 departments, each a two-line row of 52 pixels
// with a face, a name and a signature, in a 280 x 640 view (offscreen),
// beside the same view with 100 rows and beside an empty skinned widget of
// the same size. Every frame is a real synchronous repaint through the
// widget's back buffer.
//
// FillAndFirstPaint: build the tree under the lock and one update, then the
// first paint. WheelFrame: one notch (ScrollDown 5) and its repaint.
// PageFrame: Page Down (100 pixels). ThumbFrame: one step of a held thumb
// and its repaint. ExpandFrame: collapse or expand one department and the
// repaint. EmptyWidgetFrame: the repaint of a skinned widget that draws
// nothing, the floor every frame stands on.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/ZoneView_bench
#include "BenchWidgets.h"
#include "VTUI_CustomControl.h"
#include "VTUI_ZoneView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace
{

constexpr int UsersPerDepartment = 250;
constexpr int RowHeight = 52;
const QSize ViewSize(280, 640);

enum : int { KindDepartment = 1, KindUser = 2 };

// What the contact list draws: a department line, or a user's face with
// the name above the signature.
struct TRowPainter {
    TRowPainter()
    {
        NameFont.setPixelSize(13);
        SignFont.setPixelSize(12);
    }

    void Draw(QPainter &g, TZone *zone, const QRect &r) const
    {
        if (zone->MouseOver)
            g.fillRect(r, QColor(0, 120, 215, 40));
        if (zone->Data.Kind == KindDepartment) {
            g.setFont(NameFont);
            g.setPen(Qt::black);
            g.drawText(r.adjusted(18, 0, 0, 0), Qt::AlignVCenter, zone->ZoneName());
            return;
        }
        g.drawImage(QPoint(r.left() + 8, r.top() + 6), Face);
        g.setFont(NameFont);
        g.setPen(Qt::black);
        g.drawText(QRect(r.left() + 56, r.top() + 6, r.width() - 60, 20), Qt::AlignLeft,
                   zone->ZoneName());
        g.setFont(SignFont);
        g.setPen(QColor(0x7F, 0x7F, 0x7F));
        g.drawText(QRect(r.left() + 56, r.top() + 27, r.width() - 60, 18), Qt::AlignLeft,
                   QStringLiteral(u"今天也要加油 — signature line"));
    }

    QImage Face = BenchWidgets::Face();
    QFont NameFont{QStringLiteral("Noto Sans CJK SC")};
    QFont SignFont{QStringLiteral("Noto Sans CJK SC")};
};

void Fill(TVTZoneView &view, int users)
{
    view.BeginUpdate();
    TZoneList *root = view.LockZoneList();
    const int departments = (users + UsersPerDepartment - 1) / UsersPerDepartment;
    for (int d = 0; d < departments; ++d) {
        TZone *department = root->Add();
        department->SetZoneName(QStringLiteral("Department %1").arg(d));
        department->Data = {KindDepartment, d};
        const int count = std::min(UsersPerDepartment, users - d * UsersPerDepartment);
        for (int u = 0; u < count; ++u) {
            TZone *user = department->Zones->Add();
            user->SetZoneName(QStringLiteral("User %1").arg(d * UsersPerDepartment + u));
            user->SetHeight(RowHeight);
            user->Data = {KindUser, d * UsersPerDepartment + u};
        }
        department->SetExpanded(true);
    }
    view.UnLockZoneList();
    view.EndUpdate(); // the first paint
}

struct TView {
    explicit TView(int users)
    {
        View.resize(ViewSize);
        View.Events.OnDrawZone = [this](TZoneSender, QPainter &g, TZone *z, const QRect &r) {
            Rows.Draw(g, z, r);
        };
        BenchWidgets::WaitExposed(View);
        Fill(View, users);
    }
    TRowPainter Rows;
    TVTZoneView View;
};

void BM_FillAndFirstPaint(benchmark::State &state)
{
    TView view(0); // shown once; each round fills it and paints
    for (auto _ : state) {
        Fill(view.View, int(state.range(0)));
        benchmark::DoNotOptimize(view.View.ActivePage()->DisplayList.data());
        state.PauseTiming(); // freeing the tree is not part of the fill
        view.View.LockZoneList()->Clear();
        view.View.UnLockZoneList();
        state.ResumeTiming();
    }
}

// Scrolls by step each frame, turning at the ends.
void ScrollFrames(benchmark::State &state, int step)
{
    TView view(int(state.range(0)));
    view.View.ScrollDown(view.View.ActivePage()->VertMax / 2);
    int direction = 1;
    for (auto _ : state) {
        const int before = view.View.ActivePage()->VertPos;
        direction > 0 ? view.View.ScrollDown(step) : view.View.ScrollUp(step);
        if (view.View.ActivePage()->VertPos == before) {
            direction = -direction;
            direction > 0 ? view.View.ScrollDown(step) : view.View.ScrollUp(step);
        }
    }
    state.counters["rows"] = double(view.View.ActivePage()->DisplayList.size());
}

void BM_WheelFrame(benchmark::State &state)
{
    ScrollFrames(state, ZoneWheelStep);
}

void BM_PageFrame(benchmark::State &state)
{
    ScrollFrames(state, 100);
}

void SendMouse(QWidget &w, QEvent::Type type, QPoint at)
{
    QMouseEvent event(
        type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void BM_ThumbFrame(benchmark::State &state)
{
    TView view(int(state.range(0)));
    TVTZonePage &page = *view.View.ActivePage();
    if (!page.VertBarVisible) {
        state.SkipWithError("no vertical bar");
        return;
    }
    const TRect thumb = page.VertThumbRect;
    const int x = (thumb.Left + thumb.Right) / 2;
    int y = (thumb.Top + thumb.Bottom) / 2;
    SendMouse(view.View, QEvent::MouseButtonPress, {x, y});
    int direction = 1;
    for (auto _ : state) {
        if (y >= ViewSize.height() - 40)
            direction = -1;
        else if (y <= 40)
            direction = 1;
        y += direction;
        SendMouse(view.View, QEvent::MouseMove, {x, y});
        view.View.OnScrollTimerEvent();
    }
    SendMouse(view.View, QEvent::MouseButtonRelease, {x, y});
}

void BM_ExpandFrame(benchmark::State &state)
{
    TView view(int(state.range(0)));
    TZoneList *root = view.View.LockZoneList();
    TZone *department = root->GetItems(root->GetCount() / 2);
    view.View.UnLockZoneList();
    view.View.ScrollDown(department->ZoneRect.Top);
    for (auto _ : state) {
        view.View.BeginUpdate();
        department->SetExpanded(!department->Expanded());
        view.View.EndUpdate();
    }
}

class TEmpty : public TVTCustomControl
{
};

void BM_EmptyWidgetFrame(benchmark::State &state)
{
    TEmpty empty;
    empty.resize(ViewSize);
    BenchWidgets::WaitExposed(empty);
    for (auto _ : state)
        empty.repaint();
}

} // namespace

BENCHMARK(BM_FillAndFirstPaint)->Arg(100)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandFrame)->Arg(100)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyWidgetFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
