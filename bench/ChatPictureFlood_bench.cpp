// A received message of 500 ordinary pictures (512 x 512, about 1 MiB each
// on disk) added to a shown 420 x 500 transcript: what it costs the window,
// by both roads a picture takes:
// - on disk: the files are there when the message is added;
// - downloaded: the message is added while they are not, then every
//   object's download finishes at once and the window's handler tells the
//   box of each (one queued call per object, as the server's pushes come).
//
// Measured, each beside its limit:
// - the add itself: the main thread's processor time and the wall time of
//   AddRecvMessage (limit 50 ms);
// - the main thread's processor time in the box's queued calls (the
//   download handlers and the landings): in all, and the longest one;
// - while the pictures land: the longest the event loop stayed away (a
//   timer of 0 ms ticks between landings; limit 50 ms) and the most
//   processor time the main thread spent in one such pass (on a loaded
//   machine the first includes time the thread waited for a processor),
//   the time until the last one shows, and how many landings it took;
// - memory: the largest growth of the process's anonymous resident memory
//   from before the add to the last landing, against the picture budget of
//   one message, measured in the same run: a message of one such picture
//   grows it by g, so the flood may grow it by at most
//   g + (ChatBoxMaxPictures - 1) x (one picture at its shown size).
// The machine's load (/proc/loadavg) is printed beside the figures.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/ChatPictureFlood_bench
#include "BenchMemory.h"
#include "GifWriter.h"
#include "VTUI_ChatBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <unistd.h>

namespace
{

constexpr int FloodPictures = 500;
constexpr int PictureSide = 512;
constexpr double AddLimitMs = 50;
constexpr double StallLimitMs = 50;

const QString Font = QStringLiteral("\"微软雅黑\", 10, [], [333333]");

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The main thread's processor time in the queued calls one object receives.
class TBenchApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (receiver != Watched || event->type() != QEvent::MetaCall)
            return QApplication::notify(receiver, event);
        const double before = ThreadCpuMs();
        const bool done = QApplication::notify(receiver, event);
        const double spent = ThreadCpuMs() - before;
        SpentMs += spent;
        LongestMs = std::max(LongestMs, spent);
        return done;
    }
    QObject *Watched = nullptr;
    double SpentMs = 0;
    double LongestMs = 0;
};

// 500 picture files of one noisy 512 x 512 picture (noise keeps the PNG
// near its raw size), each its own file as received; as many more names to
// be downloaded, kept aside until their download "finishes".
struct TFixture {
    TFixture()
    {
        Folder = Dir.filePath(QStringLiteral("objects"));
        Aside = Dir.filePath(QStringLiteral("downloading"));
        QDir().mkpath(Folder);
        QDir().mkpath(Aside);
        QImage noise(PictureSide, PictureSide, QImage::Format_ARGB32);
        QRandomGenerator random(117);
        for (int y = 0; y < PictureSide; ++y) {
            auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
            for (int x = 0; x < PictureSide; ++x)
                line[x] = random.generate();
        }
        const QString first = QDir(Folder).filePath(Name(0, false));
        noise.save(first, "PNG");
        FileBytes = QFileInfo(first).size();
        for (int n = 1; n < FloodPictures; ++n)
            QFile::copy(first, QDir(Folder).filePath(Name(n, false)));
        // Links of the first: the bytes are the same, only the names count.
        for (int n = 0; n < FloodPictures; ++n)
            link(QFile::encodeName(first).constData(),
                 QFile::encodeName(QDir(Aside).filePath(Name(n, true))).constData());
        Waiting = Dir.filePath(QStringLiteral("wait.gif"));
        QFile wait(Waiting);
        wait.open(QIODevice::WriteOnly);
        wait.write(MakeGif(16, 16, {{1, 10}, {2, 10}}));
    }
    static QString Name(int n, bool downloaded)
    {
        return QStringLiteral("%1%2-%3.png")
            .arg(downloaded ? u'd' : u'p')
            .arg(n)
            .arg(n, 32, 16, QLatin1Char('0'));
    }
    static QString Element(int n, bool downloaded)
    {
        return QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(Name(n, downloaded));
    }
    // The content and object list of a message of count pictures.
    void Message(int count, bool downloaded, QString &content, QString &objects) const
    {
        QStringList lines;
        for (int n = 0; n < count; ++n) {
            content += Element(n, downloaded);
            lines << Element(n, downloaded) + u'|' + QDir(Folder).filePath(Name(n, downloaded));
        }
        objects = lines.join(u'\n');
    }
    // The downloaded files arrive in the object folder, or go aside again.
    void Move(int count, bool arrive) const
    {
        for (int n = 0; n < count; ++n) {
            const QString name = Name(n, true);
            const QString aside = QDir(Aside).filePath(name);
            const QString there = QDir(Folder).filePath(name);
            QFile::rename(arrive ? aside : there, arrive ? there : aside);
        }
    }

