// Pages of 80 rows of one conversation of 10,000, 100,000 and 1,000,000
// messages (both directions, some within one second, beside another
// conversation) through the history manager, each timing beside its limit:
// 20 ms up to 100,000 messages, 50 ms at 1,000,000, counts included.
//   count       the last page with no count known to the manager
//   first/last  the end pages, count known
//   middle      a page in the middle reached from nothing known
//   next/prev   a page in the middle reached from its neighbour after or
//               before it, as the history window pages
//   rows-count  the count the previous way, counting the rows of the pair
// The rows are loaded once per size over a connection of the bench's own, in
// transactions of 50,000 rows.
#include "AES.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace
{

constexpr int PageSize = 80;
constexpr qint32 Me = 1001;
constexpr qint32 Peer = 1002;
constexpr qint32 Other = 1003;
const QString KeyText = USERDBSettings.ContentKeyText;

double LimitMs(int messages)
{
    return messages >= 1000000 ? 50 : 20;
}

QDateTime SendTime(int n)
{
    // Three messages in every four seconds: runs of equal times.
    return QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(n) * 3 / 4);
}

void Check(bool ok, const QSqlQuery &query)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::abort();
    }
}

// The conversation's rows, with every tenth row another conversation's.
void Load(const QString &path, int messages)
{
    const auto start = Clock::now();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "bench-load");
        db.setDatabaseName(path);
        if (!db.open())
            std::abort();
        QSqlQuery query(db);
        const int total = messages + messages / 9;
        for (int n = 0; n < total; ++n) {
            if (n % 50000 == 0) {
                if (n > 0)
                    db.commit();
                db.transaction();
                Check(query.prepare(
                          USERDBSchema::InsertSql(USERDBSchema::Table(USERDBSchema::tbMessages))),
                      query);
            }
            const bool other = n % 10 == 9;
            const bool mine = n % 2 == 0;
            for (const QVariant &value :
                 QVariantList{QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')), 0, 0,
                              EncryptString(QStringLiteral("message %1, 好的").arg(n), KeyText),
                              QStringLiteral("\"Tahoma\", 9, []"), mine ? Me : Peer,
                              QStringLiteral("nick"), QStringLiteral("actual"),
                              other  ? Other
                              : mine ? Peer
                                     : Me,
                              QStringLiteral("rnick"), QStringLiteral("ractual"), SendTime(n)})
                query.addBindValue(value);
            Check(query.exec(), query);
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-load");
    std::printf("loaded %d rows in %.1f s\n", messages + messages / 9,
                std::chrono::duration<double>(Clock::now() - start).count());
}

// One file per size, kept while that size's benchmarks run.
struct TFixture {
    explicit TFixture(int messages) : Messages(messages)
    {
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        DB.InitWhenLoginSuccess(Dir.path() + u'/');
        DB.CloseDatabase();
        Load(DB.DBFileName(), messages);
        DB.OpenDatabase();
        std::vector<TDB_Message> rows;
        DB.GetMessages(Me, Peer, PageSize, 0, rows, Pages);
    }
    // Forgets the counts and the places known from pages read.
    void Forget() { DB.ClearMessages(-1, -2); }
    int Page(int index)
    {
        std::vector<TDB_Message> rows;
        int pages = 0;
        DB.GetMessages(Me, Peer, PageSize, index, rows, pages);
        return pages == Pages ? int(rows.size()) : -1;
    }

    int Messages;
    QTemporaryDir Dir;
    TUSERDBManager DB;
    int Pages = 0;
};

std::unique_ptr<TFixture> gFixture;
TFixture &Fixture(int messages)
{
    if (!gFixture || gFixture->Messages != messages) {
        gFixture.reset();
        gFixture = std::make_unique<TFixture>(messages);
    }
    return *gFixture;
}

struct TSummaryRow {
    int Messages;
    std::string Kind;
    double Min, Median, Max;
};
std::vector<TSummaryRow> gSummary;

