// The first web-application browser window in a client that has no browser
// engine yet: the time from the open to its page shown, the process tree's
// proportional set size then, and what a second window adds. Each run is a
// fresh process of this program (the engine starts once per process), two
// paths turn about so a changing machine load weighs on both alike:
//   cold: the application opens without the application list ever shown
//         (a quick-launch button, an application opened after login);
//   warm: the user opens the application list, reads it for ReadingMs, then
//         opens an application; the list's first show warmed the engine up.
// Both load the program's web module as the program does (the cold path at
// the open, the warm one in the warm-up); the warm path also reports how
// long the warm-up, module load included, held the main thread.
// The page comes from a loopback server; "shown" is its title in the window.
//
// Usage: WebAppBrowser_bench [--runs N]
#include "../tests/Core/Managers/RecordingSession.h"
#include "../tests/Main/support/TestSession.h"
#include "ClientSession.h"
#include "EchoHttpServer.h"
#include "ProcessMemory.h"
#include "TestWait.h"
#include "VTCore_WebApps.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneView.h"
#include "WebAppDialogParts.h"
#include "WebWindows.h"
#include "ZVS_WebApps.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace
{

constexpr qint64 FirstWindowLimitMs = 1000;
constexpr double SecondWindowLimitMiB = 50.0;
// How long the user looks at the list before opening an application.
constexpr int ReadingMs = 2000;
constexpr auto EngineLimit = 120s;

struct TRun {
    qint64 FirstMs = -1;
    qint64 TreeKiB = 0;
    qint64 FirstKiB = 0;
    qint64 SecondMs = -1;
    qint64 SecondKiB = 0;
    qint64 WarmUpMs = -1;
};

double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

TWebAppItemPtr EchoApp(qint32 id, const QString &url)
{
    auto app = std::make_shared<TWebAppItem>();
    app->AppId = id;
    app->AppName = QStringLiteral("app%1").arg(id);
    app->AppUrl = url;
    app->Method = 0;
    app->ClientWebBrowser = 1;
    return app;
}

// The browser window of application id, once open.
QWidget *BrowserWindow(qint32 id)
{
    const QString name = QStringLiteral("frmWebAppBrowser_%1").arg(id);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// One run in this process; its figures on one "result" line.
int RunChild(int argc, char **argv, bool warm)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VT_APP_ROOT"))
        qputenv("VT_APP_ROOT", VT_APPROOT);
    PrepareForWebModule();
    QApplication application(argc, argv);
    ResourceManager().Init();
    TEchoHttpServer server;
    if (!server.Start())
        return 2;
    TRecordingSession engine;
    TWebAppManager apps{engine, [](const QString &url) { return url; }};
    apps.WebApps().Add(EchoApp(5, server.Url(QStringLiteral("/echo?first"))));
    apps.WebApps().Add(EchoApp(6, server.Url(QStringLiteral("/echo?second"))));
    // The catalogue and the login's name and password as the windows read
    // them: through their session.
    const QHash<qint32, TOtherUserPtr> users;
    TCurrentUser own;
    own.UserName = QStringLiteral("alice");
    auto login = SessionTest::UsersEngine(users);
    login->Params.Password = QStringLiteral("secret");
    TSessionParts parts;
    parts.Engine = login;
    parts.CurrentUser = &own;
    parts.WebApps = &apps;
    TClientSession session{std::move(parts)};
    const TWebAppDialogLinks links;

    TRun run;
    const qint64 before = ProcessMemory::TreePssKiB(getpid());
    TDialogWizard wizard;
    wizard.Slots.WarmUpWebAppBrowser = [&run] {
        QElapsedTimer hold;
        hold.start();
        if (IWebWindows *windows = WebModule().Windows())
            windows->WarmUp();
        run.WarmUpMs = hold.elapsed();
    };
    TVTZoneView view;
    if (warm) {
        TWebAppViewLinks viewLinks;
        viewLinks.Wizard = &wizard;
        auto *list = new TZVS_WebApps(session, &view, viewLinks);
        list->SetZonePage(view.Pages().Items(0));
        view.resize(240, 400);
        view.show();
        TestWait::PumpFor(std::chrono::milliseconds(ReadingMs));
    }

    const auto open = [&](qint32 id) -> qint64 {
        QElapsedTimer clock;
        clock.start();
        IWebWindows *windows = WebModule().Windows();
        if (!windows) {
            std::fprintf(stderr, "%s\n", qPrintable(WebModule().Error()));
            return -1;
        }
        windows->OpenWebAppBrowser(session, id, {}, links);
        QWidget *form = BrowserWindow(id);
        if (!form || !TestWait::WaitUntil(
                         [&] { return form->windowTitle().startsWith(QStringLiteral("echo:")); },
                         EngineLimit))
            return -1;
        return clock.elapsed();
    };
    run.FirstMs = open(5);
    TestWait::PumpFor(1s);
    run.TreeKiB = ProcessMemory::TreePssKiB(getpid());
    run.FirstKiB = run.TreeKiB - before;
    run.SecondMs = open(6);
    TestWait::PumpFor(1s);
    run.SecondKiB = ProcessMemory::TreePssKiB(getpid()) - run.TreeKiB;
    std::printf("result %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(run.FirstMs),
                static_cast<long long>(run.TreeKiB), static_cast<long long>(run.FirstKiB),
                static_cast<long long>(run.SecondMs), static_cast<long long>(run.SecondKiB),
                static_cast<long long>(run.WarmUpMs));
    std::fflush(stdout);
    if (IWebWindows *windows = WebModule().LoadedWindows())
        windows->CloseAllWebAppBrowsers();
    TestWait::PumpFor(200ms);
    server.Stop();
    return run.FirstMs < 0 || run.SecondMs < 0 ? 1 : 0;
}

// One run in a child process; none when it failed.
std::optional<TRun> StartChild(const char *path, bool warm)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QString::fromLocal8Bit(path),
        {QStringLiteral("--child"), warm ? QStringLiteral("warm") : QStringLiteral("cold")});
    if (!child.waitForFinished(-1))
        return std::nullopt;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) != "result" || f.size() < 7)
            continue;
        const TRun run{f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(),
                       f[4].toLongLong(), f[5].toLongLong(), f[6].toLongLong()};
        if (run.FirstMs >= 0 && run.SecondMs >= 0)
            return run;
    }
    return std::nullopt;
}

