// A page turn of the chat window's history page: the local sheet over
// 100,000 stored messages with the peer (beside 10,000 with another user),
// at its first, middle and last page, and the server sheet, after the
// password, over 20,000 cached rows with the peer. A link click reads the
// page of 80 rows from the history database and the transcript shows them,
// the queued rows included. Goal: 60 ms a turn, the slowest included (the
// median printed beside it). The rows are loaded once over a connection of the bench's
// own, in transactions of 50,000 rows.
#include "../tests/Main/support/TestSession.h"
#include "AES.h"
#include "ChatHistoryPages.h"
#include "ClientSession.h"
#include "PageTurns.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"
#include "VTUI_PasswordEdit.h"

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
#include <map>
#include <memory>
#include <string>
#include <vector>

using Clock = PageTurns::Clock;

namespace
{

constexpr int Messages = 100000;
constexpr int Cached = 20000;
constexpr qint32 Me = 1001;
constexpr qint32 Peer = 1002;
constexpr qint32 Other = 1003;
constexpr double LimitMs = 60;

void Check(bool ok, const QSqlQuery &query)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::abort();
    }
}

// count rows with the peer in table, both directions, and every eleventh
// row with another user.
void Load(QSqlDatabase &db, USERDBSchema::TTableId table, int count)
{
    QSqlQuery query(db);
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    const int total = count + count / 10;
    for (int n = 0; n < total; ++n) {
        if (n % 50000 == 0) {
            if (n > 0)
                db.commit();
            db.transaction();
            Check(query.prepare(USERDBSchema::InsertSql(USERDBSchema::Table(table))), query);
        }
        const bool other = n % 11 == 10;
        const bool mine = n % 2 == 0;
        for (const QVariant &value :
             QVariantList{QStringLiteral("%1-%2").arg(int(table)).arg(n, 30, 16, QLatin1Char('0')),
                          0, n % 40 == 0 ? 1 : 0,
                          EncryptString(QStringLiteral(u"第%1条消息，好的").arg(n),
                                        USERDBSettings.ContentKeyText),
                          QStringLiteral("\"Tahoma\", 9, [], [000000]"), mine ? Me : Peer,
                          QStringLiteral("nick"), QStringLiteral("actual"),
                          other  ? Other
                          : mine ? Peer
                                 : Me,
                          QStringLiteral("rnick"), QStringLiteral("ractual"),
                          start.addSecs(qint64(n) * 3 / 4)})
            query.addBindValue(value);
        Check(query.exec(), query);
    }
    db.commit();
}

struct TFixture {
    TFixture()
    {
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        DB.InitWhenLoginSuccess(Dir.path() + u'/');
        DB.CloseDatabase();
        const auto start = Clock::now();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "bench-load");
            db.setDatabaseName(DB.DBFileName());
            if (!db.open())
                std::abort();
            Load(db, USERDBSchema::tbMessages, Messages);
            Load(db, USERDBSchema::tbBackupMessages, Cached);
            db.close();
        }
        QSqlDatabase::removeDatabase("bench-load");
        std::printf("loaded %d and %d rows in %.1f s\n", Messages + Messages / 10,
                    Cached + Cached / 10,
                    std::chrono::duration<double>(Clock::now() - start).count());
        DB.OpenDatabase();
        TChatHistoryLinks links;
        TGroupHistoryLinks &page = links.Page;
        page.Id = Peer;
        page.ServerMessages = true;
        Page = std::make_unique<TChatHistoryPage>(Session, std::move(links), nullptr);
        Page->resize(420, 600);
        Page->show();
        Page->OpenPage();
        Page->SetActiveSheet(TGroupHistoryPage::hsRoaming);
        Page->PasswordEdit()->setText(QStringLiteral("password"));
        Page->ConfirmPassword();
    }
    QTemporaryDir Dir;
    TUSERDBManager DB;
    const QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Own = SessionTest::OwnUser(QStringLiteral(u"张明"), Me);
    // The history, the own user and the login's password as the page reads
    // them: through its session.
    TClientSession Session{[this] {
        auto engine = SessionTest::UsersEngine(Users);
        engine->Params.Password = QStringLiteral("password");
        TSessionParts parts;
        parts.Engine = engine;
        parts.CurrentUser = Own.get();
        parts.History = &DB;
        return parts;
    }()};
    std::unique_ptr<TChatHistoryPage> Page;
};
std::unique_ptr<TFixture> gFixture;

std::map<std::string, PageTurns::TFigure> gFigures;

// The turns of the local or the server sheet's pager.
void Turns(benchmark::State &state, bool server, PageTurns::TWhere where, const char *name)
{
    if (!gFixture)
        gFixture = std::make_unique<TFixture>();
    TChatHistoryPage &page = *gFixture->Page;
    page.SetActiveSheet(server ? TGroupHistoryPage::hsRoaming : TGroupHistoryPage::hsLocal);
    std::vector<double> ms =
        PageTurns::Turns(state, server ? *page.RoamingPager() : *page.LocalPager(),
                         server ? *page.RoamingBox() : *page.LocalBox(), where);
    if (!ms.empty())
        gFigures[name] = PageTurns::Figure(std::move(ms), LimitMs, state);
}

void BM_LocalFirstPage(benchmark::State &state)
{
    Turns(state, false, PageTurns::wFirst, "local, first page");
}
void BM_LocalMiddlePage(benchmark::State &state)
{
    Turns(state, false, PageTurns::wMiddle, "local, middle page");
}
void BM_LocalLastPage(benchmark::State &state)
{
    Turns(state, false, PageTurns::wLast, "local, last page");
}
void BM_ServerMiddlePage(benchmark::State &state)
{
    Turns(state, true, PageTurns::wMiddle, "server, middle page");
}
BENCHMARK(BM_LocalFirstPage)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LocalMiddlePage)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LocalLastPage)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ServerMiddlePage)->Unit(benchmark::kMillisecond)->Iterations(40);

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
    for (const auto &[name, figure] : gFigures)
        std::printf("chat history page turn, %s: median %.1f ms, slowest %.1f ms, goal %.0f ms: "
                    "%s\n",
                    name.c_str(), figure.Median, figure.Max, LimitMs,
                    figure.Max <= LimitMs ? "met" : "MISSED");
    return 0;
}