// Times body (after prepare, untimed) once per iteration; the median, the
// slowest and the limit go beside.
void Measure(benchmark::State &state, const char *kind,
             const std::function<void(TFixture &)> &prepare,
             const std::function<bool(TFixture &)> &body)
{
    TFixture &f = Fixture(int(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(f);
        state.ResumeTiming();
        const auto start = Clock::now();
        const bool ok = body(f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("wrong page");
            break;
        }
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["limit_ms"] = LimitMs(f.Messages);
    gSummary.push_back({f.Messages, kind, ms.front(), ms[ms.size() / 2], ms.back()});
}

void Nothing(TFixture &) {}

void Count(benchmark::State &state)
{
    Measure(
        state, "count", [](TFixture &f) { f.Forget(); }, [](TFixture &f) { return f.Page(0) > 0; });
}
void First(benchmark::State &state)
{
    Measure(state, "first", Nothing, [](TFixture &f) { return f.Page(1) == PageSize; });
}
void Last(benchmark::State &state)
{
    Measure(state, "last", Nothing, [](TFixture &f) { return f.Page(0) > 0; });
}
void Middle(benchmark::State &state)
{
    Measure(
        state, "middle",
        [](TFixture &f) {
            f.Forget();
            f.Page(0);
        },
        [](TFixture &f) { return f.Page(f.Pages / 2) == PageSize; });
}
void Next(benchmark::State &state)
{
    Measure(
        state, "next",
        [](TFixture &f) {
            f.Forget();
            f.Page(f.Pages / 2 + 1);
        },
        [](TFixture &f) { return f.Page(f.Pages / 2) == PageSize; });
}
void Prev(benchmark::State &state)
{
    Measure(
        state, "prev",
        [](TFixture &f) {
            f.Forget();
            f.Page(f.Pages / 2 - 1);
        },
        [](TFixture &f) { return f.Page(f.Pages / 2) == PageSize; });
}
void RowsCount(benchmark::State &state)
{
    Measure(state, "rows-count", Nothing, [](TFixture &f) {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "bench-count");
            db.setDatabaseName(f.DB.DBFileName());
            if (db.open()) {
                QSqlQuery query(db); // made on the open connection
                ok = query.exec(QStringLiteral("SELECT count(*) FROM MESSAGES WHERE "
                                               "(SENDER_USERID = %1 AND RECEIVER_USERID = %2) OR "
                                               "(SENDER_USERID = %2 AND RECEIVER_USERID = %1)")
                                    .arg(Me)
                                    .arg(Peer)) &&
                     query.next() && query.value(0).toInt() > 0;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("bench-count");
        return ok;
    });
}

void PrintSummary()
{
    std::printf("\nsummary (ms: min / median / max over the iterations, limit)\n");
    for (const TSummaryRow &row : gSummary)
        std::printf("%8d messages  %-10s %9.2f %9.2f %9.2f   limit %3.0f%s\n", row.Messages,
                    row.Kind.c_str(), row.Min, row.Median, row.Max, LimitMs(row.Messages),
                    row.Kind == "rows-count"          ? "  (the previous way)"
                    : row.Max > LimitMs(row.Messages) ? "  OVER"
                                                      : "");
}

} // namespace

// Cold reads walk far at the largest size: fewer of them.
#define HISTORY_PAGES(size, iterations, coldIterations)                                            \
    BENCHMARK(Count)->Arg(size)->Iterations(coldIterations)->Unit(benchmark::kMillisecond);        \
    BENCHMARK(First)->Arg(size)->Iterations(iterations)->Unit(benchmark::kMillisecond);            \
    BENCHMARK(Last)->Arg(size)->Iterations(iterations)->Unit(benchmark::kMillisecond);             \
    BENCHMARK(Middle)->Arg(size)->Iterations(coldIterations)->Unit(benchmark::kMillisecond);       \
    BENCHMARK(Next)->Arg(size)->Iterations(coldIterations)->Unit(benchmark::kMillisecond);         \
    BENCHMARK(Prev)->Arg(size)->Iterations(coldIterations)->Unit(benchmark::kMillisecond);         \
    BENCHMARK(RowsCount)->Arg(size)->Iterations(coldIterations)->Unit(benchmark::kMillisecond);

HISTORY_PAGES(10000, 100, 20)
HISTORY_PAGES(100000, 100, 10)
HISTORY_PAGES(1000000, 50, 5)

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFixture.reset();
    FirebirdEmbedded::Shutdown();
    PrintSummary();
    return 0;
}