    QTemporaryDir Dir;
    QString Folder;
    QString Aside;
    QString Waiting;
    qint64 FileBytes = 0;
};

struct TRun {
    double AddCpuMs = 0;
    double AddWallMs = 0;
    double CallsCpuMs = 0;
    double LongestCallCpuMs = 0;
    double LongestStallMs = 0;
    double LongestPassCpuMs = 0;
    double AllShownMs = 0;
    int Landings = 0;
    double GrowthMiB = 0;
};

TRun Receive(const TFixture &fixture, int count, bool downloaded)
{
    auto &app = *static_cast<TBenchApplication *>(QCoreApplication::instance());
    TRun run;
    // Memory the worker threads and earlier boxes gave back stays out of
    // the baseline.
    QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
    TVTChatBox box;
    box.resize(420, 500);
    box.WaitingImagePath = fixture.Waiting;
    box.ObjectFolder = fixture.Folder;
    box.show();
    box.InitWebBrowser();
    box.AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:00:00"),
                       QStringLiteral("1"), QStringLiteral("warm"), Font, false, QString(), false,
                       false);
    QCoreApplication::processEvents();
    QString content, objects;
    fixture.Message(count, downloaded, content, objects);
    const double before = ResidentAnonMiB();
    double peak = before;
    QObject::connect(box.WebBrowser()->document(), &QTextDocument::contentsChange, &box, [&] {
        ++run.Landings;
        peak = std::max(peak, ResidentAnonMiB());
    });
    app.Watched = &box;
    app.SpentMs = app.LongestMs = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpu = ThreadCpuMs();
    box.AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:00:01"),
                       QStringLiteral("2"), content, Font, false, objects, false, false);
    run.AddCpuMs = ThreadCpuMs() - cpu;
    run.AddWallMs = double(wall.nsecsElapsed()) / 1e6;
    peak = std::max(peak, ResidentAnonMiB());
    run.Landings = 0;
    if (downloaded) {
        fixture.Move(count, true);
        // Every object's download finished: one handler call each.
        for (int n = 0; n < count; ++n)
            QMetaObject::invokeMethod(
                &box,
                [&box, &fixture, n] {
                    box.UpdateSuperObjectStatus(
                        QStringLiteral("2"), TFixture::Element(n, true),
                        QDir(fixture.Folder).filePath(TFixture::Name(n, true)));
                },
                Qt::QueuedConnection);
        wall.restart();
    }
    // The event loop's pulse while the pictures land.
    QElapsedTimer pulse;
    pulse.start();
    QTimer tick;
    tick.setInterval(0);
    double passStart = ThreadCpuMs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.LongestStallMs = std::max(run.LongestStallMs, double(pulse.nsecsElapsed()) / 1e6);
        pulse.restart();
        const double now = ThreadCpuMs();
        run.LongestPassCpuMs = std::max(run.LongestPassCpuMs, now - passStart);
        passStart = now;
    });
    tick.start();
    // Done when nothing is waiting once the download handlers have run.
    bool handled = !downloaded;
    if (downloaded)
        QMetaObject::invokeMethod(
            &box, [&] { handled = true; }, Qt::QueuedConnection);
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (handled && box.PendingPictures() == 0)
            loop.quit();
    });
    check.start();
    loop.exec();
    run.AllShownMs = double(wall.nsecsElapsed()) / 1e6;
    run.CallsCpuMs = app.SpentMs;
    run.LongestCallCpuMs = app.LongestMs;
    app.Watched = nullptr;
    box.repaint();
    peak = std::max(peak, ResidentAnonMiB());
    run.GrowthMiB = peak - before;
    if (downloaded)
        fixture.Move(count, false);
    return run;
}

