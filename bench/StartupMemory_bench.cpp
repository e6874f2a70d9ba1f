// The client's start-up time and idle memory against a bare Qt Widgets
// program (bare_window), both measured in the same run, turn about, so a
// changing machine load weighs on both alike.
//
// Start-up: wall time from starting the process to its first window shown
// (the client's login window, as its self-test mode reports it; the bare
// program's only window), and the processor time its threads had used by
// then, which a loaded machine stretches less. One untimed start of each
// first warms the file cache and lets the client make its installation's
// folders.
// Memory: the proportional set size (Pss of /proc/<pid>/smaps_rollup) once
// it has settled: the bare program with its window shown, the client idle
// after a login against the demo peer with an organisation of --users users.
//
// Usage: StartupMemory_bench [--runs N] [--memory-runs N] [--users N]
//                            [--breakdown]
// The platform is the environment's QT_QPA_PLATFORM (offscreen when neither
// it nor DISPLAY is set); run it under xvfb-run with QT_QPA_PLATFORM=xcb for
// real windows. --breakdown lists the client's largest mappings by Pss.
#include "PeerDemo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{

// Limits the figures are held against.
constexpr double StartupLimitSeconds = 1.0;
constexpr double StartupLimitRatio = 2.5;
constexpr double IdleLimitMiB = 120.0;

constexpr int ShowPatienceMs = 120000;
// Settling: Pss sampled every SampleMs until three samples in a row lie
// within SettleKiB of each other, from MinSettleMs on, at most MaxSettleMs.
constexpr int SampleMs = 500;
constexpr qint64 SettleKiB = 256;
constexpr int MinSettleMs = 3000;
constexpr int MaxSettleMs = 30000;

const QString ShownPrefix = QStringLiteral("selftest: shown ");

// Copies what the client needs of the build's installation root.
bool CopyInstallation(const QString &root)
{
    const QDir source(QStringLiteral(VT_APPROOT));
    QStringList files{QStringLiteral("Bin/Resource.dat")};
    for (const char *folder : {"Skins", "Sound"}) {
        QDirIterator it(source.filePath(QLatin1String(folder)), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(source.relativeFilePath(it.next()));
    }
    for (const QString &file : files) {
        const QString target = root + u'/' + file;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
            !QFile::copy(source.filePath(file), target))
            return false;
    }
    return true;
}

// Processor time of all the process's threads so far, in seconds.
double CpuSeconds(qint64 pid)
{
    qint64 nanoseconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            nanoseconds += file.readAll().split(' ').value(0).toLongLong();
    }
    return nanoseconds / 1e9;
}

qint64 PssKiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Pss by mapped file (anonymous mappings by their bracketed name or
// "[anonymous]"), largest first.
std::vector<std::pair<QString, qint64>> PssByMapping(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    QHash<QString, qint64> sums;
    if (file.open(QIODevice::ReadOnly)) {
        QString current;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
                current = fields.size() >= 6 ? QString::fromUtf8(fields.mid(5).join(' '))
                                             : QStringLiteral("[anonymous]");
            else if (line.startsWith("Pss:"))
                sums[current] += fields.value(1).toLongLong();
        }
    }
    std::vector<std::pair<QString, qint64>> rows(sums.keyValueBegin(), sums.keyValueEnd());
    std::sort(rows.begin(), rows.end(), [](auto &a, auto &b) { return a.second > b.second; });
    return rows;
}

// One run of a program whose output is watched for its shown windows.
class TRun
{
public:
    TRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
    {
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FClock.start();
        FProcess.start(program, arguments);
    }
    ~TRun()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.write("quit\n");
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(30000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }

