// The contacts view with 5,000 contacts in 50 groups: the login's fill with
// the first paint (goal 100 ms), 1,000 presence pushes sorted and painted
// (goal 100 ms) and a switch of sort type and of row size (goal 50 ms).
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "PeerRoster.h"
#include "VTCore_Contacts.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Contacts.h"

namespace
{

using namespace TestPeer;

struct TFixture {
    TVelotalkClient Engine;
    TClientSession Session{EngineSessionParts(Engine)};
    TVTZoneView View;
    TZVS_Contacts *Contacts = nullptr;
    QImage Canvas{280, 800, QImage::Format_ARGB32_Premultiplied};
    QList<qint32> UserIds;

    TFixture()
    {
        TRosterShape shape;
        shape.DepartmentUsers = 5200;
        shape.Departments = 100;
        shape.ContactGroups = 50;
        shape.Contacts = 5000;
        TPeerRoster roster;
        roster.ContactGroups = MakeRoster(shape).ContactGroups;
        for (const TRosterContactGroup &group : roster.ContactGroups)
            for (const TRosterContact &contact : group.Contacts)
                UserIds.append(contact.User.UserId);
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        AppendRosterNodes(*doc.TopNode(), roster);
        Session.Contacts()->InitWhenLoginSuccess(doc);
        View.resize(Canvas.size());
        Contacts = new TZVS_Contacts(Session, &View, {});
        Contacts->SetZonePage(View.Pages().Items(0));
    }
    void Paint() { View.render(&Canvas); }
};

void Goal(benchmark::State &state, int ms)
{
    state.counters["goal_ms"] = ms;
}

void BM_LoginFillAndFirstPaint(benchmark::State &state)
{
    TFixture f;
    for (auto _ : state) {
        f.Contacts->InitWhenLoginSuccess();
        f.Paint();
    }
    Goal(state, 100);
}
BENCHMARK(BM_LoginFillAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ThousandPresencePushes(benchmark::State &state)
{
    TFixture f;
    f.Contacts->InitWhenLoginSuccess();
    f.Paint();
    TContactManager &contacts = *f.Session.Contacts();
    quint8 status = 1;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const qint32 id = f.UserIds[(i * 37) % f.UserIds.size()];
            {
                const TManagerLock lock(contacts);
                if (const TContactPtr contact = contacts.FindContact(QString::number(id), false))
                    contact->LoginStatus = status;
            }
            emit f.Session.PresenceChanged({id});
        }
        f.Contacts->SortMarkedGroups();
        f.Paint();
        status = status == 1 ? 0 : 1;
    }
    Goal(state, 100);
}
BENCHMARK(BM_ThousandPresencePushes)->Unit(benchmark::kMillisecond);

void BM_SwitchSortTypeAndRowSize(benchmark::State &state)
{
    TFixture f;
    f.Contacts->InitWhenLoginSuccess();
    int sort = 0;
    for (auto _ : state) {
        sort = (sort + 1) % 3;
        f.Contacts->SetSortType(sort);
        f.Contacts->SetLargeShow(!f.Contacts->Style().LargeShow);
        f.Paint();
    }
    Goal(state, 50);
}
BENCHMARK(BM_SwitchSortTypeAndRowSize)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
