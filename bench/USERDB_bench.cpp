// The history database with one conversation of 100,000 messages: reading
// its first, last and a middle page of 80 rows, with the row count already
// known to the manager and without, and storing one message with its commit;
// beside the same work on SQLite through Qt Sql's SQLite driver (same
// columns, same indexes, the content enciphered the same way, count plus
// LIMIT/OFFSET). The 100,000 rows are loaded once per engine in one
// transaction; that rate is printed with the summary.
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
#include <map>
#include <memory>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace
{

constexpr int Messages = 100000;
constexpr int PageSize = 80;
constexpr int PageCount = (Messages + PageSize - 1) / PageSize;
constexpr qint32 Me = 1001;
constexpr qint32 Peer = 1002;
const QString SqliteName = QStringLiteral("bench-sqlite");
const QString KeyText = QStringLiteral("A71D5E08B4E6");

enum TPosition { First, Middle, Last };
int PageIndexOf(TPosition position)
{
    return position == First ? 1 : position == Middle ? PageCount / 2 : PageCount;
}

QString MsgId(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}
QString Content(int n)
{
    return QStringLiteral("message %1: see you at the meeting at three, 好的").arg(n);
}
QDateTime SendTime(int n)
{
    return QDateTime(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC).addSecs(n);
}

std::map<std::string, double> gMedianMs; // per benchmark, for the summary
std::map<std::string, double> gLoadPerSecond;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Check(bool ok, const QSqlQuery &query)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::abort();
    }
}

// Values of one MESSAGES row as the manager writes them.
QVariantList Row(int n)
{
    const bool mine = n % 2 == 0;
    return {MsgId(n),
            0,
            0,
            EncryptString(Content(n), KeyText),
            QStringLiteral("\"Tahoma\", 9, []"),
            mine ? Me : Peer,
            QStringLiteral("nick"),
            QStringLiteral("actual"),
            mine ? Peer : Me,
            QStringLiteral("rnick"),
            QStringLiteral("ractual"),
            SendTime(n)};
}

void Load(QSqlDatabase &db, const QString &insertSql, const char *engine)
{
    const auto start = Clock::now();
    db.transaction();
    QSqlQuery query(db);
    Check(query.prepare(insertSql), query);
    for (int n = 0; n < Messages; ++n) {
        for (const QVariant &value : Row(n))
            query.addBindValue(value);
        Check(query.exec(), query);
    }
    db.commit();
    gLoadPerSecond[engine] = Messages / Seconds(start);
}

// The two databases, built on first use and kept for the whole run.
struct TFixture {
    QTemporaryDir Dir;
    TUSERDBManager Firebird;
    QSqlDatabase Sqlite;
    qint64 SqliteCount = -1; // the count a caching reader would keep
    int NextId = Messages;

    TFixture()
    {
        // Firebird: the manager makes the file and its schema (its template
        // kept in the run's own folder); the rows are loaded over a
        // connection of our own while it is closed.
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        Firebird.InitWhenLoginSuccess(Dir.path() + u'/');
        Firebird.CloseDatabase();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "bench-load");
            db.setDatabaseName(Firebird.DBFileName());
            if (!db.open())
                std::abort();
            Load(db, USERDBSchema::InsertSql(USERDBSchema::Table(USERDBSchema::tbMessages)),
                 "Firebird");
            db.close();
        }
        QSqlDatabase::removeDatabase("bench-load");
        Firebird.OpenDatabase();

        Sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SqliteName);
        Sqlite.setDatabaseName(Dir.path() + QStringLiteral("/history.sqlite"));
        if (!Sqlite.open())
            std::abort();
        QSqlQuery query(Sqlite);
        for (const char *sql :
             {"CREATE TABLE MESSAGES (MSGID VARCHAR(50) NOT NULL PRIMARY KEY, MSGTYPE SMALLINT "
              "NOT NULL, MSGLEVEL SMALLINT NOT NULL, CONTENT VARCHAR(8192) NOT NULL, FONT "
              "VARCHAR(50) NOT NULL, SENDER_USERID INTEGER NOT NULL, SENDER_NICKNAME "
              "VARCHAR(20) NOT NULL, SENDER_ACTUALNAME VARCHAR(20) NOT NULL, RECEIVER_USERID "
              "INTEGER NOT NULL, RECEIVER_NICKNAME VARCHAR(20) NOT NULL, RECEIVER_ACTUALNAME "
              "VARCHAR(20) NOT NULL, SENDTIME TIMESTAMP NOT NULL)",
              "CREATE INDEX IX_MESSAGES_PAIR ON MESSAGES (SENDER_USERID, RECEIVER_USERID, "
              "SENDTIME)",
              "CREATE INDEX IX_MESSAGES_TIME ON MESSAGES (SENDTIME)"})
            Check(query.exec(QString::fromLatin1(sql)), query);
        Load(Sqlite,
             QStringLiteral("INSERT INTO MESSAGES VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             "SQLite");
    }
    ~TFixture()
    {
        Firebird.CloseDatabase();
        Sqlite.close();
        Sqlite = QSqlDatabase();
        QSqlDatabase::removeDatabase(SqliteName);
    }
};

