// A page turn of a group window's history page over 100,000 stored messages
// of the group (beside 10,000 of another group): the pager's link reads the
// page of 80 rows from the history database and the transcript shows them,
// the queued rows included. Previous and next alternate in the middle of
// the history, as a reader pages. Goal: 60 ms a turn, the slowest included
// (the median printed beside it); the store's read alone is timed beside it. The rows
// are loaded once over a connection of the bench's own, in transactions of
// 50,000 rows.
#include "../tests/Main/support/TestSession.h"
#include "AES.h"
#include "ClientSession.h"
#include "GroupHistoryPage.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace
{

constexpr int Messages = 100000;
constexpr qint32 GroupId = 7;
constexpr qint32 OtherGroupId = 8;
constexpr double LimitMs = 60;

void Check(bool ok, const QSqlQuery &query)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::abort();
    }
}

void Load(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "bench-load");
    db.setDatabaseName(path);
    if (!db.open())
        std::abort();
    {
        QSqlQuery query(db);
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
        const int total = Messages + Messages / 10;
        for (int n = 0; n < total; ++n) {
            if (n % 50000 == 0) {
                if (n > 0)
                    db.commit();
                db.transaction();
                Check(query.prepare(USERDBSchema::InsertSql(
                          USERDBSchema::Table(USERDBSchema::tbGroupMessages))),
                      query);
            }
            const bool other = n % 11 == 10;
            for (const QVariant &value :
                 QVariantList{QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')),
                              other ? OtherGroupId : GroupId, n % 40 == 0 ? 1 : 0,
                              EncryptString(QStringLiteral(u"第%1条消息，好的").arg(n),
                                            USERDBSettings.ContentKeyText),
                              QStringLiteral("\"Tahoma\", 9, [], [000000]"), 1000 + n % 30,
                              QStringLiteral("nick"), QStringLiteral("actual"),
                              start.addSecs(qint64(n) * 3 / 4)})
                query.addBindValue(value);
            Check(query.exec(), query);
        }
        db.commit();
    }
    db.close();
}

struct TFixture {
    TFixture()
    {
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        DB.InitWhenLoginSuccess(Dir.path() + u'/');
        DB.CloseDatabase();
        const auto start = Clock::now();
        Load(DB.DBFileName());
        std::printf("loaded %d rows in %.1f s\n", Messages + Messages / 10,
                    std::chrono::duration<double>(Clock::now() - start).count());
        DB.OpenDatabase();
        TGroupHistoryLinks links;
        links.Id = GroupId;
        Page = std::make_unique<TGroupHistoryPage>(Session, std::move(links), nullptr);
        Page->resize(420, 600);
        Page->show();
        Page->Open();
    }
    QTemporaryDir Dir;
    TUSERDBManager DB;
    const QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral(u"张明"), 1000);
    // The history and the own user as the page reads them: through its
    // session.
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users, Me.get());
        parts.History = &DB;
        return parts;
    }()};
    std::unique_ptr<TGroupHistoryPage> Page;
};
std::unique_ptr<TFixture> gFixture;

double gMedian = 0, gMax = 0;

void BM_GroupHistoryPageTurn(benchmark::State &state)
{
    if (!gFixture)
        gFixture = std::make_unique<TFixture>();
    TGroupHistoryPage &page = *gFixture->Page;
    TVTPagerBar &bar = *page.LocalPager();
    bar.Pager().GoTo(bar.Pager().PageCount / 2);
    std::vector<double> ms;
    bool back = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        (back ? bar.PrevLink() : bar.NextLink())->Click();
        while (page.LocalBox()->QueuedCount() > 0)
            QCoreApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        back = !back;
        if (page.LocalBox()->ItemCount() != TPager::DefaultPageSize) {
            state.SkipWithError("wrong page");
            break;
        }
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    gMedian = ms[ms.size() / 2];
    gMax = ms.back();
    state.counters["median_ms"] = gMedian;
    state.counters["max_ms"] = gMax;
    state.counters["limit_ms"] = LimitMs;
}
BENCHMARK(BM_GroupHistoryPageTurn)->Unit(benchmark::kMillisecond)->Iterations(60);

// The store's part of a turn alone: the page's rows read, nothing shown.
void BM_GroupHistoryPageRead(benchmark::State &state)
{
    if (!gFixture)
        gFixture = std::make_unique<TFixture>();
    const int middle = gFixture->Page->LocalPager()->Pager().PageCount / 2;
    int turn = 0;
    for (auto _ : state) {
        const THistoryPage page =
            ReadGroupHistoryPage(gFixture->DB, false, THistoryStore::Local, GroupId,
                                 TPager::DefaultPageSize, middle + (turn++ % 2));
        if (int(page.Rows.size()) != TPager::DefaultPageSize) {
            state.SkipWithError("wrong page");
            break;
        }
    }
}
BENCHMARK(BM_GroupHistoryPageRead)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFixture.reset();
    FirebirdEmbedded::Shutdown();
    std::printf("group history page turn over %d messages: median %.1f ms, slowest %.1f ms, "
                "goal %.0f ms: %s\n",
                Messages, gMedian, gMax, LimitMs, gMax <= LimitMs ? "met" : "MISSED");
    return 0;
}
