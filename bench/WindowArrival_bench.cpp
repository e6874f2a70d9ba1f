// What a window that comes by itself costs the program's main thread and the
// X server, beside the bare map of the same windows, measured in one run on
// a private X server, without and with a window manager (openbox): twenty
// visitors' windows arriving while the user works in a chat, each shown
// unasked (placed, stacked right under the chat, the order set again on
// the window manager's moves, asking for attention), against the same
// twenty windows shown plainly. Counters: the requests sent on the
// program's X connection per window (from the connection's sequence
// numbers), and the stacking reads and restacks the program asked the
// platform for per window.
#include "OpenboxOnX.h"
#include "VTUI_DesktopFacts.h"
#include "VTUI_Keyboard.h"
#include "VTUI_WindowShow.h"
#include "X11DesktopFacts.h"
#include "X11WindowRequests.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace
{

constexpr int Arrivals = 20;
// After the last window shows, the window manager's moves are followed this
// long (the program settles then).
constexpr int SettleMs = 300;

struct TDesktop {
    TXvfbServer Server;
    std::unique_ptr<TOpenboxOnX> Manager;
};

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The next request's sequence number on the program's connection.
// The program's asks of the platform's stacking since the start.
unsigned gStackingReads = 0;
unsigned gRestacks = 0;

unsigned Sequence()
{
    return xcb_no_operation(Connection()).sequence;
}

// Waits, idle, until every window is on the screen and then while the
// program follows the window manager's moves.
void Settle(const std::vector<std::unique_ptr<QWidget>> &windows)
{
    const auto allShown = [&] {
        for (const auto &window : windows)
            if (!window->windowHandle() || !window->windowHandle()->isExposed())
                return false;
        return true;
    };
    QEventLoop shown;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, &shown, [&] {
        if (allShown())
            shown.quit();
    });
    look.start();
    QTimer::singleShot(20000, &shown, &QEventLoop::quit);
    shown.exec();
    QEventLoop settled;
    QTimer::singleShot(SettleMs, &settled, &QEventLoop::quit);
    settled.exec();
}

// The chat the user works in, active.
std::unique_ptr<QWidget> ChatInUse()
{
    auto chat = std::make_unique<QWidget>();
    chat->setObjectName(QStringLiteral("chat"));
    chat->setGeometry(40, 40, 500, 400);
    chat->show();
    chat->activateWindow();
    QElapsedTimer clock;
    clock.start();
    while (QApplication::activeWindow() != chat.get() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return chat;
}

void Arrive(benchmark::State &state, bool unasked)
{
    const std::unique_ptr<QWidget> chat = ChatInUse();
    unsigned requests = 0;
    const unsigned readsBefore = gStackingReads;
    const unsigned restacksBefore = gRestacks;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<QWidget>> windows;
        for (int i = 0; i < Arrivals; ++i) {
            windows.push_back(std::make_unique<QWidget>());
            windows.back()->resize(400, 300);
            windows.back()->setWindowTitle(QStringLiteral("visitor %1").arg(i));
            windows.back()->setObjectName(QStringLiteral("visitor%1").arg(i));
        }
        state.ResumeTiming();
        const unsigned first = Sequence();
        for (const auto &window : windows) {
            if (unasked)
                ShowUnasked(*window);
            else
                window->show();
        }
        Settle(windows);
        requests += Sequence() - first - 1;
        state.PauseTiming();
        windows.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["requests/window"] =
        benchmark::Counter(double(requests) / double(Arrivals * state.iterations()));
    state.counters["reads/window"] = benchmark::Counter(double(gStackingReads - readsBefore) /
                                                        double(Arrivals * state.iterations()));
    state.counters["restacks/window"] = benchmark::Counter(double(gRestacks - restacksBefore) /
                                                           double(Arrivals * state.iterations()));
}

void BM_BareMap(benchmark::State &state)
{
    Arrive(state, false);
}

void BM_UnaskedArrivals(benchmark::State &state)
{
    Arrive(state, true);
}

BENCHMARK(BM_BareMap)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnaskedArrivals)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Without a window manager, then under openbox: VT_BENCH_WM=openbox.
    TDesktop desktop;
    QString why;
    if (!desktop.Server.Start(QStringLiteral("1280x800x24"), why)) {
        std::fprintf(stderr, "no X server: %s\n", qPrintable(why));
        return 1;
    }
    if (qEnvironmentVariable("VT_BENCH_WM") == QLatin1String("openbox")) {
        desktop.Manager = std::make_unique<TOpenboxOnX>();
        if (!desktop.Manager->Start(desktop.Server.Name, why)) {
            std::fprintf(stderr, "no openbox: %s\n", qPrintable(why));
            return 1;
        }
    }
    qputenv("DISPLAY", desktop.Server.Name);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    StartKeyboardRules();
    X11WindowRequestsStart();
    SetDesktopStacking({[](const std::vector<std::uint32_t> &windows) {
                            ++gStackingReads;
                            return X11StackingOf(windows);
                        },
                        [](std::uint32_t window, std::uint32_t sibling, bool below) {
                            ++gRestacks;
                            X11Restack(window, sibling, below);
                        },
                        X11WindowManagerChanged});
    SetAskForAttention([](QWidget &window, bool ask) {
        if (const WId id = window.internalWinId())
            X11AskForAttention(std::uint32_t(id), ask);
    });
    if (StartDesktopFacts(RecordDesktopFact))
        InstallDesktopFacts({CatchUpDesktopFacts, DesktopTimeNow, WatchDesktopWindow});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopDesktopFacts();
    return 0;
}
