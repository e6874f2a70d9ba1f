// The shared-files page of a group window over a shelf held in memory.
//
// Fill: a list answer of 2,000 shared files taken by the page (its rows
// built from the shelf's copies) and the list's first paint. Limit 50 ms.
// Transfers: 20 downloads running at once, each reporting its progress ten
// times a second (a block every 100 ms); one second's worth of reports,
// 200, each read again and its row redrawn, with the repaints they cause.
// The share of the main thread this costs (main_thread_pct, time per
// second of transfers) has the limit 5 %.
#include "../tests/Main/Chat/FakeShareShelf.h"
#include "../tests/Main/support/TestSession.h"
#include "BenchClock.h"
#include "BenchInstallation.h"
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "GroupShareFilesPage.h"
#include "ShareFilesView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace
{

constexpr qint32 Group = 7;
constexpr int Files = 2000;
constexpr int Transfers = 20;
constexpr int ReportsPerSecond = 10;

QString Sid(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

struct TPage {
    TPage()
    {
        for (int i = 0; i < Files; ++i) {
            TShareFileCopy entry;
            entry.Sid = Sid(i + 1);
            entry.Name = QStringLiteral(u"季度报告_%1.docx").arg(i);
            entry.IsDir = i % 50 == 0;
            entry.FileCount = entry.IsDir ? 12 : 1;
            entry.Size = qint64(i + 1) * 37 * 1024;
            entry.CreateTime = 45000.0 + i / 100.0;
            entry.Uploader = QStringLiteral(u"成员%1").arg(i % 40);
            entry.UploaderId = 100 + i % 40;
            Shelf.Files.push_back(entry);
        }
        TShareFilesPageLinks links;
        links.Id = Group;
        links.Shelf = &Shelf;
        links.OwnerId = [] { return 1; };
        Page = std::make_unique<TGroupShareFilesPage>(Session, std::move(links));
        Page->resize(300, 600);
        BenchWidgets::WaitExposed(*Page);
    }
    // Paints the view once, as its first frame.
    static void Paint(QWidget &view)
    {
        QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        view.render(&painter);
    }

    const QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"), 100);
    // The own user as the page reads it: through its session.
    TClientSession Session{SessionTest::UsersParts(Users, Me.get())};
    TFakeShareShelf Shelf;
    std::unique_ptr<TGroupShareFilesPage> Page;
};

void BM_ShareListFillAndFirstPaint(benchmark::State &state)
{
    TPage page;
    for (auto _ : state) {
        emit page.Session.ShareFilesListed(false, Group);
        TPage::Paint(*page.Page->Files());
    }
    if (page.Page->Files()->Looks().size() != size_t(Files))
        state.SkipWithError("the list does not hold every file");
    state.counters["limit_ms"] = 50;
}

void BM_TwentyTransfersRepaintingProgress(benchmark::State &state)
{
    TPage page;
    for (int i = 0; i < Transfers; ++i) {
        TShareJobCopy job;
        job.Sid = Sid(i + 1);
        job.Name = QStringLiteral(u"季度报告_%1.docx").arg(i);
        job.Path = QStringLiteral("/tmp/") + job.Name;
        job.FileIndex = 1;
        job.FileCount = 1;
        page.Shelf.DownloadJobs.push_back(job);
    }
    page.Page->Load();
    page.Page->SetActiveSheet(TGroupShareFilesPage::ssDownloads);
    QCoreApplication::processEvents();
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = BenchClock::ThreadSeconds();
        for (int r = 0; r < ReportsPerSecond; ++r) {
            ++step;
            for (TShareJobCopy &job : page.Shelf.DownloadJobs) {
                job.Percent = step % 100;
                job.Rate = 512.0 + step % 1024;
                emit page.Session.ShareJobChanged(false, false, Group, job.Sid);
            }
            // The repaints the reports asked for, as the event loop runs
            // them between blocks.
            QCoreApplication::processEvents();
        }
        seconds += BenchClock::ThreadSeconds() - start;
    }
    state.counters["main_thread_pct"] =
        state.iterations() ? 100.0 * seconds / double(state.iterations()) : 0;
    state.counters["limit_pct"] = 5;
}

} // namespace

BENCHMARK(BM_ShareListFillAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyTransfersRepaintingProgress)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true});
}
