// The conversation transcript at the size of a long day: 2,000 realistic
// messages (text with links and animated emotions, pictures on disk and
// waiting, files, transfer notices, notice lines, resend links, bubbles,
// several lines) appended one by one to a shown 420 x 500 box, as the
// windows do, each append timed on its own.
//
// Then 10,000 of them in one box: the appends, every wheel notch from the
// top to the end with its repaint, and the memory. The wheel goes through
// the transcript three times and each notch counts its fastest pass: its
// own work is in every pass, while a busy machine's pause (the processor
// given to another program) rarely hits the same notch thrice. The first
// pass's worst, pauses and all, is printed beside it.
//
// Reported beside their limits: median and worst append over the first and
// the last 200 (the cost must not rise with the transcript), the process's
// proportional set size with the 2,000 messages, what each further box of
// 50 messages adds (a window holds three), and the processor time the idle
// box takes while its emotions animate.
//
// The long transcript's memory limit holds the process's own memory
// (Pss_Anon: the heap and what the libraries allocate). The proportional set
// size beside it adds a share of every mapped library and font page, which
// is larger the fewer other programs map them (on a quiet machine the Qt
// libraries and the CJK font alone weigh more than the limit); it is
// printed with the most those pages can weigh, not judged.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/ChatBox_bench
#include "BenchMemory.h"
#include "GifWriter.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Resource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

