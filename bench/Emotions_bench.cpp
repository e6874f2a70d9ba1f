// The user's custom emotions at scale: 1,000 pictures in 20 groups. The
// emotion picker opened (both loads) with every page drawn, against 150 ms;
// the custom-emotion manager's load and first drawing, against 300 ms.
#include "ClientSession.h"
#include "CustomEmotions.h"
#include "EmotionMngFrm.h"
#include "SelEmotionFrm.h"
#include "VTUI_PageControl.h"
#include "VTUI_ZoneView.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

struct TFixture {
    QTemporaryDir Dir;
    TClientSession Session;

    TFixture()
    {
        const QString root = Dir.path() + QStringLiteral("/");
        Session.SetUserRoot(root);
        const QString folder = CustomEmotions::PictureFolder(root);
        QDir().mkpath(folder);
        TEmotionGroups groups;
        for (int g = 0; g < 20; ++g) {
            groups.push_back({QStringLiteral("group%1").arg(g), {}});
            for (int i = 0; i < 50; ++i) {
                QImage picture(64, 64, QImage::Format_ARGB32);
                picture.fill(QColor::fromHsv((g * 50 + i) % 360, 150, 220));
                const QString path = folder + QStringLiteral("g%1_%2.png").arg(g).arg(i);
                picture.save(path);
                groups.back().Images.push_back(CustomEmotions::MakeImage(path));
            }
        }
        CustomEmotions::Write(root, groups);
    }
};

TFixture &Fixture()
{
    static TFixture fixture;
    return fixture;
}

// The picker filled (both loads) and drawn: with everyPage every custom
// page in turn (the goal), else its built-in page only, which is what the
// user waits for: a custom page's pictures decode when it first shows.
void BM_Picker(benchmark::State &state, bool everyPage)
{
    TFixture &f = Fixture();
    for (auto _ : state) {
        TfrmSelEmotion picker(f.Session, nullptr);
        picker.tmrDelayLoadTimer();
        picker.tmrLoadCustomTimer();
        QImage canvas(picker.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        picker.render(&painter);
        for (int page = 0; everyPage && page < picker.CustomPageCount(); ++page) {
            picker.PageControl()->SetActivePage(picker.CustomPage(page));
            picker.CustomPageView(page)->render(&painter);
        }
        benchmark::DoNotOptimize(canvas.constBits());
        if (picker.CustomPageCount() != 20)
            state.SkipWithError("the pages did not load");
    }
    if (everyPage)
        state.counters["goal_ms"] = 150;
}
BENCHMARK_CAPTURE(BM_Picker, every_page_drawn, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picker, open, false)->Unit(benchmark::kMillisecond);

void BM_ManagerLoad(benchmark::State &state)
{
    TFixture &f = Fixture();
    for (auto _ : state) {
        TfrmEmotionMng manager(f.Session, nullptr);
        QImage canvas(manager.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        manager.render(&painter); // the first group's pictures decode as they show
        benchmark::DoNotOptimize(canvas.constBits());
        if (manager.Groups().size() != 20)
            state.SkipWithError("the groups did not load");
    }
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_ManagerLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
