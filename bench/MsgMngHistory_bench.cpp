// The message manager's local history pages over a history database with
// 100,000 messages with one person and 100,000 SMS with another (each beside
// a tenth as many with a third): the first, a middle and the last page of
// each reached by a pager link, the transcript drawn (queued rows included);
// switching between the busy person and a quiet one (the newest page each
// time); clearing each busy peer after its yes (the empty page shown; beside
// it, the delete committed behind the page and the page reads that follow).
// Goals (release preset): 60 ms a page, 100 ms a switch (the slowest
// included; the median printed beside it), 1 s from a clear's yes to its
// empty page.
// The rows are loaded once over a connection of the bench's own, in
// transactions of 50,000 rows.
//
// Run: build/release/bench/MsgMngHistory_bench (offscreen by itself)
#include "AES.h"
#include "BenchInstallation.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "MsgMngFrm.h"
#include "PageTurns.h"
#include "PeerRoster.h"
#include "VTCore_Common.h"
#include "VTCore_Departments.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"
#include "VTUI_Prompts.h"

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

using PageTurns::Clock;
using PageTurns::Drawn;
using PageTurns::MsSince;

namespace
{

constexpr int Rows = 100000;
constexpr qint32 Me = 10001, ChatPeer = 10002, SmsPeer = 10003, Quiet = 10004, Other = 10005;
constexpr double PageLimitMs = 60, SwitchLimitMs = 100, ClearLimitMs = 1000;

void Check(bool ok, const QSqlQuery &query)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::abort();
    }
}

// Rows of table with peer, both directions, and every eleventh with Other.
// Messages get their places in their conversation, as the history gives
// its own rows.
void Load(QSqlDatabase &db, USERDBSchema::TTableId table, qint32 peer)
{
    const bool sms = table == USERDBSchema::tbSMSMsgs;
    std::map<qint32, qint64> places;
    QSqlQuery query(db);
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    const int total = Rows + Rows / 10;
    for (int n = 0; n < total; ++n) {
        if (n % 50000 == 0) {
            if (n > 0)
                db.commit();
            db.transaction();
            Check(query.prepare(USERDBSchema::InsertSql(USERDBSchema::Table(table), !sms)), query);
        }
        const qint32 with = n % 11 == 10 ? Other : peer;
        const bool mine = n % 2 == 0;
        const QString id = QStringLiteral("%1-%2").arg(int(table)).arg(n, 30, 16, QLatin1Char('0'));
        const QString content = EncryptString(QStringLiteral(u"第%1条消息，好的").arg(n),
                                              USERDBSettings.ContentKeyText);
        const QDateTime sent = start.addSecs(qint64(n) * 3 / 4);
        const QVariantList values =
            sms ? QVariantList{id, mine ? 0 : 1, with, QString(), content, 0, sent}
                : QVariantList{id,
                               0,
                               n % 40 == 0 ? 1 : 0,
                               content,
                               QStringLiteral("\"Tahoma\", 9, [], [000000]"),
                               mine ? Me : with,
                               QStringLiteral("nick"),
                               QStringLiteral("actual"),
                               mine ? with : Me,
                               QStringLiteral("rnick"),
                               QStringLiteral("ractual"),
                               sent};
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!sms)
            query.addBindValue(++places[with]);
        Check(query.exec(), query);
    }
    db.commit();
}

// Every question answered yes.
class TYesPrompts : public IPrompts
{
public:
    int VTMessageBox(const QString &, int, int) override { return mrYes; }
    int VTMessageBox(const QString &, TColor, int, int) override { return mrYes; }
    bool ShowInputBox(const QString &, const QString &, const QString &defaultValue, QString &value,
                      int) override
    {
        value = defaultValue;
        return false;
    }
};

struct TFixture {
    TFixture()
    {
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        Client.CurrentUser().UserId = Me;
        Client.CurrentUser().ActualName = QStringLiteral(u"张明");
        TUSERDBManager &history = *Client.USERDBManager();
        history.InitWhenLoginSuccess(Dir.path() + u'/');
        history.CloseDatabase();
        const auto start = Clock::now();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "bench-load");
            db.setDatabaseName(history.DBFileName());
            if (!db.open())
                std::abort();
            Load(db, USERDBSchema::tbMessages, ChatPeer);
            Load(db, USERDBSchema::tbSMSMsgs, SmsPeer);
            db.close();
        }
        QSqlDatabase::removeDatabase("bench-load");
        std::printf("loaded 2 x %d rows in %.1f s\n", Rows + Rows / 10,
                    std::chrono::duration<double>(Clock::now() - start).count());
        history.OpenDatabase();

        TestPeer::TPeerRoster roster;
        roster.Departments = {{1, QStringLiteral(u"总部"), 0, 1}};
        for (const qint32 id : {Me, ChatPeer, SmsPeer, Quiet, Other})
            roster.DepartmentUsers.append(
                TestPeer::MakeRosterUser(id, 1, QStringLiteral(u"用户%1").arg(id)));
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        TestPeer::AppendRosterNodes(*doc.TopNode(), roster);
        Client.DepartmentManager()->InitWhenLoginSuccess(doc);

        ::EnableSMS = true;
        Form = std::make_unique<TfrmMsgMng>(Session);
        Form->resize(800, 560);
        Form->show();
        SetPrompts(&Yes);
    }
    ~TFixture()
    {
        SetPrompts(nullptr);
        Form.reset();
        Client.USERDBManager()->UpdateDataWhenLogout();
    }

    QTemporaryDir Dir;
    TVelotalkClient Client;
    TClientSession Session{EngineSessionParts(Client)};
    TYesPrompts Yes;
    std::unique_ptr<TfrmMsgMng> Form;
};
std::unique_ptr<TFixture> gFixture;
TfrmMsgMng &Form()
{
    if (!gFixture)
        gFixture = std::make_unique<TFixture>();
    return *gFixture->Form;
}