namespace
{

constexpr int Messages = 2000;
constexpr int Window = 200;
constexpr int ExtraBoxes = 4;
constexpr int ExtraMessages = 50;
constexpr double MedianLimitMs = 0.6;
constexpr double PssLimitMiB = 60;
constexpr double ExtraBoxLimitMiB = 6;

const QString Font = QStringLiteral("\"微软雅黑\", 10, [], [333333]");

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The files the messages name, made once.
struct TFixture {
    TFixture()
    {
        Folder = Dir.filePath(QStringLiteral("objects"));
        QDir().mkpath(Folder);
        QImage photo(1024, 768, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        photo.save(QDir(Folder).filePath(Photo()), "JPG");
        QImage shot(300, 200, QImage::Format_RGB32);
        shot.fill(QColor(200, 120, 40));
        shot.save(QDir(Folder).filePath(Shot()), "PNG");
        QFile doc(QDir(Folder).filePath(Doc()));
        doc.open(QIODevice::WriteOnly);
        doc.write("report");
        Waiting = WriteGif(QStringLiteral("wait.gif"), 16);
        for (const char *name : {"smile", "wink", "laugh", "cry"}) {
            TEmotionItem item;
            item.Code = QStringLiteral("[EM]%1[/EM]").arg(QLatin1String(name));
            item.FileName = WriteGif(QStringLiteral("%1.gif").arg(QLatin1String(name)), 24);
            ResourceManager().Emotions.push_back(item);
        }
    }
    QString WriteGif(const QString &name, int size)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(MakeGif(size, size, {{1, 10}, {2, 10}, {3, 10}}));
        return path;
    }
    static QString Md5(int n) { return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')); }
    static QString Photo() { return QStringLiteral("photo-%1.jpg").arg(Md5(1)); }
    static QString Shot() { return QStringLiteral("shot-%1.png").arg(Md5(2)); }
    static QString Doc() { return QStringLiteral("report-%1.doc").arg(Md5(3)); }

    // Message n of the day, as the windows add it.
    void Add(TVTChatBox &box, int n) const
    {
        const QString id = QString::number(100000 + n);
        const QString time = QStringLiteral("10:%1:%2")
                                 .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(n % 60, 2, 10, QLatin1Char('0'));
        const auto element = [](const char *tag, const QString &name) {
            return QStringLiteral("[%1]%2[/%1]").arg(QLatin1String(tag), name);
        };
        switch (n % 10) {
        case 0: {
            const QString e = element("Msg_Image", Photo());
            box.AddRecvMessage(QStringLiteral("张三"), 0, QString(), time, id,
                               QStringLiteral("看这张 ") + e, Font, false,
                               e + u'|' + QDir(Folder).filePath(Photo()), false, false);
            break;
        }
        case 1: {
            const QString name = QStringLiteral("wait%1-%2.png").arg(n).arg(Md5(n));
            const QString e = element("Msg_Image", name);
            box.AddRecvMessage(QStringLiteral("张三"), 0, QString(), time, id, e, Font, false,
                               e + u'|' + QDir(Folder).filePath(name), false, false);
            break;
        }
        case 2: {
            const QString e = element("Msg_File", Doc());
            box.AddSendMessage(QStringLiteral("我"), 0, QString(), time, id,
                               QStringLiteral("报告 ") + e, Font, false,
                               e + u'|' + QDir(Folder).filePath(Doc()), false, false);
            break;
        }
        case 3:
            box.AddHtmlLine(
                QStringLiteral("<div style=\"float:left;color:#808080\">%1 对方已接收文件。</div>"
                               "<div style=\"clear:both\"></div>")
                    .arg(time));
            break;
        case 4:
            box.AddSendMessage(QStringLiteral("我"), 0, QString(), time, id,
                               QStringLiteral("好的[EM]smile[/EM]，稍后给你"), Font, false,
                               QString(), true, false);
            break;
        case 5:
            box.AddRecvMessage(
                QStringLiteral("李四"), 1000 + n, QString(), time, id,
                QStringLiteral(
                    "重要通知：请查看 http://intranet.example.cn/notice?id=%1 [EM]wink[/EM]")
                    .arg(n),
                Font, false, QString(), false, true);
            break;
        case 6: {
            const QString e =
                element("Msg_FileTrans", QStringLiteral("FileTransNotify_Receiver_%1.txt").arg(n));
            box.AddRecvMessage(QStringLiteral("张三"), 0, QString(), time, id,
                               QStringLiteral("文件接收完成 ") + e +
                                   QStringLiteral("%1,False,20,10,20,1,99,a.txt").arg(n),
                               Font, false,
                               e + u'|' + QDir(Folder).filePath(QStringLiteral("none.txt")), false,
                               false);
            break;
        }
        case 7: {
            const QString e = element("Msg_Image", Shot());
            box.AddSendMessage(QStringLiteral("我"), 0, QString(), time, id,
                               e + QStringLiteral(" [EM]laugh[/EM]"), Font, false,
                               e + u'|' + QDir(Folder).filePath(Shot()), false, false);
            break;
        }
        case 8:
            box.AddRecvMessage(
                QStringLiteral("王五"), 0, QString(), time, id,
                QStringLiteral("第一行\r\n第二行 www.example.cn\r\n第三行[EM]cry[/EM]"), Font,
                false, QString(), true, false);
            break;
        default:
            box.AddSendMessage(
                QStringLiteral("我"), 0, QString(), time, id,
                QStringLiteral("A fairly ordinary sentence of a working conversation, %1.").arg(n),
                Font, false, QString(), false, false);
        }
    }

    QTemporaryDir Dir;
    QString Folder;
    QString Waiting;
};

std::unique_ptr<TVTChatBox> MakeBox(const TFixture &fixture)
{
    auto box = std::make_unique<TVTChatBox>();
    box->resize(420, 500);
    box->WaitingImagePath = fixture.Waiting;
    box->WaitingFilePath = fixture.Waiting;
    box->ObjectFolder = fixture.Folder;
    box->show();
    box->InitWebBrowser();
    return box;
}

struct TSummary {
    double EarlyMedian = 0, EarlyWorst = 0, LateMedian = 0, LateWorst = 0;
    double BasePss = 0, Pss = 0, PerBox = 0, IdleCpu = 0;
} gSummary;

// The long transcript: every append, then the wheel through all of it.
constexpr int LongMessages = 10000;
constexpr double LongMedianLimitMs = 0.5;
constexpr double FrameLimitMs = 8;
constexpr double LongOwnLimitMiB = 40;
constexpr int ScrollPasses = 3;
struct TLongSummary {
    double Median = 0, Worst = 0, FrameMedian = 0, FrameWorst = 0, FirstPassWorst = 0;
    double BasePss = 0, Pss = 0, OwnPss = 0, FilePss = 0, FileRss = 0;
    double BaseOwnPss = 0, BaseHeap = 0, Heap = 0, ScrolledOwnPss = 0, ScrolledHeap = 0;
    int Frames = 0;
} gLong;

void Stats(std::vector<double> times, double &median, double &worst)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    median = times[times.size() / 2];
    worst = times.back();
}

// Appends count messages one by one, each timed (ms); the window's event
// loop runs between them. Ends with the box painted and settled.
std::vector<double> TimedAppends(const TFixture &fixture, TVTChatBox &box, int count)
{
    std::vector<double> times;
    times.reserve(count);
    QElapsedTimer timer;
    for (int n = 0; n < count; ++n) {
        timer.start();
        fixture.Add(box, n);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (n % 50 == 0)
            QCoreApplication::processEvents();
    }
    box.repaint();
    Pump(200);
    return times;
}

void Append2000(benchmark::State &state)
{
    for (auto _ : state) {
        TFixture fixture;
        gSummary.BasePss = PssMiB();
        auto box = MakeBox(fixture);
        const std::vector<double> times = TimedAppends(fixture, *box, Messages);
        gSummary.Pss = PssMiB();
        Stats({times.begin(), times.begin() + Window}, gSummary.EarlyMedian, gSummary.EarlyWorst);
        Stats({times.end() - Window, times.end()}, gSummary.LateMedian, gSummary.LateWorst);

        const double before = PssMiB();
        std::vector<std::unique_ptr<TVTChatBox>> extra;
        for (int b = 0; b < ExtraBoxes; ++b) {
            extra.push_back(MakeBox(fixture));
            for (int n = 0; n < ExtraMessages; ++n)
                fixture.Add(*extra.back(), n);
            extra.back()->repaint();
        }
        Pump(200);
        gSummary.PerBox = (PssMiB() - before) / ExtraBoxes;
        extra.clear();

        // Idle, its emotions animating at the end of the transcript.
        const double cpu = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        Pump(3000);
        gSummary.IdleCpu = 100.0 * (CpuSeconds() - cpu) / (double(wall.elapsed()) / 1000.0);
        state.counters["early_median_ms"] = gSummary.EarlyMedian;
        state.counters["late_median_ms"] = gSummary.LateMedian;
        state.counters["pss_mib"] = gSummary.Pss;
    }
}

// A wheel notch of the window (20 pixels) and the repaint it causes, from
// the top to the end of the transcript, each timed on its own.
std::vector<double> ScrollPass(TVTChatBox &box)
{
    // To the top as the user goes there, so the box stops following the end.
    QScrollBar *bar = box.WebBrowser()->verticalScrollBar();
    box.WebBrowserScrollUp(bar->value());
    QCoreApplication::processEvents();
    std::vector<double> frames;
    QElapsedTimer timer;
    while (bar->value() < bar->maximum()) {
        timer.start();
        box.WebBrowserScrollDown(20);
        box.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return frames;
}

// Each notch's fastest of the passes; firstWorst: the first pass's worst.
std::vector<double> ScrollFrames(TVTChatBox &box, double &firstWorst)
{
    std::vector<double> fastest = ScrollPass(box);
    firstWorst = fastest.empty() ? 0 : *std::max_element(fastest.begin(), fastest.end());
    for (int pass = 1; pass < ScrollPasses; ++pass) {
        const std::vector<double> frames = ScrollPass(box);
        for (size_t n = 0; n < std::min(frames.size(), fastest.size()); ++n)
            fastest[n] = std::min(fastest[n], frames[n]);
    }
    return fastest;
}

void Append10000(benchmark::State &state)
{
    for (auto _ : state) {
        TFixture fixture;
        // What the benchmarks before this one freed is no memory of this
        // box: the allocator gives it back before the count starts.
        malloc_trim(0);
        gLong.BasePss = PssMiB();
        gLong.BaseOwnPss = OwnPssMiB();
        gLong.BaseHeap = HeapInUseMiB();
        auto box = MakeBox(fixture);
        const std::vector<double> times = TimedAppends(fixture, *box, LongMessages);
        gLong.Pss = PssMiB();
        gLong.OwnPss = OwnPssMiB();
        gLong.FilePss = FilePssMiB();
        gLong.FileRss = FileRssMiB();
        gLong.Heap = HeapInUseMiB();
        Stats(times, gLong.Median, gLong.Worst);
        std::vector<double> frames = ScrollFrames(*box, gLong.FirstPassWorst);
        gLong.ScrolledOwnPss = OwnPssMiB();
        gLong.ScrolledHeap = HeapInUseMiB();
        gLong.Frames = int(frames.size());
        Stats(frames, gLong.FrameMedian, gLong.FrameWorst);
        state.counters["median_ms"] = gLong.Median;
        state.counters["frame_median_ms"] = gLong.FrameMedian;
        state.counters["pss_mib"] = gLong.Pss;
        state.counters["own_mib"] = gLong.OwnPss;
    }
}

void PrintLongSummary()
{
    const TLongSummary &s = gLong;
    if (s.Median == 0)
        return;
    std::printf("\nsummary (%d mixed messages appended one by one)\n", LongMessages);
    if (s.Frames == 0)
        std::printf("  scroll: no frame, the transcript did not move  OVER\n");
    std::printf("  append: median %6.3f ms  worst %7.2f ms   limit median %.1f ms%s\n", s.Median,
                s.Worst, LongMedianLimitMs, s.Median > LongMedianLimitMs ? "  OVER" : "");
    std::printf("  scroll, %d frames of 20 px, each its fastest of %d passes: median %6.2f ms  "
                "worst %7.2f ms   limit %.0f ms%s\n",
                s.Frames, ScrollPasses, s.FrameMedian, s.FrameWorst, FrameLimitMs,
                s.FrameWorst > FrameLimitMs ? "  OVER" : "");
    std::printf("  scroll, the first pass alone: worst %7.2f ms (with the machine's pauses)\n",
                s.FirstPassWorst);
    std::printf("  own memory with %d messages (Pss_Anon): %.1f MiB (before the box %.1f MiB)   "
                "limit %.0f MiB%s\n",
                LongMessages, s.OwnPss, s.BaseOwnPss, LongOwnLimitMiB,
                s.OwnPss > LongOwnLimitMiB ? "  OVER" : "");
    std::printf("    of it the heap in use %.1f MiB (before the box %.1f MiB)\n", s.Heap,
                s.BaseHeap);
    std::printf("  PSS: %.1f MiB (before the box %.1f MiB), of it mapped libraries and fonts "
                "%.1f MiB (%.1f MiB if no other program mapped them)\n",
                s.Pss, s.BasePss, s.FilePss, s.FileRss);
    std::printf("  after the scroll through all of it: own memory %.1f MiB, heap in use %.1f MiB\n",
                s.ScrolledOwnPss, s.ScrolledHeap);
}

void PrintSummary()
{
    const TSummary &s = gSummary;
    const double rise = s.EarlyMedian > 0 ? s.LateMedian / s.EarlyMedian : 0;
    std::printf("\nsummary (%d messages appended one by one)\n", Messages);
    std::printf("  append, first %d:  median %6.3f ms  worst %7.2f ms   limit median %.1f ms%s\n",
                Window, s.EarlyMedian, s.EarlyWorst, MedianLimitMs,
                s.EarlyMedian > MedianLimitMs ? "  OVER" : "");
    std::printf("  append, last %d:   median %6.3f ms  worst %7.2f ms   limit median %.1f ms%s\n",
                Window, s.LateMedian, s.LateWorst, MedianLimitMs,
                s.LateMedian > MedianLimitMs ? "  OVER" : "");
    std::printf("  late / early median: %.2f (must not rise)%s\n", rise,
                rise > 1.5 ? "  RISING" : "");
    std::printf("  PSS with %d messages: %.1f MiB (before the box %.1f MiB)   limit %.0f MiB%s\n",
                Messages, s.Pss, s.BasePss, PssLimitMiB, s.Pss > PssLimitMiB ? "  OVER" : "");
    std::printf("  PSS per further box of %d messages: %.2f MiB   limit %.0f MiB%s\n",
                ExtraMessages, s.PerBox, ExtraBoxLimitMiB,
                s.PerBox > ExtraBoxLimitMiB ? "  OVER" : "");
    std::printf("  idle processor with animated emotions: %.1f %% of one core\n", s.IdleCpu);
}

} // namespace

BENCHMARK(Append2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Append10000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    PrintLongSummary();
    return 0;
}
