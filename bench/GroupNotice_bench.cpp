// A group notice at the worst the sanitiser lets through: 64 KiB of markup
// nested as deep as allowed (two tables, then containers up to the depth
// bound, as many tables, cells and blocks as allowed, the markup cut at the
// sanitiser's length cap), shown in the notice's
// transcript box (the box of the member page, 180 x 60), timed from the add
// to the repainted box; a fresh box each time.
//
// Reported beside its limit: the median time.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/GroupNotice_bench
#include "VTUI_ChatBox.h"
#include "VTUI_ChatBoxHtml.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace
{

constexpr double LimitMs = 50;

QString Repeat(const QString &unit, qsizetype times)
{
    QString out;
    for (qsizetype i = 0; i < times; ++i)
        out += unit;
    return out;
}

constexpr qsizetype MarkupChars = 64 * 1024;

// One unit at the deepest nesting allowed, repeated to 64 KiB.
QString WorstNotice()
{
    const int containers = int(SanitiseMaxNesting) - 3 * SanitiseMaxTableNesting;
    const QString unit =
        Repeat(QStringLiteral("<table border=1><tr><td>"), SanitiseMaxTableNesting) +
        Repeat(QStringLiteral("<div style=\"color:#333333\">"), containers) +
        QStringLiteral(u"通知 notice ") + Repeat(QStringLiteral("</div>"), containers) +
        Repeat(QStringLiteral("</td></tr></table>"), SanitiseMaxTableNesting);
    return Repeat(unit, MarkupChars / unit.size() + 1).left(MarkupChars);
}

double gMedian = 0;

double Show(const QString &notice)
{
    TVTChatBox box;
    box.resize(180, 60);
    box.AutoScrollToEnd = false;
    box.show();
    box.InitWebBrowser();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    box.AddHtmlLine(QStringLiteral("<div style=\"font-size:9pt;color:#28a9ff\">") +
                    SanitiseHtml(notice) + QStringLiteral("</div>"));
    box.repaint();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

void DeepestNotice(benchmark::State &state)
{
    const QString notice = WorstNotice();
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = Show(notice);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    gMedian = times[times.size() / 2];
}

} // namespace

BENCHMARK(DeepestNotice)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nsummary (median, from the add to the repainted box)\n");
    std::printf("  %-52s %8.1f ms   limit %5.0f ms%s\n",
                "group notice, 64 KiB at the deepest nesting allowed", gMedian, LimitMs,
                gMedian > LimitMs ? "  OVER" : "");
    return 0;
}