std::map<std::string, PageTurns::TFigure> gFigures;

void Record(const char *name, std::vector<double> ms, double limit, benchmark::State &state)
{
    gFigures[name] = PageTurns::Figure(std::move(ms), limit, state);
}

void Turns(benchmark::State &state, bool sms, PageTurns::TWhere where, const char *name)
{
    TfrmMsgMng &form = Form();
    form.SelectActiveItem(sms ? SmsPeer : ChatPeer, 0, 0, sms ? 1 : 0, {});
    double arrival = 0;
    std::vector<double> ms =
        PageTurns::Turns(state, sms ? *form.pnlRight_Bottom_Sms : *form.pnlRight_Bottom,
                         sms ? *form.SmsChatBox : *form.ChatBox, where, &arrival);
    if (ms.empty())
        return;
    Record(name, std::move(ms), PageLimitMs, state);
    // The first turn there, held against the same goal: a conversation is
    // read by its places from anywhere, SMS (which keep none) from the
    // places their count noted.
    gFigures[std::string(name) + ", reached from afar"] = {arrival, arrival, PageLimitMs};
}

void BM_ChatFirstPage(benchmark::State &state)
{
    Turns(state, false, PageTurns::wFirst, "chat, first page");
}
void BM_ChatMiddlePage(benchmark::State &state)
{
    Turns(state, false, PageTurns::wMiddle, "chat, middle page");
}
void BM_ChatLastPage(benchmark::State &state)
{
    Turns(state, false, PageTurns::wLast, "chat, last page");
}
void BM_SmsFirstPage(benchmark::State &state)
{
    Turns(state, true, PageTurns::wFirst, "SMS, first page");
}
void BM_SmsMiddlePage(benchmark::State &state)
{
    Turns(state, true, PageTurns::wMiddle, "SMS, middle page");
}
void BM_SmsLastPage(benchmark::State &state)
{
    Turns(state, true, PageTurns::wLast, "SMS, last page");
}

// The busy person and a quiet one in turn, each on his newest page.
void BM_SwitchPeers(benchmark::State &state)
{
    TfrmMsgMng &form = Form();
    std::vector<double> ms;
    int turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        form.SelectActiveItem(turn++ % 2 == 0 ? ChatPeer : Quiet, 0, 0, 0, {});
        Drawn(*form.ChatBox);
        ms.push_back(MsSince(start));
    }
    Record("switching peers", std::move(ms), SwitchLimitMs, state);
}

// Once: the rows are gone after it. The yes empties the page at once and
// hands the delete to the history's thread; timed from the yes: the empty
// page shown (the goal), then the delete committed there, then the page of
// another peer read right after it and the cleared peer's page again (the
// engine collects deleted rows when a read walks them: a cost the clear
// could leave to the next read).
void Clear(benchmark::State &state, bool sms, const char *name)
{
    TfrmMsgMng &form = Form();
    TUSERDBManager &history = *gFixture->Client.USERDBManager();
    const qint32 cleared = sms ? SmsPeer : ChatPeer;
    const int kind = sms ? 1 : 0;
    TVTChatBox &box = sms ? *form.SmsChatBox : *form.ChatBox;
    form.SelectActiveItem(cleared, 0, 0, kind, {});
    Drawn(box);
    std::vector<double> shown, committed, other, again;
    for (auto _ : state) {
        const auto start = Clock::now();
        (sms ? form.btnClearSMS : form.btnClearMessages)->Click();
        Drawn(box);
        shown.push_back(MsSince(start));
        history.CommitPending(); // waits for the delete's turn
        committed.push_back(MsSince(start));
        for (const auto &[peer, times] : {std::pair{Other, &other}, {cleared, &again}}) {
            const auto read = Clock::now();
            form.SelectActiveItem(peer, 0, 0, kind, {});
            Drawn(box);
            times->push_back(MsSince(read));
        }
        if (box.ItemCount() != 0)
            state.SkipWithError("rows left");
    }
    const std::string prefix = name;
    Record(name, std::move(shown), ClearLimitMs, state);
    gFigures[prefix + ", delete committed"] = {committed[0], committed[0], 0};
    gFigures[prefix + ", then another peer's page"] = {other[0], other[0], 0};
    gFigures[prefix + ", then the cleared page again"] = {again[0], again[0], 0};
}
void BM_ClearChat(benchmark::State &state)
{
    Clear(state, false, "clearing the person's chat");
}
void BM_ClearSms(benchmark::State &state)
{
    Clear(state, true, "clearing the person's SMS");
}

BENCHMARK(BM_ChatFirstPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ChatMiddlePage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ChatLastPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SmsFirstPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SmsMiddlePage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SmsLastPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SwitchPeers)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ClearChat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClearSms)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary()
{
    gFixture.reset();
    FirebirdEmbedded::Shutdown();
    std::printf("\nsummary\n");
    for (const auto &[name, figure] : gFigures) {
        if (figure.Limit <= 0) // shown beside a goal, not held against one
            std::printf("  message manager, %s: %.1f ms\n", name.c_str(), figure.Median);
        else
            std::printf(
                "  message manager, %s: median %.1f ms, slowest %.1f ms, goal %.0f ms: %s\n",
                name.c_str(), figure.Median, figure.Max, figure.Limit,
                figure.Max <= figure.Limit ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
