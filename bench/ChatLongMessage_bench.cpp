// Messages that froze the transcript: one of 100,000 emotion codes (400 KB
// of text), one of real-shaped codes of the same length, and one of
// 8,000,000 plain characters, each received into a shown 420 x 500 box
// with the 89 emotions of a skin, timed from the add to the repainted box
// (a fresh box each time, so the transcript does not grow).
//
// Reported beside their limits: the median time of each, and whether the
// long one was cut with its visible line.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/ChatLongMessage_bench
#include "BenchText.h"
#include "GifWriter.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Resource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace
{

constexpr int EmotionCount = 89;
constexpr int ShortCodes = 100000;
constexpr qsizetype EmotionText = 400000;
constexpr qsizetype PlainText = 8000000;
constexpr double EmotionLimitMs = 200;
constexpr double PlainLimitMs = 1000;

const QString Font = QStringLiteral("\"微软雅黑\", 10, [], [333333]");

// The emotions of a skin, as the resource manager lists them; short codes
// ("/e00") or real-shaped ones ("[EM]e00[/EM]").
struct TEmotions {
    explicit TEmotions(bool shortCodes)
    {
        ResourceManager().Emotions.clear();
        for (int n = 0; n < EmotionCount; ++n) {
            const QString name = QStringLiteral("e%1").arg(n, 2, 10, QLatin1Char('0'));
            TEmotionItem item;
            item.Code = shortCodes ? u'/' + name : QStringLiteral("[EM]%1[/EM]").arg(name);
            item.FileName = Dir.filePath(name + QStringLiteral(".gif"));
            QFile file(item.FileName);
            file.open(QIODevice::WriteOnly);
            file.write(MakeGif(24, 24, {{quint8(1 + n % 3), 10}, {quint8(1 + (n + 1) % 3), 10}}));
            item.Index = n;
            ResourceManager().Emotions.push_back(item);
        }
    }
    // Codes one after another, cycling through the list, up to length.
    static QString Codes(qsizetype length)
    {
        QString text;
        for (int n = 0; text.size() < length; ++n)
            text += ResourceManager().Emotions[size_t(n % EmotionCount)].Code;
        return text.left(length);
    }
    QTemporaryDir Dir;
};

std::map<std::string, double> gMedians;
bool gCutShown = false;

// Receives content into a new box; the time from the add to the repainted box.
double Receive(const QString &content, bool *cutShown = nullptr)
{
    TVTChatBox box;
    box.resize(420, 500);
    box.show();
    box.InitWebBrowser();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    box.AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:00:00"),
                       QStringLiteral("100001"), content, Font, false, QString(), false, false);
    box.repaint();
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (cutShown)
        *cutShown = box.WebBrowser()->toPlainText().contains(QStringLiteral("消息过长"));
    return ms;
}

void Run(benchmark::State &state, const std::string &name, const QString &content,
         bool *cutShown = nullptr)
{
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = Receive(content, cutShown);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    gMedians[name] = times[times.size() / 2];
}

void EmotionCodesShort(benchmark::State &state)
{
    TEmotions emotions(true);
    Run(state, "short", TEmotions::Codes(qsizetype(ShortCodes) * 4));
}

void EmotionCodesReal(benchmark::State &state)
{
    TEmotions emotions(false);
    Run(state, "real", TEmotions::Codes(EmotionText));
}

void PlainEightMillion(benchmark::State &state)
{
    TEmotions emotions(false);
    Run(state, "plain", ConversationWords(PlainText), &gCutShown);
}

void Line(const char *what, double ms, double limit, const char *note = "")
{
    std::printf("  %-52s %8.1f ms   limit %5.0f ms%s%s\n", what, ms, limit,
                ms > limit ? "  OVER" : "", note);
}

void PrintSummary()
{
    std::printf("\nsummary (median, from the add to the repainted box; at most %d emotion "
                "pictures and %lld characters shown per message)\n",
                ChatBoxMaxEmotions, static_cast<long long>(ChatBoxMaxShownChars));
    Line("100,000 emotion codes of 4 characters (400 KB)", gMedians["short"], EmotionLimitMs);
    Line("emotion codes [EM]..[/EM], 400,000 characters", gMedians["real"], EmotionLimitMs);
    Line("8,000,000 plain characters", gMedians["plain"], PlainLimitMs,
         gCutShown ? "  (cut, its line shown)" : "  (not cut)");
}

} // namespace

BENCHMARK(EmotionCodesShort)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EmotionCodesReal)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainEightMillion)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