TFixture *gFixture = nullptr;
struct TRoad {
    const char *Name;
    bool Downloaded;
    std::vector<TRun> Flood, Single;
};
TRoad gRoads[] = {{"on disk", false, {}, {}}, {"downloaded", true, {}, {}}};

void PictureFlood(benchmark::State &state)
{
    TRoad &road = gRoads[state.range(0)];
    for (auto _ : state) {
        road.Single.push_back(Receive(*gFixture, 1, road.Downloaded));
        const TRun run = Receive(*gFixture, FloodPictures, road.Downloaded);
        state.SetIterationTime(run.AddWallMs / 1000);
        road.Flood.push_back(run);
    }
}

double Median(std::vector<TRun> runs, double TRun::*field)
{
    std::sort(runs.begin(), runs.end(),
              [&](const TRun &a, const TRun &b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
}

double Worst(const std::vector<TRun> &runs, double TRun::*field)
{
    double worst = 0;
    for (const TRun &run : runs)
        worst = std::max(worst, run.*field);
    return worst;
}

void Line(const char *what, double value, const char *unit, double limit)
{
    std::printf("  %-56s %8.1f %-3s  limit %6.1f %s%s\n", what, value, unit, limit, unit,
                value > limit ? "  OVER" : "");
}

QByteArray Load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

void PrintSummary(const QByteArray &loadBefore)
{
    // One picture as the transcript holds it: at most 340 wide, in proportion.
    int width = 0, height = 0;
    BestImgShowSize(QSize(PictureSide, PictureSide), width, height);
    const double shownMiB = double(width) * height * 4 / (1024.0 * 1024.0);
    std::printf("\nsummary: one message of %d pictures, %d x %d, %.2f MiB each on disk "
                "(%d shown at most, %d x %d each)\n",
                FloodPictures, PictureSide, PictureSide,
                double(gFixture->FileBytes) / (1024.0 * 1024.0), ChatBoxMaxPictures, width, height);
    std::printf("load (/proc/loadavg): %s before, %s after\n", loadBefore.constData(),
                Load().constData());
    for (const TRoad &road : gRoads) {
        if (road.Flood.empty())
            continue;
        const std::vector<TRun> &flood = road.Flood;
        const double single = Median(road.Single, &TRun::GrowthMiB);
        const double memoryLimit = single + (ChatBoxMaxPictures - 1) * shownMiB;
        std::printf("\n the pictures %s; %zu runs\n", road.Name, flood.size());
        Line("the add, main thread's processor time (median)", Median(flood, &TRun::AddCpuMs), "ms",
             AddLimitMs);
        Line("the add, wall time (worst)", Worst(flood, &TRun::AddWallMs), "ms", AddLimitMs);
        std::printf("  %-56s %8.1f ms\n", "main thread in the box's queued calls (median)",
                    Median(flood, &TRun::CallsCpuMs));
        Line("the longest of those calls (worst)", Worst(flood, &TRun::LongestCallCpuMs), "ms",
             StallLimitMs);
        Line("longest event-loop stall while pictures land (worst)",
             Worst(flood, &TRun::LongestStallMs), "ms", StallLimitMs);
        // The stall less the time the loaded machine kept the thread waiting.
        Line("the main thread's processor time in one pass (worst)",
             Worst(flood, &TRun::LongestPassCpuMs), "ms", StallLimitMs);
        std::printf("  %-56s %8.1f ms   (%d landings)\n", "until the last picture shows (median)",
                    Median(flood, &TRun::AllShownMs), flood.front().Landings);
        std::printf("  %-56s %8.1f MiB\n", "growth with a message of one picture (median)", single);
        Line("growth with the flood, anonymous resident (worst)", Worst(flood, &TRun::GrowthMiB),
             "MiB", memoryLimit);
    }
}

} // namespace

BENCHMARK(PictureFlood)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    TBenchApplication app(argc, argv);
    const QByteArray load = Load();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TFixture fixture;
    gFixture = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary(load);
    return 0;
}
