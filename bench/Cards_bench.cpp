// The contact card's first show (the window made, its pictures taken from
// the package, the elements built, filled and painted) and its refill for
// another person, against the goal of 30 ms each, with the real package's
// background.
#include "../tests/Main/support/TestSession.h"
#include "BenchInstallation.h"
#include "ClientSession.h"
#include "ContactCardForm.h"
#include "VTCore_Contacts.h"
#include "VTUI_Resource.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace
{

struct TFixture {
    QHash<qint32, TOtherUserPtr> Users;
    // The people the card shows, found through its session as the program's
    // are; nobody is the own user.
    TClientSession Session{SessionTest::UsersParts(Users)};
    TCardSeams Seams;

    TFixture()
    {
        for (qint32 id = 1; id <= 2; ++id) {
            auto user = std::make_shared<TContact>();
            user->UserId = id;
            user->ActualName = QStringLiteral("陈芳%1").arg(id);
            user->UserType = 1;
            user->DepartName = QStringLiteral("研发中心 / 平台部");
            user->JobTitle = QStringLiteral("高级工程师");
            user->Telephone = QStringLiteral("010-8888-1234");
            user->Mobile = QStringLiteral("13800001234");
            Users.insert(id, user);
        }
        Seams.CursorPos = [] { return QPoint(400, 300); };
        Seams.ScreenWidth = [] { return 1920; };
    }
};

const QRect Host(600, 100, 250, 600);
const QRect Face(610, 290, 40, 40);

void BM_CardFirstShow(benchmark::State &state)
{
    TFixture f;
    for (auto _ : state) {
        TfrmContactCard card(f.Session, f.Seams);
        card.ShowPerson(Host, {TCardPersonKind::Contact, 1}, Face);
        benchmark::DoNotOptimize(card.Picture().constBits());
        state.PauseTiming();
        card.HideCard();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_CardFirstShow)->Unit(benchmark::kMillisecond);

void BM_CardRefill(benchmark::State &state)
{
    TFixture f;
    TfrmContactCard card(f.Session, f.Seams);
    qint32 id = 1;
    card.ShowPerson(Host, {TCardPersonKind::Contact, id}, Face);
    for (auto _ : state) {
        id = 3 - id;
        card.ShowPerson(Host, {TCardPersonKind::Contact, id}, Face);
        benchmark::DoNotOptimize(card.Picture().constBits());
    }
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_CardRefill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT);
}
