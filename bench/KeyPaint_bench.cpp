// A key press to its paint, real keys through X: the time from a key
// pressed on a private X server (XTEST, as a keyboard's) until the text box
// it reaches paints, and the main thread's CPU time for the whole key
// (press, release and what they leave for later), at a typist's pace. First
// the bare paint of the same key in a plain text box, before the program's
// desktop facts and stacking start (its keyboard rules start with the
// application, as in the program); then the chat window's input box, with
// the desktop facts and stacking started as the program starts them.
// Without a window manager, or under openbox: VT_BENCH_WM=openbox.
#include "BenchSession.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "OpenboxOnX.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_DesktopFacts.h"
#include "VTUI_Keyboard.h"
#include "VTUI_Resource.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WindowShow.h"
#include "X11DesktopFacts.h"
#include "X11WindowRequests.h"
#include "XTestTypist.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr qint32 PeerId = 10002;
// Keys typed in each window, one at a time with a typist's gap between
// them (the program's timers after a key run within it).
constexpr int Keys = 200;
constexpr int GapMs = 40;
// Longer than this a key counts as lost.
constexpr int KeyPatienceMs = 5000;
// The box is emptied this often, so every key paints about as much.
constexpr int KeysPerLine = 40;

using TClock = std::chrono::steady_clock;

double ThreadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

TXTestTypist *gTypist = nullptr;

// Watches the text box: the key's press and release reaching it, and its
// paint after the press.
class TKeyWatch : public QObject
{
public:
    explicit TKeyWatch(QTextEdit &box) : FBox(box) { qApp->installEventFilter(this); }
    ~TKeyWatch() override { qApp->removeEventFilter(this); }
    TKeyWatch(const TKeyWatch &) = delete;
    TKeyWatch &operator=(const TKeyWatch &) = delete;

    void Reset()
    {
        Pressed = false;
        Released = false;
        Painted.reset();
    }

    // The box's window made active again while typing (each costs a
    // repaint of the whole window).
    int Activations = 0;

    bool Pressed = false;
    bool Released = false;
    std::optional<TClock::time_point> Painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &FBox && type == QEvent::KeyPress && event->spontaneous())
            Pressed = true;
        else if (watched == &FBox && type == QEvent::KeyRelease && event->spontaneous())
            Released = true;
        else if (watched == FBox.window() && type == QEvent::WindowActivate)
            ++Activations;
        else if (watched == FBox.viewport() && type == QEvent::Paint && Pressed && !Painted)
            Painted = TClock::now();
        return false;
    }

private:
    QTextEdit &FBox;
};

// Runs the event loop until done says so or ms passed; false on the time.
// It sleeps between events as the program's own loop does: processEvents
// with a time limit never waits, and its spinning would count as the key's
// main-thread time (and grow with the time the key takes to paint).
template <class TDone> bool Until(TDone done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait below when nothing else comes.
    QTimer patience;
    patience.start(ms);
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The box has the keyboard: its window active, the focus in it.
bool Focused(QTextEdit &box)
{
    box.window()->activateWindow();
    box.setFocus();
    return Until(
        [&] {
            return QApplication::activeWindow() == box.window() &&
                   QApplication::focusWidget() == &box;
        },
        10000);
}

double Percentile(std::vector<double> times, double share)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, std::size_t(double(times.size()) * share))];
}

// Types Keys keys into box, one an iteration; the iteration's time is the
// press's way to the paint.
void TypeInto(benchmark::State &state, QTextEdit &box, const char *name)
{
    if (!gTypist || !gTypist->Ready())
        return state.SkipWithError("no keyboard");
    if (!Focused(box))
        return state.SkipWithError("the box did not get the keyboard");
    TKeyWatch watch(box);
    box.clear();
    Idle(200);
    std::vector<double> toPaint;
    double cpu = 0;
    int typed = 0;
    for (auto _ : state) {
        if (typed % KeysPerLine == 0) {
            box.clear();
            Idle(GapMs);
        }
        watch.Reset();
        const double cpuBefore = ThreadCpuUs();
        const TClock::time_point pressed = TClock::now();
        gTypist->Key(true);
        if (!Until([&] { return watch.Painted.has_value(); }, KeyPatienceMs))
            return state.SkipWithError("a key did not paint");
        const double ms =
            std::chrono::duration<double, std::milli>(*watch.Painted - pressed).count();
        gTypist->Key(false);
        Until([&] { return watch.Released; }, KeyPatienceMs);
        Idle(GapMs);
        cpu += ThreadCpuUs() - cpuBefore;
        toPaint.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        ++typed;
    }
    if (toPaint.empty())
        return;
    state.counters["median_ms"] = Percentile(toPaint, 0.5);
    state.counters["p90_ms"] = Percentile(toPaint, 0.9);
    state.counters["p99_ms"] = Percentile(toPaint, 0.99);
    state.counters["cpu_us/key"] = cpu / double(toPaint.size());
    state.counters["activations"] = watch.Activations;
    std::printf("%-22s median %.3f ms  p90 %.3f ms  p99 %.3f ms  main thread %.0f us a key\n", name,
                Percentile(toPaint, 0.5), Percentile(toPaint, 0.9), Percentile(toPaint, 0.99),
                cpu / double(toPaint.size()));
}

