// The transfer manager window over a manager holding 1,000 transfers.
//
// Open: the window made and filled from every transfer, and its first
// paint. Goal 100 ms. Keystroke: one character typed into the filter and
// the lists filtered again. Goal 20 ms. Progress: 100 transfers running,
// each reporting ten times a second; one second's worth of reports, 1,000,
// each copied into its row, with the repaints they cause; the share of the
// main thread this takes (main_thread_pct). Goal 5 %.
#include "../tests/Core/Managers/FileTransTestHost.h"
#include "../tests/Core/Managers/RecordingSession.h"
#include "BTDOC20.h"
#include "BenchClock.h"
#include "BenchInstallation.h"
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "FileTransMngFrm.h"
#include "VTUI_Edits.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace
{

constexpr int Transfers = 1000;
constexpr int Running = 100;
constexpr int ReportsPerSecond = 10;

struct TManager {
    TManager()
    {
        for (int i = 0; i < Transfers; ++i) {
            TBTDOC20 doc;
            doc.SetName(QStringLiteral("Server:SendFile"));
            doc.TopNode()->AddInt32(QStringLiteral("sender_userid"), 100 + i % 300);
            doc.TopNode()->AddWideString(QStringLiteral("sender_nickname"),
                                         QStringLiteral(u"成员%1").arg(i % 300));
            doc.TopNode()->AddAnsiString(QStringLiteral("sid"),
                                         QStringLiteral("%1").arg(i + 1, 32, 16, QLatin1Char('0')));
            doc.TopNode()->AddWideString(QStringLiteral("filename"),
                                         QStringLiteral(u"季度报告_%1.docx").arg(i));
            doc.TopNode()->AddBool32(QStringLiteral("isdir"), i % 50 == 0);
            doc.TopNode()->AddInt64(QStringLiteral("allfilesize"), qint64(i + 1) * 37 * 1024);
            Files.HandleSendFile(doc);
        }
    }
    static void Paint(QWidget &view)
    {
        QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        view.render(&painter);
    }

    TRecordingSession Engine;
    THost Host;
    TFileTransManager Files{Engine, Host};
    // The transfers as the window reads them: through its session; no
    // options.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.FileTrans = &Files;
        return parts;
    }()};
    TFileTransWindowLinks Links;
};

void BM_OpenWithThousandTransfers(benchmark::State &state)
{
    TManager manager;
    for (auto _ : state) {
        TfrmFileTransMng form(manager.Session, manager.Links);
        TManager::Paint(*form.zvRecvFiles);
        if (form.zvRecvFiles->Count() != Transfers)
            state.SkipWithError("the list does not hold every transfer");
    }
    state.counters["goal_ms"] = 100;
}

void BM_FilterKeystroke(benchmark::State &state)
{
    TManager manager;
    TfrmFileTransMng form(manager.Session, manager.Links);
    form.show();
    BenchWidgets::WaitExposed(form);
    int n = 0;
    for (auto _ : state) {
        // Alternating texts: every keystroke changes which rows show.
        form.edtLookup->setText(++n % 2 ? QStringLiteral("1") : QStringLiteral("12"));
        TManager::Paint(*form.zvRecvFiles);
    }
    state.counters["goal_ms"] = 20;
}

void BM_HundredTransfersReportingProgress(benchmark::State &state)
{
    TManager manager;
    TfrmFileTransMng form(manager.Session, manager.Links);
    form.show();
    BenchWidgets::WaitExposed(form);
    std::vector<TFileTransSessionPtr> running;
    {
        manager.Files.Lock();
        for (int i = 0; i < Running; ++i)
            running.push_back(manager.Files.Sessions()[size_t(i)]);
        manager.Files.UnLock();
    }
    for (const TFileTransSessionPtr &session : running)
        session->State = TFileTransSession::Transmitting;
    QCoreApplication::processEvents();
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = BenchClock::ThreadSeconds();
        for (int r = 0; r < ReportsPerSecond; ++r) {
            ++step;
            for (const TFileTransSessionPtr &session : running) {
                session->Percent = step % 100;
                session->Rate = 512.0 + step % 1024;
                emit manager.Session.FileTransRefreshed(session.get());
            }
            QCoreApplication::processEvents();
        }
        seconds += BenchClock::ThreadSeconds() - start;
    }
    state.counters["main_thread_pct"] =
        state.iterations() ? 100.0 * seconds / double(state.iterations()) : 0;
    state.counters["goal_pct"] = 5;
}

} // namespace

BENCHMARK(BM_OpenWithThousandTransfers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredTransfersReportingProgress)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true});
}
