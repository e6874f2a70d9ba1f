// The client's start-up time, its login to the main window and its memory
// against a bare Qt Widgets program (bare_window), all measured in the same
// run, turn about, so a changing machine load weighs on both alike.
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
// start. Beside each later login: the client's minor page faults by then,
// and the machine's own cost of a first touch of a fresh page, measured
// right after it (a fresh 200 MiB mapping written page by page): a machine
// that is slow to hand out fresh pages stretches a login that touches many.
// Memory: the client's own memory (Pss_Anon of /proc/<pid>/smaps_rollup,
// what no other program shares; the whole Pss beside it) once it has
// settled, idle after the login and again after a scripted minute of use
// (--use-seconds: a chat, a group window and the message manager opened,
// used and closed, round after round); the bare program's with its window
// shown.
//
// Usage: StartupMemory_bench [--runs N] [--memory-runs N] [--users N[,N...]]
//                            [--use-seconds N] [--client PATH] [--breakdown]
// The platform is the environment's QT_QPA_PLATFORM (offscreen when neither
// it nor DISPLAY is set); run it under xvfb-run with QT_QPA_PLATFORM=xcb for
// real windows. --client times another build of the client (an older one,
// to set figures side by side); --breakdown lists the client's largest
// mappings by Pss, idle and after the use.
#include "PeerDemo.h"
#include "StartupMemory_FirstTouch.h"
#include "StartupMemory_Process.h"
#include "StartupMemory_Run.h"
#include "StartupMemory_Use.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
// Per organisation size: the login's wall time and the client's own memory
// (Pss_Anon), idle and after the minute of use.
struct TLoginLimits {
    int Users;
    double Seconds;
    double OwnMiB;
};
constexpr TLoginLimits LoginLimits[] = {{200, 0.4, 55}, {10000, 0.7, 70}, {50000, 1.5, 120}};
// At the smallest size, against the same run's bare-window start.
constexpr double LoginLimitRatio = 3.5;
// A new installation's first login at the smallest size.
constexpr double FirstLoginLimitSeconds = 2.0;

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

struct TFigures {
    double Min = 0, Median = 0, Max = 0;
};

