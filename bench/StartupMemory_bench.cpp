// The client's start-up time, its login to the main window and its idle
// memory against a bare Qt Widgets program (bare_window), all measured in the
// same run, turn about, so a changing machine load weighs on both alike.
//
// Start-up: wall time from starting the process to its first window shown
// (the client's login window, as its self-test mode reports it; the bare
// program's only window), and the processor time its threads had used by
// then, which a loaded machine stretches less. One untimed start of each
// first warms the file cache and lets the client make its installation's
// folders.
// Login: for each organisation size (--users, 200, 10,000 and 50,000 demo
// users by default) the wall and processor time from starting the process
// to the main window shown after an automatic login against the demo peer:
// once on a new installation (the history template and the user's folder
// made), then --runs times on that installation, each beside a bare-window
// start.
// Memory: the proportional set size (Pss of /proc/<pid>/smaps_rollup) once
// it has settled: the bare program with its window shown, the client idle
// after a login at each organisation size.
//
// Usage: StartupMemory_bench [--runs N] [--memory-runs N] [--users N[,N...]]
//                            [--client PATH] [--breakdown]
// The platform is the environment's QT_QPA_PLATFORM (offscreen when neither
// it nor DISPLAY is set); run it under xvfb-run with QT_QPA_PLATFORM=xcb for
// real windows. --client times another build of the client (an older one,
// to set figures side by side); --breakdown lists the client's largest
// mappings by Pss.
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
// Per organisation size: the login's wall time and the client's idle Pss.
struct TLoginLimits {
    int Users;
    double Seconds;
    double PssMiB;
};
constexpr TLoginLimits LoginLimits[] = {{200, 0.4, 55}, {10000, 0.7, 70}, {50000, 1.5, 120}};
// At the smallest size, against the same run's bare-window start.
constexpr double LoginLimitRatio = 3.5;
// A new installation's first login at the smallest size.
constexpr double FirstLoginLimitSeconds = 2.0;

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
    // The web windows' module, which the program opens on first use.
    if (source.exists(QStringLiteral("Bin/QuorvelWeb.so")))
        files.append(QStringLiteral("Bin/QuorvelWeb.so"));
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

QString Argument(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at < 0 || at + 1 >= args.size() ? QString() : args[at + 1];
}

int Value(const QStringList &args, const QString &name, int fallback)
{
    bool ok = false;
    const int value = Argument(args, name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Comma-separated positive counts; fallback when any is not one.
std::vector<int> Values(const QStringList &args, const QString &name, std::vector<int> fallback)
{
    const QString text = Argument(args, name);
    if (text.isEmpty())
        return fallback;
    std::vector<int> values;
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value <= 0)
            return fallback;
        values.push_back(value);
    }
    return values;
}

const TLoginLimits *LimitsFor(int users)
{
    for (const TLoginLimits &limits : LoginLimits)
        if (limits.Users == users)
            return &limits;
    return nullptr;
}

