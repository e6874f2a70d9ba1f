// The one-to-one chat window's file transfers, offscreen over the
// installation's pictures and skins.
//
// Refreshes: 100 transfers with the peer moving at once on the window's
// transfer page, each reporting its progress ten times a second; one
// second's worth of reports, 1,000, each copied into its row and the row
// redrawn, with the repaints they cause. The share of the main thread they
// take (main_thread_pct, time per second of transfers) has the limit 5 %.
// Dropped folder: the checks a folder of 10,000 files passes when dropped on
// the window (each file probed for another user, the sizes summed without
// following links). Limit 1 s.
#include "BTDOC20.h"
#include "BenchClock.h"
#include "BenchInstallation.h"
#include "BenchSession.h"
#include "BenchWidgets.h"
#include "ChatFiles.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "FileTransPage.h"
#include "SendFileChecks.h"
#include "VTCore_FileTrans.h"
#include "VTCore_VelotalkClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

constexpr qint32 PeerId = 10002;
constexpr int Transfers = 100;
constexpr int ReportsPerSecond = 10;
constexpr int FolderFiles = 10000;
constexpr double RefreshLimitPct = 5;
constexpr double CheckLimitMs = 1000;

struct TSummary {
    double RefreshPct = -1;
    double CheckMs = -1;
} gSummary;

QString Sid(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

// The peer's offer as the server pushes it.
void Offer(TFileTransManager &manager, int n)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:SendFile"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("sender_userid"), PeerId);
    top.AddWideString(QStringLiteral("sender_nickname"), QStringLiteral(u"陈芳"));
    top.AddAnsiString(QStringLiteral("sid"), Sid(n));
    top.AddWideString(QStringLiteral("filename"), QStringLiteral(u"季度报告_%1.docx").arg(n));
    top.AddBool32(QStringLiteral("isdir"), n % 10 == 0);
    top.AddInt64(QStringLiteral("allfilesize"), qint64(n) * 1024 * 1024);
    manager.HandleSendFile(doc);
}

struct TFixture {
    TFixture()
    {
        Peer->UserId = PeerId;
        Users.insert(PeerId, Peer);
        Peer->NickName = QStringLiteral(u"陈芳");
        Peer->LoginStatus = 1;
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

void HundredTransfersRefreshingTenTimesASecond(benchmark::State &state)
{
    TFixture fixture;
    TfrmChat *window = fixture.Windows->Open(PeerId);
    if (!window)
        return state.SkipWithError("no window");
    BenchWidgets::WaitExposed(*window);
    TFileTransManager &manager = *fixture.Client.FileTransManager();
    std::vector<TFileTransSessionPtr> sessions;
    for (int n = 1; n <= Transfers; ++n) {
        Offer(manager, n);
        sessions.push_back(manager.FindSessionBySID(Sid(n), true));
        if (!sessions.back())
            return state.SkipWithError("the offer was not taken");
        // Accepted and moving.
        sessions.back()->State = 2;
        sessions.back()->AllFileCount = sessions.back()->IsDir ? 40 : 1;
    }
    const TFileTransPage &page = *window->Files().Page();
    if (page.Rows().size() != size_t(Transfers) || !page.isVisible())
        return state.SkipWithError("the page does not show every transfer");
    QCoreApplication::processEvents();
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = BenchClock::ThreadSeconds();
        for (int r = 0; r < ReportsPerSecond; ++r) {
            ++step;
            for (const TFileTransSessionPtr &session : sessions) {
                session->Percent = step % 100;
                session->Rate = 512.0 + step % 1024;
                session->CurrentFileIndex = session->IsDir ? 1 + step % 40 : 1;
                emit fixture.Session.FileTransRefreshed(session.get());
            }
            // The repaints the reports asked for, as the event loop runs
            // them between reports.
            QCoreApplication::processEvents();
        }
        seconds += BenchClock::ThreadSeconds() - start;
    }
    if (page.Row(Sid(1))->Percent != step % 100)
        state.SkipWithError("the rows did not follow");
    gSummary.RefreshPct = state.iterations() ? 100.0 * seconds / double(state.iterations()) : 0;
    state.counters["main_thread_pct"] = gSummary.RefreshPct;
    state.counters["limit_pct"] = RefreshLimitPct;
}

void CheckDroppedFolderOfTenThousandFiles(benchmark::State &state)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("drop"));
    for (int sub = 0; sub < 100; ++sub) {
        const QString dir = folder + QStringLiteral("/part%1").arg(sub);
        QDir().mkpath(dir);
        for (int i = 0; i < FolderFiles / 100; ++i) {
            QFile file(dir + QStringLiteral("/file%1.txt").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write("0123456789") != 10)
                return state.SkipWithError("cannot write the folder");
        }
    }
    const TSendFileChecks checks;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const TSendRefusal refusal = checks.Check(folder, true);
        const double ms = clock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        if (refusal != TSendRefusal::None)
            state.SkipWithError("the folder was refused");
    }
    if (FolderTotalSize(folder) != qint64(FolderFiles) * 10)
        state.SkipWithError("not every file counted");
    gSummary.CheckMs = worst;
    state.counters["worst_ms"] = worst;
    state.counters["limit_ms"] = CheckLimitMs;
}

void PrintSummary()
{
    const TSummary &s = gSummary;
    std::printf("\nsummary\n");
    std::printf("  %d transfers refreshing %d times a second: %.2f %% of the main thread   "
                "limit %.0f %%%s\n",
                Transfers, ReportsPerSecond, s.RefreshPct, RefreshLimitPct,
                s.RefreshPct > RefreshLimitPct ? "  OVER" : "");
    std::printf("  checks of a dropped folder of %d files: worst %.1f ms   limit %.0f ms%s\n",
                FolderFiles, s.CheckMs, CheckLimitMs, s.CheckMs > CheckLimitMs ? "  OVER" : "");
}

} // namespace

BENCHMARK(HundredTransfersRefreshingTenTimesASecond)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckDroppedFolderOfTenThousandFiles)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