std::unique_ptr<TFixture> gFixture;
TFixture &Fixture()
{
    if (!gFixture)
        gFixture = std::make_unique<TFixture>();
    return *gFixture;
}

const char *const PairWhere = "(SENDER_USERID = ? AND RECEIVER_USERID = ?) OR "
                              "(SENDER_USERID = ? AND RECEIVER_USERID = ?)";

// One page the plain way: count, then LIMIT/OFFSET in send-time order, each
// row read and its content deciphered like the manager's rows.
std::vector<TDB_Message> SqlitePage(TFixture &f, int pageIndex, bool countCached)
{
    if (!countCached || f.SqliteCount < 0) {
        QSqlQuery count(f.Sqlite);
        count.prepare(QStringLiteral("SELECT count(*) FROM MESSAGES WHERE ") + PairWhere);
        for (const QVariant &v : QVariantList{Me, Peer, Peer, Me})
            count.addBindValue(v);
        Check(count.exec() && count.next(), count);
        f.SqliteCount = count.value(0).toLongLong();
    }
    QSqlQuery query(f.Sqlite);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM MESSAGES WHERE ") + PairWhere +
                  QStringLiteral(" ORDER BY SENDTIME ASC LIMIT ? OFFSET ?"));
    for (const QVariant &v : QVariantList{Me, Peer, Peer, Me, PageSize, (pageIndex - 1) * PageSize})
        query.addBindValue(v);
    Check(query.exec(), query);
    std::vector<TDB_Message> rows;
    while (query.next()) {
        TDB_Message row;
        row.MSGID = query.value(0).toString();
        row.MSGTYPE = quint8(query.value(1).toInt());
        row.MSGLEVEL = quint8(query.value(2).toInt());
        row.CONTENT = DecryptString(query.value(3).toString(), KeyText);
        row.FONT = query.value(4).toString();
        row.SENDER_USERID = query.value(5).toInt();
        row.SENDER_NICKNAME = query.value(6).toString();
        row.SENDER_ACTUALNAME = query.value(7).toString();
        row.RECEIVER_USERID = query.value(8).toInt();
        row.RECEIVER_NICKNAME = query.value(9).toString();
        row.RECEIVER_ACTUALNAME = query.value(10).toString();
        row.SENDTIME = DateTime::FromQDateTime(query.value(11).toDateTime());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PageKey(TPosition position, bool countCached)
{
    static const char *const Names[] = {"first", "middle", "last"};
    return std::string(Names[position]) + (countCached ? "/cached" : "/uncached");
}

// Median and 95th percentile of the timed calls, kept for the summary.
void Finish(benchmark::State &state, std::vector<double> &ms, const std::string &key)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    gMedianMs[key] = ms[ms.size() / 2];
}