TFigures Summarise(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

int Fail(const QString &what, const QString &output)
{
    std::fprintf(stderr, "StartupMemory_bench: %s\n%s\n", qPrintable(what),
                 qPrintable(output.right(4000)));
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

void PrintLargestMappings(const char *when, qint64 pid)
{
    std::printf("  the client's largest mappings %s (Pss, MiB)\n", when);
    const auto rows = StartupProcess::PssByMapping(pid);
    for (size_t r = 0; r < rows.size() && r < 25; ++r)
        std::printf("  %8.1f  %s\n", rows[r].second / 1024.0, qPrintable(rows[r].first));
}

struct TTimes {
    std::vector<double> Wall, Cpu, System;
    std::vector<double> Faults; // minor page faults by the window shown
    // The machine's first touch just after, per fault: processor and wall.
    std::vector<double> TouchMicros, TouchWallMicros;
};

// One start until the window shows; its times into times when given.
struct TStarter {
    QProcessEnvironment Env;

    bool operator()(const QString &program, const QStringList &arguments, const QString &window,
                    TTimes *times, const QByteArray &input = {}) const
    {
        TStartupRun run(program, arguments, Env);
        if (!input.isEmpty())
            run.Write(input);
        const std::optional<TStartupRun::TShown> shown = run.WaitShown(window);
        if (!shown) {
            Fail(window + QStringLiteral(" did not show"), run.Output());
            return false;
        }
        if (times) {
            times->Wall.push_back(shown->Wall);
            times->Cpu.push_back(shown->Cpu);
            times->System.push_back(shown->System);
            times->Faults.push_back(double(shown->Faults));
        }
        return true;
    }
};

struct TMemory {
    std::vector<double> Bare, IdlePss, IdleOwn, UsedPss, UsedOwn;
    int Rounds = 0;
};

struct TSummary {
    int Users;
    double First, Median, Ratio, Faults, TouchMicros, IdlePss, IdleOwn, UsedOwn;
};

void PrintSummary(const std::vector<TSummary> &summaries)
{
    std::printf("\nlogin to the main window and the client's own memory beside the limits "
                "(medians; faults: the client's minor faults by its main window; touch us: the "
                "machine's first touch of a fresh page; memory in MiB, own: Pss_Anon)\n");
    std::printf("  %6s %12s %12s %12s %8s %8s %8s %14s %14s\n", "users", "first s", "later s",
                "x bare", "faults", "touch us", "Pss", "own idle", "own used");
    for (const TSummary &s : summaries) {
        const TLoginLimits *limits = LimitsFor(s.Users);
        const bool smallest = s.Users == LoginLimits[0].Users;
        std::printf("  %6d %5.2f %-6s %5.2f %-6s %5.2f %-6s %8.0f %8.1f %8.1f %5.1f %-8s "
                    "%5.1f %-8s\n",
                    s.Users, s.First, smallest ? Verdict(s.First <= FirstLoginLimitSeconds) : "",
                    s.Median, limits ? Verdict(s.Median <= limits->Seconds) : "", s.Ratio,
                    smallest ? Verdict(s.Ratio <= LoginLimitRatio) : "", s.Faults, s.TouchMicros,
                    s.IdlePss, s.IdleOwn, limits ? Verdict(s.IdleOwn <= limits->OwnMiB) : "",
                    s.UsedOwn, limits ? Verdict(s.UsedOwn <= limits->OwnMiB) : "");
    }
    std::printf("  limits: first login %.0f s at %d users; later logins", FirstLoginLimitSeconds,
                LoginLimits[0].Users);
    for (const TLoginLimits &limits : LoginLimits)
        std::printf(" %.1f s", limits.Seconds);
    std::printf(" and %.1fx the bare start at %d users; own memory (Pss_Anon)", LoginLimitRatio,
                LoginLimits[0].Users);
    for (const TLoginLimits &limits : LoginLimits)
        std::printf(" %.0f", limits.OwnMiB);
    std::printf(" MiB at");
    for (const TLoginLimits &limits : LoginLimits)
        std::printf(" %d", limits.Users);
    std::printf(" users, idle and after the use\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = Value(args, QStringLiteral("--runs"), 9);
    const int memoryRuns = Value(args, QStringLiteral("--memory-runs"), 1);
    const int useSeconds = Value(args, QStringLiteral("--use-seconds"), 60);
    const std::vector<int> userCounts =
        Values(args, QStringLiteral("--users"), {200, 10000, 50000});
    const bool breakdown = args.contains(QStringLiteral("--breakdown"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QTemporaryDir root;
    if (!root.isValid() || !CopyInstallation(root.path()))
        return Fail(QStringLiteral("cannot copy the installation root"), {});
    QProcessEnvironment clientEnv = env;
    clientEnv.insert(QStringLiteral("VT_APP_ROOT"), root.path());
    clientEnv.insert(QStringLiteral("VT_HEADLESS_PROMPTS"), QStringLiteral("1"));
    const QString other = Argument(args, QStringLiteral("--client"));
    const QString client = other.isEmpty() ? QStringLiteral(VT_CLIENT_PATH) : other;
    const QString bare = QStringLiteral(VT_BARE_PATH);
    const QStringList selfTest{QStringLiteral("-selftest")};
    const TStarter bareStart{env}, clientStart{clientEnv};

    std::printf("client %s\nplatform %s; load average before %s\n", qPrintable(client),
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"))),
                qPrintable(StartupProcess::LoadAverage()));

    // ---- Start-up.
    TTimes bareTimes, clientTimes;
    for (int i = -1; i < runs; ++i) {
        const bool timed = i >= 0;
        if (!bareStart(bare, {}, QStringLiteral("bare"), timed ? &bareTimes : nullptr) ||
            !clientStart(client, selfTest, QStringLiteral("frmLogin"),
                         timed ? &clientTimes : nullptr))
            return 1;
    }
    const TFigures bareWall = Summarise(bareTimes.Wall);
    const TFigures clientWall = Summarise(clientTimes.Wall);
    const TFigures bareCpu = Summarise(bareTimes.Cpu);
    const TFigures clientCpu = Summarise(clientTimes.Cpu);
    const double ratio = clientWall.Median / bareWall.Median;
    std::printf("\nstart-up to the first window shown, %d runs each (ms)\n", runs);
    std::printf("  %-28s%8s%8s%8s\n", "", "min", "median", "max");
    PrintRow("bare window, wall", bareWall);
    PrintRow("client login window, wall", clientWall);
    PrintRow("bare window, processor", bareCpu);
    PrintRow("client login window, proc.", clientCpu);
    std::printf("  client median %.3f s (limit %.1f s): %s\n", clientWall.Median,
                StartupLimitSeconds, Verdict(clientWall.Median <= StartupLimitSeconds));
    std::printf("  client/bare median %.2fx (limit %.1fx): %s; processor time %.2fx\n", ratio,
                StartupLimitRatio, Verdict(ratio <= StartupLimitRatio),
                clientCpu.Median / bareCpu.Median);

    // ---- Login to the main window, and the memory after it, per size.
    std::vector<TSummary> summaries;
    for (const int users : userCounts) {
        // A still organisation: the demo's people would add messages and
        // sounds between one measure and the next.
        TestPeer::TDemoLifeOptions still;
        still.Lively = false;
        TestPeer::TDemoPeer peer(users, QStringLiteral("demo123"), still);
        if (!peer.Start())
            return Fail(QStringLiteral("the demo peer cannot listen"), {});
        // A new installation for each size, so its first login makes the
        // history template and the user's folder.
        QTemporaryDir installation;
        if (!installation.isValid() || !CopyInstallation(installation.path()))
            return Fail(QStringLiteral("cannot copy the installation root"), {});
        QProcessEnvironment loginEnv = clientEnv;
        loginEnv.insert(QStringLiteral("VT_APP_ROOT"), installation.path());
        loginEnv.insert(QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1"));
        loginEnv.insert(QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port()));
        const TStarter loginStart{loginEnv};
        // The password comes on standard input.
        const QStringList login =
            selfTest + QStringList{QStringLiteral("-user"),
                                   peer.Organisation().Accounts.value(0).LoginName,
                                   QStringLiteral("-pwd"), QStringLiteral("-")};
        const QByteArray password = peer.Password().toUtf8();

        TTimes first, bareLogin, later;
        if (!loginStart(client, login, QStringLiteral("frmMain"), &first, password))
            return 1;
        for (int i = 0; i < runs; ++i) {
            if (!bareStart(bare, {}, QStringLiteral("bare"), &bareLogin) ||
                !loginStart(client, login, QStringLiteral("frmMain"), &later, password))
                return 1;
            const StartupFirstTouch::TFirstTouch touch = StartupFirstTouch::Measure();
            later.TouchMicros.push_back(touch.MicrosecondsPerFault);
            later.TouchWallMicros.push_back(touch.WallMicrosecondsPerFault);
        }
        const TFigures bareLoginWall = Summarise(bareLogin.Wall);
        const TFigures laterWall = Summarise(later.Wall);
        std::printf("\n%d users: start to the main window after an automatic login, %d runs "
                    "(ms)\n",
                    users, runs);
        std::printf("  %-28s%8s%8s%8s\n", "", "min", "median", "max");
        PrintRow("bare window, wall", bareLoginWall);
        PrintRow("client main window, wall", laterWall);
        PrintRow("bare window, processor", Summarise(bareLogin.Cpu));
        PrintRow("client main window, proc.", Summarise(later.Cpu));
        std::printf("  new installation's first login: %.0f ms wall, %.0f ms processor, %.0f "
                    "minor faults\n",
                    first.Wall[0] * 1e3, first.Cpu[0] * 1e3, first.Faults[0]);
        std::printf("  each later login: wall, processor and of it kernel ms, the client's minor "
                    "faults, the machine's first touch just after (processor and wall us a "
                    "fault) and those faults at that processor cost (ms)\n");
        for (int i = 0; i < runs; ++i)
            std::printf("  %8.0f %8.0f %8.0f %8.0f %8.2f %8.2f %8.0f\n", later.Wall[i] * 1e3,
                        later.Cpu[i] * 1e3, later.System[i] * 1e3, later.Faults[i],
                        later.TouchMicros[i], later.TouchWallMicros[i],
                        later.Faults[i] * later.TouchMicros[i] / 1e3);

        TMemory memory;
        for (int i = 0; i < memoryRuns; ++i) {
            {
                TStartupRun run(bare, {}, env);
                if (!run.WaitShown(QStringLiteral("bare")))
                    return Fail(QStringLiteral("the bare window did not show"), run.Output());
                const StartupProcess::TRollup settled = run.SettledMemory();
                if (settled.PssKiB < 0)
                    return Fail(QStringLiteral("cannot read the bare window's Pss"), run.Output());
                memory.Bare.push_back(settled.PssKiB / 1024.0);
            }
            TStartupRun run(client, login, loginEnv);
            run.Write(password);
            if (!run.WaitShown(QStringLiteral("frmMain")))
                return Fail(QStringLiteral("the main window did not show after the login"),
                            run.Output());
            const StartupProcess::TRollup idle = run.SettledMemory();
            if (idle.PssAnonKiB < 0)
                return Fail(QStringLiteral("cannot read the client's Pss"), run.Output());
            memory.IdlePss.push_back(idle.PssKiB / 1024.0);
            memory.IdleOwn.push_back(idle.PssAnonKiB / 1024.0);
            if (breakdown && i == 0)
                PrintLargestMappings("idle", run.Pid());
            TStartupUse use(run, peer.Organisation());
            const int rounds = use.Play(useSeconds);
            if (rounds < 0)
                return Fail(use.Failure, run.Output());
            memory.Rounds += rounds;
            const StartupProcess::TRollup used = run.SettledMemory();
            if (used.PssAnonKiB < 0)
                return Fail(QStringLiteral("cannot read the client's Pss"), run.Output());
            memory.UsedPss.push_back(used.PssKiB / 1024.0);
            memory.UsedOwn.push_back(used.PssAnonKiB / 1024.0);
            if (breakdown && i == 0)
                PrintLargestMappings("after the use", run.Pid());
        }
        peer.Stop();
        std::printf("  memory after the login, %d runs, and after %d s of use (%d rounds) (MiB)\n",
                    memoryRuns, useSeconds, memory.Rounds);
        PrintRow("bare window Pss", Summarise(memory.Bare), 1, "%8.1f");
        PrintRow("client idle Pss", Summarise(memory.IdlePss), 1, "%8.1f");
        PrintRow("client idle Pss_Anon", Summarise(memory.IdleOwn), 1, "%8.1f");
        PrintRow("client after use Pss", Summarise(memory.UsedPss), 1, "%8.1f");
        PrintRow("client after use Pss_Anon", Summarise(memory.UsedOwn), 1, "%8.1f");
        summaries.push_back({users, first.Wall[0], laterWall.Median,
                             laterWall.Median / bareLoginWall.Median,
                             Summarise(later.Faults).Median, Summarise(later.TouchMicros).Median,
                             Summarise(memory.IdlePss).Median, Summarise(memory.IdleOwn).Median,
                             Summarise(memory.UsedOwn).Median});
    }

    PrintSummary(summaries);
    std::printf("load average after %s\n", qPrintable(StartupProcess::LoadAverage()));
    return 0;
}