    void Write(const QByteArray &line) { FProcess.write(line + '\n'); }
    struct TShown {
        double Wall = 0; // seconds from the start
        double Cpu = 0;  // processor seconds used by then
    };
    // When a window of that name showed; nothing when it did not within the
    // patience or the program ended.
    std::optional<TShown> WaitShown(const QString &name)
    {
        const QString line = ShownPrefix + name;
        while (!FOutput.contains(line)) {
            if (FClock.elapsed() > ShowPatienceMs || FProcess.state() == QProcess::NotRunning)
                return std::nullopt;
            FProcess.waitForReadyRead(100);
            Read();
        }
        const double wall = FClock.nsecsElapsed() / 1e9;
        return TShown{wall, CpuSeconds(FProcess.processId())};
    }
    // Pss once it settled, in KiB (-1 when it cannot be read).
    qint64 SettledPss()
    {
        QElapsedTimer settling;
        settling.start();
        std::vector<qint64> samples;
        while (settling.elapsed() < MaxSettleMs) {
            QElapsedTimer slice;
            slice.start();
            // The wait for output doubles as the sampling interval.
            while (slice.elapsed() < SampleMs && FProcess.state() != QProcess::NotRunning) {
                FProcess.waitForReadyRead(int(SampleMs - slice.elapsed()));
                Read();
            }
            const qint64 pss = PssKiB(FProcess.processId());
            if (pss < 0)
                return -1;
            samples.push_back(pss);
            if (settling.elapsed() >= MinSettleMs && samples.size() >= 3) {
                const auto last = samples.end() - 3;
                const auto [low, high] = std::minmax_element(last, samples.end());
                if (*high - *low <= SettleKiB)
                    return samples.back();
            }
        }
        return samples.empty() ? -1 : samples.back();
    }
    qint64 Pid() const { return FProcess.processId(); }
    const QString &Output() const { return FOutput; }

private:
    void Read()
    {
        FOutput += QString::fromUtf8(FProcess.readAll());
        // Only the recent output can hold a line still awaited.
        if (FOutput.size() > 1 << 20)
            FOutput.remove(0, FOutput.size() - (1 << 16));
    }

    QProcess FProcess;
    QElapsedTimer FClock;
    QString FOutput;
};

struct TFigures {
    double Min = 0, Median = 0, Max = 0;
};

TFigures Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

int Fail(const char *what, const QString &output)
{
    std::fprintf(stderr, "StartupMemory_bench: %s\n%s\n", what, qPrintable(output.right(4000)));
    return 1;
}

