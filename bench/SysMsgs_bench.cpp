// The system-messages window over 10,000 notices kept in a history database
// of its own (offscreen), each timing beside its limit:
//   open     the window made and shown until its pages of 200 are read and
//            the newest notice is selected and shown, with one paint of the
//            window (500 ms);
//   filter   one keystroke in the search box on the notices page (50 ms);
//   delete   the selected notice removed, confirmed, from the list, the box
//            and the database (50 ms).
// The notices are stored once, through the history manager's own writes.
//
// Run: build/release/bench/SysMsgs_bench
#include "../tests/fakes/ScriptedPrompts.h"
#include "ClientSession.h"
#include "SessionParts.h"
#include "SysMsgMngFrm.h"
#include "SysMsgNotices.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace
{

constexpr int Notices = 10000;

TDB_SysMsg Notice(int n)
{
    TDB_SysMsg notice;
    notice.SID = 100000 + n;
    notice.MSGTYPE = 0;
    notice.CATEGORY = QStringLiteral(u"通知");
    notice.TITLE = QStringLiteral(u"第%1号通知：系统维护安排").arg(n);
    notice.CONTENT = QStringLiteral(u"<p>各位同事：</p><p>本周六 <b>22:00</b> 至次日 06:00 "
                                    u"进行系统维护，期间<i>办公系统</i>暂停使用。</p>"
                                    u"<p>通知编号 %1。</p>")
                         .arg(n);
    notice.LINK = QStringLiteral("http://oa.example.org/notice/%1;opentype=1").arg(n);
    notice.SENDER = 1001;
    notice.SENDTIME = 45000 + double(n) / 1440;
    return notice;
}

struct TFixture {
    TFixture()
    {
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        DB.InitWhenLoginSuccess(Dir.path() + u'/');
        const auto start = Clock::now();
        for (int n = 1; n <= Notices; ++n)
            DB.AddSysMsg(Notice(n));
        std::vector<TDB_SysMsg> rows;
        int pages = 0;
        DB.GetSysMsgs(-1, 1, 1, rows, pages); // waits for the writes
        std::printf("stored %d notices in %.1f s\n", Notices,
                    std::chrono::duration<double>(Clock::now() - start).count());
    }
    // A window on the notices page, loaded.
    std::unique_ptr<TfrmSysMsgMng> Open()
    {
        auto form = std::make_unique<TfrmSysMsgMng>(Session);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        while (form->LoadState() != TfrmSysMsgMng::Loaded ||
               form->WebBrowserBox->toPlainText().isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        form->pgctrlClient->SetActivePage(form->tbNotices);
        form->render(&Canvas);
        return form;
    }
    size_t Stored()
    {
        size_t count = 0;
        std::vector<TDB_SysMsg> rows;
        int pages = 0;
        for (int page = 1; DB.GetSysMsgs(-1, 500, page, rows, pages) > 0; ++page)
            count = rows.size();
        return count;
    }

    QTemporaryDir Dir;
    TUSERDBManager DB;
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.History = &DB;
        return parts;
    }()};
    TScriptedPrompts Prompts; // every question answered Yes
    QImage Canvas{700, 500, QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<TFixture> gFixture;
TFixture &Fixture()
{
    if (!gFixture)
        gFixture = std::make_unique<TFixture>();
    return *gFixture;
}

// Each kind's times in milliseconds, printed beside its limit at the end.
struct TTimes {
    const char *Kind;
    double Limit;
    std::vector<double> Ms;
};
std::vector<TTimes> gTimes;

// Runs prepare untimed and times body once per iteration (manual time);
// body's false fails the benchmark.
void Measure(benchmark::State &state, const char *kind, double limit,
             const std::function<void()> &prepare, const std::function<bool()> &body)
{
    TTimes &times = gTimes.emplace_back(TTimes{kind, limit, {}});
    for (auto _ : state) {
        prepare();
        const auto begin = Clock::now();
        if (!body())
            state.SkipWithError("wrong result");
        const std::chrono::duration<double> took = Clock::now() - begin;
        state.SetIterationTime(took.count());
        times.Ms.push_back(took.count() * 1000);
    }
    std::sort(times.Ms.begin(), times.Ms.end());
    if (!times.Ms.empty())
        state.counters["max_ms"] = times.Ms.back();
    state.counters["limit_ms"] = limit;
}

void Open(benchmark::State &state)
{
    TFixture &f = Fixture();
    std::unique_ptr<TfrmSysMsgMng> form;
    Measure(
        state, "open", 500, [&] { form.reset(); },
        [&] {
            form = f.Open();
            return form->Notices().Notices().size() == size_t(Notices) &&
                   form->Notices().SelectedSid() == 100000 + Notices;
        });
}

void Filter(benchmark::State &state)
{
    TFixture &f = Fixture();
    const std::unique_ptr<TfrmSysMsgMng> form = f.Open();
    // "第1" then "第12" and so on: each keystroke narrows the list.
    int keys = 0;
    const QString typed = QStringLiteral(u"第1234号");
    Measure(
        state, "filter", 50,
        [&] {
            if (keys == typed.size()) {
                keys = 0;
                form->edtLookup->SetText(QString());
            }
        },
        [&] {
            form->edtLookup->SetText(typed.left(++keys));
            form->render(&f.Canvas);
            return form->Notices().SelectedSid().has_value();
        });
}

void Delete(benchmark::State &state)
{
    TFixture &f = Fixture();
    const std::unique_ptr<TfrmSysMsgMng> form = f.Open();
    size_t left = form->Notices().Notices().size();
    Measure(
        state, "delete", 50, [] {},
        [&] {
            form->miRemoveSysMsgClick();
            form->render(&f.Canvas);
            return form->Notices().Notices().size() == --left;
        });
    // The database lost exactly the rows the window did.
    if (f.Stored() != left)
        state.SkipWithError("the database and the window disagree");
}

// The database's threads end before the process does; then the figures.
void Finish()
{
    gFixture.reset();
    FirebirdEmbedded::Shutdown();
    std::printf("\nsummary (ms: min / median / max over the iterations, limit)\n");
    for (const TTimes &t : gTimes)
        if (!t.Ms.empty())
            std::printf("%-8s %9.2f %9.2f %9.2f   limit %3.0f%s\n", t.Kind, t.Ms.front(),
                        t.Ms[t.Ms.size() / 2], t.Ms.back(), t.Limit,
                        t.Ms.back() > t.Limit ? "  OVER" : "");
}

} // namespace

BENCHMARK(Open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Filter)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Delete)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool known = !benchmark::ReportUnrecognizedArguments(argc, argv);
    if (known)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Finish();
    return known ? 0 : 1;
}