void TypeInPlainBox(benchmark::State &state, const char *name)
{
    QWidget window;
    window.setGeometry(60, 60, 500, 400);
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QTextEdit(&window);
    layout->addWidget(box);
    window.show();
    TypeInto(state, *box, name);
}

// A plain window with a text box, before the program's desktop facts and
// stacking start.
void BM_BarePaint(benchmark::State &state)
{
    TypeInPlainBox(state, "bare paint");
}

// The program's desktop as it starts it: the keyboard rules, the stacking,
// the desktop facts and the attention.
void StartProgramDesktop()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartKeyboardRules();
    X11WindowRequestsStart();
    SetDesktopStacking({X11StackingOf, X11Restack, X11WindowManagerChanged});
    // VT_BENCH_FACTS=0: without the desktop facts, to tell their share.
    if (qEnvironmentVariable("VT_BENCH_FACTS") != QLatin1String("0") &&
        StartDesktopFacts(RecordDesktopFact))
        InstallDesktopFacts({CatchUpDesktopFacts, DesktopTimeNow, WatchDesktopWindow});
    SetAskForAttention([](QWidget &window, bool ask) {
        if (const WId id = window.internalWinId())
            X11AskForAttention(std::uint32_t(id), ask);
    });
}

struct TChat {
    TChat()
    {
        Peer->UserId = PeerId;
        Peer->NickName = QStringLiteral(u"陈芳");
        Peer->LoginStatus = 1;
        Users.insert(PeerId, Peer);
        Windows = std::make_unique<TChatWindows>(Session, DefaultChatLinks(Session));
    }
    TVelotalkClient Client;
    QHash<qint32, TOtherUserPtr> Users;
    TClientSession Session{BenchSession::EngineParts(Client, Users)};
    TOtherUserPtr Peer = std::make_shared<TOtherUser>();
    std::unique_ptr<TChatWindows> Windows;
};

// The chat window the user asked for, its input box.
void BM_ChatKey(benchmark::State &state)
{
    StartProgramDesktop();
    TChat chat;
    TfrmChat *window = chat.Windows->Open(PeerId);
    if (!window || !window->InputBox())
        return state.SkipWithError("no chat window");
    Until([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 10000);
    TypeInto(state, *window->InputBox(), "chat input box");
    chat.Windows->CloseAll();
    QCoreApplication::processEvents();
}

// The same plain box once the program's desktop runs.
void BM_PlainKeyInProgram(benchmark::State &state)
{
    StartProgramDesktop();
    TypeInPlainBox(state, "plain box in program");
}

BENCHMARK(BM_BarePaint)->Iterations(Keys)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatKey)->Iterations(Keys)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainKeyInProgram)->Iterations(Keys)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TXvfbServer server;
    std::unique_ptr<TOpenboxOnX> manager;
    QString why;
    if (!server.Start(QStringLiteral("1280x800x24"), why)) {
        std::fprintf(stderr, "no X server: %s\n", qPrintable(why));
        return 1;
    }
    if (qEnvironmentVariable("VT_BENCH_WM") == QLatin1String("openbox")) {
        manager = std::make_unique<TOpenboxOnX>();
        if (!manager->Start(server.Name, why)) {
            std::fprintf(stderr, "no openbox: %s\n", qPrintable(why));
            return 1;
        }
    }
    qputenv("DISPLAY", server.Name);
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("VT_APP_ROOT"))
        qputenv("VT_APP_ROOT", VT_APPROOT);
    QApplication app(argc, argv);
    ResourceManager().Init();
    SkinManager().SetSkinDir(QStringLiteral(VT_APPROOT "/Skins"));
    SkinManager().Init();
    TXTestTypist typist(server.Name.constData());
    gTypist = &typist;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopDesktopFacts();
    return 0;
}
