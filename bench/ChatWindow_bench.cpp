// The one-to-one chat window: opening it until it is shown, and sending
// 10,000 characters with 20 pictures until the echo is in the transcript,
// against their limits (200 ms to shown, 50 ms from send to echo).
// Offscreen, over the installation's pictures and skins.
#include "BenchInstallation.h"
#include "BenchSession.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr qint32 PeerId = 10002;
constexpr int Characters = 10000;
constexpr int Pictures = 20;
constexpr double ShownLimitMs = 200;
constexpr double EchoLimitMs = 50;

struct TSummary {
    double ShownMs = 0;
    double WorstShownMs = 0;
    double EchoMs = 0;
    double WorstEchoMs = 0;
} gSummary;

struct TFixture {
    TFixture()
    {
        Peer->UserId = PeerId;
        Users.insert(PeerId, Peer);
        Peer->NickName = QStringLiteral(u"陈芳");
        Peer->LoginStatus = 1;
        Peer->Signature = QStringLiteral(u"今天也要加油！");
        TChatLinks links = DefaultChatLinks(Session);
        Windows = std::make_unique<TChatWindows>(Session, links);
    }
    TVelotalkClient Client;
    // The peer as the window finds it: through its session.
    QHash<qint32, TOtherUserPtr> Users;
    TClientSession Session{BenchSession::EngineParts(Client, Users)};
    TOtherUserPtr Peer = std::make_shared<TOtherUser>();
    std::unique_ptr<TChatWindows> Windows;
};

// The median and the worst of the times.
std::pair<double, double> Spread(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void OpenUntilShown(benchmark::State &state)
{
    TFixture fixture;
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TfrmChat *window = fixture.Windows->Open(PeerId);
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!window || !window->isVisible())
            state.SkipWithError("the window did not show");
        fixture.Windows->CloseAll();
        QCoreApplication::processEvents();
    }
    std::tie(gSummary.ShownMs, gSummary.WorstShownMs) = Spread(times);
    state.counters["shown_ms"] = gSummary.ShownMs;
}

void SendLongWithPictures(benchmark::State &state)
{
    TFixture fixture;
    QTemporaryDir folder;
    std::vector<QString> files;
    for (int i = 0; i < Pictures; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 17 % 360, 200, 200));
        files.push_back(folder.filePath(QStringLiteral("p%1.png").arg(i)));
        image.save(files.back());
    }
    TfrmChat *window = fixture.Windows->Open(PeerId);
    if (!window)
        return state.SkipWithError("no window");
    const QString text(Characters / Pictures, u'字');
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &file : files) {
            window->InputBox()->insertPlainText(text);
            window->InsertImage(file);
        }
        const int before = window->ChatBox()->ItemCount();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window->SendMessage();
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (window->ChatBox()->ItemCount() != before + 1)
            state.SkipWithError("no echo");
    }
    std::tie(gSummary.EchoMs, gSummary.WorstEchoMs) = Spread(times);
    state.counters["echo_ms"] = gSummary.EchoMs;
}

void PrintSummary()
{
    const TSummary &s = gSummary;
    std::printf("\nsummary\n");
    std::printf("  open until shown: median %.1f ms  worst %.1f ms   limit %.0f ms%s\n", s.ShownMs,
                s.WorstShownMs, ShownLimitMs, s.ShownMs > ShownLimitMs ? "  OVER" : "");
    std::printf("  send %d characters with %d pictures until the echo: median %.1f ms  worst %.1f "
                "ms   limit %.0f ms%s\n",
                Characters, Pictures, s.EchoMs, s.WorstEchoMs, EchoLimitMs,
                s.EchoMs > EchoLimitMs ? "  OVER" : "");
}

} // namespace

BENCHMARK(OpenUntilShown)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SendLongWithPictures)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