void BM_FirebirdPage(benchmark::State &state, TPosition position, bool countCached)
{
    TFixture &f = Fixture();
    std::vector<double> ms;
    int pages = 0;
    for (auto _ : state) {
        if (!countCached) {
            state.PauseTiming();
            f.Firebird.ClearMessages(-1, -2); // deletes nothing, forgets the counts
            state.ResumeTiming();
        }
        std::vector<TDB_Message> rows;
        const auto start = Clock::now();
        f.Firebird.GetMessages(Me, Peer, PageSize, PageIndexOf(position), rows, pages);
        ms.push_back(Seconds(start) * 1e3);
        if (rows.size() != size_t(PageSize) || pages != PageCount)
            state.SkipWithError("wrong page");
    }
    Finish(state, ms, "Firebird/" + PageKey(position, countCached));
}

void BM_SqlitePage(benchmark::State &state, TPosition position, bool countCached)
{
    TFixture &f = Fixture();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto rows = SqlitePage(f, PageIndexOf(position), countCached);
        ms.push_back(Seconds(start) * 1e3);
        if (rows.size() != size_t(PageSize))
            state.SkipWithError("wrong page");
    }
    Finish(state, ms, "SQLite/" + PageKey(position, countCached));
}

// One more message of the conversation, in a transaction of its own.
void BM_FirebirdInsert(benchmark::State &state)
{
    TFixture &f = Fixture();
    std::vector<double> ms;
    for (auto _ : state) {
        const int n = f.NextId++;
        const auto start = Clock::now();
        const bool ok = f.Firebird.AddMessage(THistoryCopy::Live,
                                              {.MSGID = MsgId(n),
                                               .CONTENT = Content(n),
                                               .FONT = "\"Tahoma\", 9, []",
                                               .SENDER_USERID = Me,
                                               .SENDER_NICKNAME = "nick",
                                               .SENDER_ACTUALNAME = "actual",
                                               .RECEIVER_USERID = Peer,
                                               .RECEIVER_NICKNAME = "rnick",
                                               .RECEIVER_ACTUALNAME = "ractual",
                                               .SENDTIME = DateTime::FromQDateTime(SendTime(n))});
        ms.push_back(Seconds(start) * 1e3);
        if (!ok)
            state.SkipWithError("insert failed");
    }
    Finish(state, ms, "Firebird/insert");
}

void BM_SqliteInsert(benchmark::State &state)
{
    TFixture &f = Fixture();
    std::vector<double> ms;
    for (auto _ : state) {
        const int n = f.NextId++;
        const auto start = Clock::now();
        QSqlQuery query(f.Sqlite);
        query.prepare(
            QStringLiteral("INSERT INTO MESSAGES VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant &value : Row(n))
            query.addBindValue(value);
        const bool ok = query.exec();
        ms.push_back(Seconds(start) * 1e3);
        if (!ok)
            state.SkipWithError("insert failed");
    }
    Finish(state, ms, "SQLite/insert");
}

void PrintSummary()
{
    std::printf("\nsummary (medians; ratio = Firebird / SQLite time)\n");
    for (const auto &[engine, rate] : gLoadPerSecond)
        std::printf("load of %d rows in one transaction: %-8s %8.0f rows/s\n", Messages,
                    engine.c_str(), rate);
    for (const char *kind : {"first/cached", "last/cached", "middle/cached", "first/uncached",
                             "last/uncached", "middle/uncached", "insert"}) {
        const auto a = gMedianMs.find(std::string("Firebird/") + kind);
        const auto b = gMedianMs.find(std::string("SQLite/") + kind);
        if (a == gMedianMs.end() || b == gMedianMs.end())
            continue;
        std::printf("%-16s Firebird %9.3f ms   SQLite %9.3f ms   ratio %6.2f\n", kind, a->second,
                    b->second, a->second / b->second);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_FirebirdPage, first / cached, First, true)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirebirdPage, last / cached, Last, true)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirebirdPage, middle / cached, Middle, true)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirebirdPage, first / uncached, First, false)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirebirdPage, last / uncached, Last, false)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirebirdPage, middle / uncached, Middle, false)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqlitePage, first / cached, First, true)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqlitePage, last / cached, Last, true)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqlitePage, middle / cached, Middle, true)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqlitePage, first / uncached, First, false)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqlitePage, last / uncached, Last, false)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqlitePage, middle / uncached, Middle, false)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirebirdInsert)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsert)->Iterations(1000)->Unit(benchmark::kMillisecond);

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
