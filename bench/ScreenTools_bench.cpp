// The screen tools on a 3840 x 2160 screen: the capture tool shown, one
// frame of the first drag, one zoom step and the JPEG of the whole screen;
// and the remote-desktop viewer showing a 1920 x 1080 picture after a
// 300-px band of it changed. Goals: 150, 16, 30, 300 and 8 ms.
#include "BenchPictures.h"
#include "ClientSession.h"
#include "RemoteDesktopViewer.h"
#include "SnapScreenFrm.h"
#include "VTUI_RichEditClipboard.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

namespace
{

QImage Desktop(const QSize &size)
{
    return BusyPicture(size, 40, {97, 53}, {300, 200});
}

void Mouse(QWidget &widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

const QImage &Screen4K()
{
    static const QImage screen = Desktop({3840, 2160});
    return screen;
}

// Paints the widget as its window would, into a picture of its size (an
// offscreen window larger than the virtual screen is never exposed).
void Paint(QWidget &widget)
{
    static QImage target;
    if (target.size() != widget.size())
        target = QImage(widget.size(), QImage::Format_RGB32);
    widget.render(&target);
}

void BM_SnapScreenShown(benchmark::State &state)
{
    for (auto _ : state) {
        TfrmSnapScreen form(Screen4K());
        form.show();
        Paint(form);
        state.PauseTiming();
        form.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 150;
}

void BM_SnapScreenDragFrame(benchmark::State &state)
{
    TfrmSnapScreen form(Screen4K());
    form.show();
    Mouse(form, QEvent::MouseButtonPress, {100, 100});
    int step = 0;
    for (auto _ : state) {
        Mouse(form, QEvent::MouseMove, {1000 + step % 500, 800 + step % 300});
        Paint(form);
        ++step;
    }
    state.counters["goal_ms"] = 16;
}

void BM_SnapScreenZoomStep(benchmark::State &state)
{
    TfrmSnapScreen form(Screen4K());
    form.show();
    bool in = true;
    for (auto _ : state) {
        const QPoint at(10, 10);
        QWheelEvent wheel(at, form.mapToGlobal(at), QPoint(), QPoint(0, in ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&form, &wheel);
        Paint(form);
        in = !in;
    }
    state.counters["goal_ms"] = 30;
}

void BM_SnapScreenFullJpeg(benchmark::State &state)
{
    QTemporaryDir folder;
    SetPastedImageFolder(folder.path());
    TfrmSnapScreen form(Screen4K());
    form.show();
    Mouse(form, QEvent::MouseButtonPress, {0, 0});
    Mouse(form, QEvent::MouseMove, {3840, 2160});
    Mouse(form, QEvent::MouseButtonRelease, {3840, 2160});
    for (auto _ : state) {
        const QString name = form.CreateImageFile(QString());
        if (name.isEmpty())
            state.SkipWithError("no picture written");
        state.PauseTiming();
        QFile::remove(name);
        state.ResumeTiming();
    }
    SetPastedImageFolder(QString());
    state.counters["goal_ms"] = 300;
}

struct TBandScreen : IRemoteScreen {
    QImage Picture = Desktop({1920, 1080});
    const QImage *Screen() const override { return &Picture; }
    void Send(const TRemoteDesktopInputRecord &) override {}
};

void BM_ViewerRepaintAfterBand(benchmark::State &state)
{
    TClientSession session;
    auto remote = std::make_shared<TBandScreen>();
    TfrmRemoteDesktopViewer viewer(session, remote);
    viewer.resize(1920, 1080);
    viewer.show();
    int band = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The channel draws one band of the next picture.
        QPainter(&remote->Picture)
            .fillRect(QRect(0, (band * 300) % 1080, 1920, 300),
                      QColor::fromHsv((band * 29) % 360, 90, 200));
        ++band;
        state.ResumeTiming();
        QEvent repaint{QEvent::Type(WM_REMOTEDESKTOPREPAINT)};
        QApplication::sendEvent(&viewer, &repaint);
        Paint(*viewer.ImageWidget());
    }
    state.counters["goal_ms"] = 8;
}

BENCHMARK(BM_SnapScreenShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapScreenDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapScreenZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapScreenFullJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerRepaintAfterBand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
