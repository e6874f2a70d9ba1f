// The address-list view with 10,000 cards in 200 categories: the login's
// fill with the first paint (goal 100 ms), and the removal of a category of
// 1,000 cards confirmed by the server, its cards moved and the page painted
// (goal 50 ms).
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "PeerAddressBook.h"
#include "VTCore_AddressList.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ZoneView.h"
#include "ZVS_AddressList.h"

namespace
{

using namespace TestPeer;

constexpr qint32 BigCategory = 1;

struct TFixture {
    TVelotalkClient Engine;
    TClientSession Session{EngineSessionParts(Engine)};
    TVTZoneView View;
    TZVS_AddressList *List = nullptr;
    QImage Canvas{280, 800, QImage::Format_ARGB32_Premultiplied};
    TBTDOC20 Login;

    TFixture()
    {
        // 9,000 cards over the 200 categories, and 1,000 more in one.
        TPeerAddressBook book = MakeAddressBook(200, 45);
        for (qint32 id = 0; id < 1000; ++id)
            book.Items.append({500000 + id,
                               BigCategory,
                               QStringLiteral("Card %1").arg(id),
                               1,
                               {QStringLiteral("1500000%1").arg(id)}});
        Login.SetName(QStringLiteral("Users.Login[ACK]"));
        AddAddressBookRows(*Login.TopNode(), book);
        View.resize(Canvas.size());
        List = new TZVS_AddressList(Session, &View, {});
        List->SetZonePage(View.Pages().Items(0));
    }
    void Load() { Session.AddressList()->InitWhenLoginSuccess(Login); }
    void Paint() { View.render(&Canvas); }
};

void Goal(benchmark::State &state, int ms)
{
    state.counters["goal_ms"] = ms;
}

void BM_LoginFillAndFirstPaint(benchmark::State &state)
{
    TFixture f;
    f.Load();
    for (auto _ : state) {
        f.List->InitWhenLoginSuccess();
        f.Paint();
    }
    Goal(state, 100);
}
BENCHMARK(BM_LoginFillAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_RemoveCategoryOfThousandCards(benchmark::State &state)
{
    TFixture f;
    TBTDOC20 ack;
    ack.SetName(QStringLiteral("AddressList.RemoveAddrLstCategory[ACK]"));
    ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    ack.TopNode()->AddInt32(QStringLiteral("categoryid"), BigCategory);
    for (auto _ : state) {
        state.PauseTiming();
        f.Load();
        f.List->InitWhenLoginSuccess();
        f.Paint();
        state.ResumeTiming();
        f.Session.AddressList()->OnRemoveAddrLstCategoryAckExecute(ack);
        f.Paint();
    }
    Goal(state, 50);
}
BENCHMARK(BM_RemoveCategoryOfThousandCards)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