const char *Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void PrintRow(const char *what, const TFigures &f, double scale = 1e3, const char *format = "%8.0f")
{
    std::printf("  %-28s", what);
    for (const double value : {f.Min, f.Median, f.Max})
        std::printf(format, value * scale);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = Value(args, QStringLiteral("--runs"), 9);
    const int memoryRuns = Value(args, QStringLiteral("--memory-runs"), 1);
    const std::vector<int> userCounts =
        Values(args, QStringLiteral("--users"), {200, 10000, 50000});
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
    const QString other = Argument(args, QStringLiteral("--client"));
    const QString client = other.isEmpty() ? QStringLiteral(VT_CLIENT_PATH) : other;
    const QString bare = QStringLiteral(VT_BARE_PATH);
    const QStringList selfTest{QStringLiteral("-selftest")};

    std::printf("client %s\nplatform %s; load average before %s\n", qPrintable(client),
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"))),
                qPrintable(LoadAverage()));

    // ---- Start-up.
    struct TTimes {
        std::vector<double> Wall, Cpu;
    };
    // One start until the window shows; its times into times when given.
    const auto once = [&](const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment, const QString &window,
                          TTimes *times, const QByteArray &input = {}) {
        TRun run(program, arguments, environment);
        if (!input.isEmpty())
            run.Write(input);
        const std::optional<TRun::TShown> shown = run.WaitShown(window);
        if (!shown) {
            Fail(qPrintable(window + QStringLiteral(" did not show")), run.Output());
            return false;
        }
        if (times) {
            times->Wall.push_back(shown->Wall);
            times->Cpu.push_back(shown->Cpu);
        }
        return true;
    };
    TTimes bareTimes, clientTimes;
    for (int i = -1; i < runs; ++i) {
        const bool timed = i >= 0;
        if (!once(bare, {}, env, QStringLiteral("bare"), timed ? &bareTimes : nullptr) ||
            !once(client, selfTest, clientEnv, QStringLiteral("frmLogin"),
                  timed ? &clientTimes : nullptr))
            return 1;
    }
    const TFigures bareStart = Summarise(bareTimes.Wall);
    const TFigures clientStart = Summarise(clientTimes.Wall);
    const TFigures bareStartCpu = Summarise(bareTimes.Cpu);
    const TFigures clientStartCpu = Summarise(clientTimes.Cpu);
    const double ratio = clientStart.Median / bareStart.Median;
    std::printf("\nstart-up to the first window shown, %d runs each (ms)\n", runs);
    std::printf("  %-28s%8s%8s%8s\n", "", "min", "median", "max");
    PrintRow("bare window, wall", bareStart);
    PrintRow("client login window, wall", clientStart);
    PrintRow("bare window, processor", bareStartCpu);
    PrintRow("client login window, proc.", clientStartCpu);
    std::printf("  client median %.3f s (limit %.1f s): %s\n", clientStart.Median,
                StartupLimitSeconds, Verdict(clientStart.Median <= StartupLimitSeconds));
    std::printf("  client/bare median %.2fx (limit %.1fx): %s; processor time %.2fx\n", ratio,
                StartupLimitRatio, Verdict(ratio <= StartupLimitRatio),
                clientStartCpu.Median / bareStartCpu.Median);

    // ---- Login to the main window, and the memory after it, per size.
    struct TSummary {
        int Users;
        double First, Median, Ratio, Pss;
    };
    std::vector<TSummary> summaries;
    for (const int users : userCounts) {
        // A still organisation: the demo's people would add messages and
        // sounds between one measure and the next.
        TestPeer::TDemoLifeOptions still;
        still.Lively = false;
        TestPeer::TDemoPeer peer(users, QStringLiteral("demo123"), still);
        if (!peer.Start())
            return Fail("the demo peer cannot listen", {});
        // A new installation for each size, so its first login makes the
        // history template and the user's folder.
        QTemporaryDir installation;
        if (!installation.isValid() || !CopyInstallation(installation.path()))
            return Fail("cannot copy the installation root", {});
        QProcessEnvironment loginEnv = clientEnv;
        loginEnv.insert(QStringLiteral("VT_APP_ROOT"), installation.path());
        loginEnv.insert(QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1"));
        loginEnv.insert(QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port()));
        // The password comes on standard input.
        const QStringList login =
            selfTest + QStringList{QStringLiteral("-user"),
                                   peer.Organisation().Accounts.value(0).LoginName,
                                   QStringLiteral("-pwd"), QStringLiteral("-")};
        const QByteArray password = peer.Password().toUtf8();

        TTimes first, bareLogin, later;
        if (!once(client, login, loginEnv, QStringLiteral("frmMain"), &first, password))
            return 1;
        for (int i = 0; i < runs; ++i)
            if (!once(bare, {}, env, QStringLiteral("bare"), &bareLogin) ||
                !once(client, login, loginEnv, QStringLiteral("frmMain"), &later, password))
                return 1;
        const TFigures bareWall = Summarise(bareLogin.Wall);
        const TFigures laterWall = Summarise(later.Wall);
        std::printf("\n%d users: start to the main window after an automatic login, %d runs "
                    "(ms)\n",
                    users, runs);
        std::printf("  %-28s%8s%8s%8s\n", "", "min", "median", "max");
        PrintRow("bare window, wall", bareWall);
        PrintRow("client main window, wall", laterWall);
        PrintRow("bare window, processor", Summarise(bareLogin.Cpu));
        PrintRow("client main window, proc.", Summarise(later.Cpu));
        std::printf("  new installation's first login: %.0f ms wall, %.0f ms processor\n",
                    first.Wall[0] * 1e3, first.Cpu[0] * 1e3);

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
            TRun run(client, login, loginEnv);
            run.Write(password);
            if (!run.WaitShown(QStringLiteral("frmMain")))
                return Fail("the main window did not show after the login", run.Output());
            const qint64 pss = run.SettledPss();
            if (pss < 0)
                return Fail("cannot read the client's Pss", run.Output());
            clientMemory.push_back(pss / 1024.0);
            if (breakdown && i == 0) {
                std::printf("  the idle client's largest mappings (Pss, MiB)\n");
                const auto rows = PssByMapping(run.Pid());
                for (size_t r = 0; r < rows.size() && r < 25; ++r)
                    std::printf("  %8.1f  %s\n", rows[r].second / 1024.0,
                                qPrintable(rows[r].first));
            }
        }
        peer.Stop();
        std::printf("  idle Pss after the login, %d runs (MiB)\n", memoryRuns);
        PrintRow("bare window", Summarise(bareMemory), 1, "%8.1f");
        PrintRow("client", Summarise(clientMemory), 1, "%8.1f");
        summaries.push_back({users, first.Wall[0], laterWall.Median,
                             laterWall.Median / bareWall.Median, Summarise(clientMemory).Median});
    }

    std::printf("\nlogin to the main window beside the limits (medians)\n");
    std::printf("  %8s %14s %18s %14s %14s\n", "users", "first login s", "later logins s",
                "x bare start", "Pss MiB");
    for (const TSummary &s : summaries) {
        const TLoginLimits *limits = LimitsFor(s.Users);
        std::printf("  %8d %6.2f %-7s %6.2f %-11s %5.2f %-8s %5.1f %-8s\n", s.Users, s.First,
                    s.Users == LoginLimits[0].Users ? Verdict(s.First <= FirstLoginLimitSeconds)
                                                    : "",
                    s.Median, limits ? Verdict(s.Median <= limits->Seconds) : "", s.Ratio,
                    s.Users == LoginLimits[0].Users ? Verdict(s.Ratio <= LoginLimitRatio) : "",
                    s.Pss, limits ? Verdict(s.Pss <= limits->PssMiB) : "");
    }
    std::printf("  limits: first login %.0f s at %d users; later logins", FirstLoginLimitSeconds,
                LoginLimits[0].Users);
    for (const TLoginLimits &limits : LoginLimits)
        std::printf(" %.1f s", limits.Seconds);
    std::printf(" and %.1fx the bare start at %d users; Pss", LoginLimitRatio,
                LoginLimits[0].Users);
    for (const TLoginLimits &limits : LoginLimits)
        std::printf(" %.0f", limits.PssMiB);
    std::printf(" MiB at");
    for (const TLoginLimits &limits : LoginLimits)
        std::printf(" %d", limits.Users);
    std::printf(" users\n");
    std::printf("load average after %s\n", qPrintable(LoadAverage()));
    return 0;
}