template <class F> qint64 Median(const std::vector<TRun> &runs, F field)
{
    std::vector<qint64> values;
    for (const TRun &run : runs)
        values.push_back(field(run));
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double MiB(qint64 kib)
{
    return double(kib) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        const bool warm = QByteArray(argv[2]) == "warm";
        return RunChild(argc, argv, warm);
    }
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    std::vector<TRun> cold, warm;
    const double loadBefore = LoadAverage();
    for (int i = 0; i < runs; ++i)
        for (const bool isWarm : {false, true}) {
            const std::optional<TRun> run = StartChild(argv[0], isWarm);
            if (!run) {
                std::fprintf(stderr, "a %s run failed\n", isWarm ? "warm" : "cold");
                return 1;
            }
            std::printf(
                "  %s: first window %lld ms, tree PSS %.1f MiB (+%.1f), second window "
                "%lld ms, +%.1f MiB%s\n",
                isWarm ? "warm" : "cold", static_cast<long long>(run->FirstMs), MiB(run->TreeKiB),
                MiB(run->FirstKiB), static_cast<long long>(run->SecondMs), MiB(run->SecondKiB),
                isWarm
                    ? qPrintable(
                          QStringLiteral(", warm-up held the main thread %1 ms").arg(run->WarmUpMs))
                    : "");
            std::fflush(stdout);
            (isWarm ? warm : cold).push_back(*run);
        }
    const double loadAfter = LoadAverage();
    std::printf("\nfirst web-application browser window, %d runs each (medians; load average "
                "%.2f before, %.2f after)\n",
                runs, loadBefore, loadAfter);
    std::printf("%-44s %10s %12s %12s %14s\n", "", "first (ms)", "tree (MiB)", "+first (MiB)",
                "+second (MiB)");
    bool met = true;
    for (const auto &[name, set] :
         {std::pair{"cold (the application list never shown)", &cold},
          std::pair{"warm (the list shown, then an application)", &warm}}) {
        const qint64 first = Median(*set, [](const TRun &r) { return r.FirstMs; });
        const double second = MiB(Median(*set, [](const TRun &r) { return r.SecondKiB; }));
        std::printf("%-44s %10lld %12.1f %12.1f %14.1f\n", name, static_cast<long long>(first),
                    MiB(Median(*set, [](const TRun &r) { return r.TreeKiB; })),
                    MiB(Median(*set, [](const TRun &r) { return r.FirstKiB; })), second);
        met = met && second <= SecondWindowLimitMiB;
        if (set == &warm)
            met = met && first <= FirstWindowLimitMs;
    }
    std::printf("warm-up's hold on the main thread (median): %lld ms\n",
                static_cast<long long>(Median(warm, [](const TRun &r) { return r.WarmUpMs; })));
    std::printf("goals: first window <= %lld ms on the warm path (what a user does: the list, "
                "then an application); a second window <= %.0f MiB more: %s\n",
                static_cast<long long>(FirstWindowLimitMs), SecondWindowLimitMiB,
                met ? "met" : "NOT met");
    return 0;
}