int Value(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    bool ok = false;
    const int value = args[at + 1].toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = Value(args, QStringLiteral("--runs"), 9);
    const int memoryRuns = Value(args, QStringLiteral("--memory-runs"), 3);
    const int users = Value(args, QStringLiteral("--users"), 1000);
    const bool breakdown = args.contains(QStringLiteral("--breakdown"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QTemporaryDir root;
    if (!root.isValid() || !CopyInstallation(root.path()))
        return Fail("cannot copy the installation root", {});
    QProcessEnvironment clientEnv = env;
    clientEnv.insert(QStringLiteral("VT_APP_ROOT"), root.path());
    clientEnv.insert(QStringLiteral("VT_HEADLESS_PROMPTS"), QStringLiteral("1"));
    const QString client = QStringLiteral(VT_CLIENT_PATH);
    const QString bare = QStringLiteral(VT_BARE_PATH);
    const QStringList selfTest{QStringLiteral("-selftest")};

    std::printf("platform %s; load average before %s\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"))),
                qPrintable(LoadAverage()));

    // ---- Start-up.
    std::vector<double> bareTimes, clientTimes, bareCpu, clientCpu;
    const auto once = [&](const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment, const QString &window,
                          std::vector<double> *times, std::vector<double> *cpu) {
        TRun run(program, arguments, environment);
        const std::optional<TRun::TShown> shown = run.WaitShown(window);
        if (!shown) {
            Fail(qPrintable(window + QStringLiteral(" did not show")), run.Output());
            return false;
        }
        if (times) {
            times->push_back(shown->Wall);
            cpu->push_back(shown->Cpu);
        }
        return true;
    };
    for (int i = -1; i < runs; ++i) {
        const bool timed = i >= 0;
        if (!once(bare, {}, env, QStringLiteral("bare"), timed ? &bareTimes : nullptr, &bareCpu) ||
            !once(client, selfTest, clientEnv, QStringLiteral("frmLogin"),
                  timed ? &clientTimes : nullptr, &clientCpu))
            return 1;
    }
    const TFigures bareStart = Summarise(bareTimes);
    const TFigures clientStart = Summarise(clientTimes);
    const TFigures bareStartCpu = Summarise(bareCpu);
    const TFigures clientStartCpu = Summarise(clientCpu);
    const double ratio = clientStart.Median / bareStart.Median;
    std::printf("\nstart-up to the first window shown, %d runs each (ms)\n", runs);
    std::printf("  %-26s %8s %8s %8s\n", "", "min", "median", "max");
    const auto row = [](const char *what, const TFigures &f) {
        std::printf("  %-26s %8.0f %8.0f %8.0f\n", what, f.Min * 1e3, f.Median * 1e3, f.Max * 1e3);
    };
    row("bare window, wall", bareStart);
    row("client login window, wall", clientStart);
    row("bare window, processor", bareStartCpu);
    row("client login window, proc.", clientStartCpu);
    std::printf("  client median %.3f s (limit %.1f s): %s\n", clientStart.Median,
                StartupLimitSeconds, clientStart.Median <= StartupLimitSeconds ? "met" : "MISSED");
    std::printf("  client/bare median %.2fx (limit %.1fx): %s; processor time %.2fx\n", ratio,
                StartupLimitRatio, ratio <= StartupLimitRatio ? "met" : "MISSED",
                clientStartCpu.Median / bareStartCpu.Median);

    // ---- Idle memory.
    // A still organisation: the demo's people would add messages and sounds
    // between one measure and the next.
    TestPeer::TDemoLifeOptions still;
    still.Lively = false;
    TestPeer::TDemoPeer peer(users, QStringLiteral("demo123"), still);
    if (!peer.Start())
        return Fail("the demo peer cannot listen", {});
    QProcessEnvironment loginEnv = clientEnv;
    loginEnv.insert(QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1"));
    loginEnv.insert(QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port()));
    const QString account = peer.Organisation().Accounts.value(0).LoginName;
    std::vector<double> bareMemory, clientMemory;
    for (int i = 0; i < memoryRuns; ++i) {
        {
            TRun run(bare, {}, env);
            if (!run.WaitShown(QStringLiteral("bare")))
                return Fail("the bare window did not show", run.Output());
            const qint64 pss = run.SettledPss();
            if (pss < 0)
                return Fail("cannot read the bare window's Pss", run.Output());
            bareMemory.push_back(pss / 1024.0);
        }
        {
            // The password comes on standard input.
            TRun run(client,
                     selfTest + QStringList{QStringLiteral("-user"), account,
                                            QStringLiteral("-pwd"), QStringLiteral("-")},
                     loginEnv);
            run.Write(peer.Password().toUtf8());
            if (!run.WaitShown(QStringLiteral("frmMain")))
                return Fail("the main window did not show after the login", run.Output());
            const qint64 pss = run.SettledPss();
            if (pss < 0)
                return Fail("cannot read the client's Pss", run.Output());
            clientMemory.push_back(pss / 1024.0);
            if (breakdown && i == 0) {
                std::printf("\nthe idle client's largest mappings (Pss, MiB)\n");
                const auto rows = PssByMapping(run.Pid());
                for (size_t r = 0; r < rows.size() && r < 25; ++r)
                    std::printf("  %8.1f  %s\n", rows[r].second / 1024.0,
                                qPrintable(rows[r].first));
            }
        }
    }
    peer.Stop();
    const TFigures bareIdle = Summarise(bareMemory);
    const TFigures clientIdle = Summarise(clientMemory);
    std::printf("\nidle Pss, %d runs each (MiB)\n", memoryRuns);
    std::printf("  %-22s %8s %8s %8s\n", "", "min", "median", "max");
    std::printf("  %-22s %8.1f %8.1f %8.1f\n", "bare window", bareIdle.Min, bareIdle.Median,
                bareIdle.Max);
    std::printf("  %-22s %8.1f %8.1f %8.1f\n",
                qPrintable(QStringLiteral("client, %1 users").arg(users)), clientIdle.Min,
                clientIdle.Median, clientIdle.Max);
    std::printf("  client median %.1f MiB (limit %.0f MiB): %s\n", clientIdle.Median, IdleLimitMiB,
                clientIdle.Median <= IdleLimitMiB ? "met" : "MISSED");
    std::printf("load average after %s\n", qPrintable(LoadAverage()));
    return 0;
}
