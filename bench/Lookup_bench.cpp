// The type-ahead lookup per keystroke over a large organisation: 50,000
// department users from the demo generator (Chinese names, user and nick
// names, telephone and mobile numbers) in 5,000 departments. Each keystroke
// is the search over the department, contact, group and room managers (each
// list under its lock) plus the rows of the popup's zone model.
//
// Keywords: some match many users (the walk stops at 21 rows), the others
// match one or none, so every field of every user is tried: initials, full
// pinyin, Chinese characters, digits of a mobile number, and a keyword
// found nowhere. Limit: 20 ms per keystroke (release preset), beside each.
#include "../tests/Core/Managers/RecordingSession.h"
#include "BTDOC20.h"
#include "LookupSearch.h"
#include "PeerDemo.h"
#include "PopupForm_LookupResultFrm.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTUI_ZonePage.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int Users = 50000;
constexpr double LimitMs = 20;

struct TQuietHost : IZoneViewHost {
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Redraw() override {}
    TZoneEvents &ViewEvents() override { return Events; }
    TVTZonePage *ActivePage() const override { return Page; }
    bool ShadeTimerEnable() const override { return true; }
    void StartShadeTimer() override {}
    void OpenBlinkTimer() override {}
    void CloseBlinkTimer() override {}
    TZoneEvents Events;
    TVTZonePage *Page = nullptr;
};

struct TOrganisation {
    TOrganisation()
    {
        const TestPeer::TDemoOrganisation demo = TestPeer::MakeDemoOrganisation(Users);
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        TestPeer::AppendRosterNodes(*doc.TopNode(), demo.Roster);
        Departments.InitWhenLoginSuccess(doc);
        Contacts.InitWhenLoginSuccess(doc);
        Groups.InitWhenLoginSuccess(doc);
        Rooms.InitWhenLoginSuccess(doc);
        Host.Page = &Page;
    }
    TRecordingSession Session;
    TDepartmentManager Departments{Session, Session};
    TContactManager Contacts{Session, Session};
    TGroupManager Groups{Session};
    TRoomManager Rooms{Session};
    TQuietHost Host;
    TVTZonePage Page{&Host};
};

TOrganisation &Organisation()
{
    static TOrganisation organisation;
    return organisation;
}

const char *const Keywords[] = {
    "zw",          // initials, many
    "zhang",       // full pinyin, many
    "wangwei999",  // full pinyin and digits, about one
    "ww999",       // initials and digits
    "王伟999",     // Chinese characters and digits
    "13800049999", // digits of one mobile number
    "xyzzy",       // nothing
};

void BM_Keystroke(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    const TLookupSources sources{&o.Departments, &o.Contacts, &o.Groups, &o.Rooms};
    const QString keyword = QString::fromUtf8(Keywords[state.range(0)]);
    size_t found = 0;
    for (auto _ : state) {
        const TLookupResults results = RunLookup(sources, TLookupOptions(), keyword);
        FillLookupZones(*o.Page.Zones, results);
        benchmark::DoNotOptimize(LookupResultsHeight(results));
        found = results.DepartUsers.size() + results.Contacts.size() + results.Groups.size() +
                results.Rooms.size();
    }
    state.SetLabel(Keywords[state.range(0)]);
    state.counters["found"] = double(found);
    state.counters["limit_ms"] = LimitMs;
}

} // namespace

BENCHMARK(BM_Keystroke)->DenseRange(0, int(std::size(Keywords)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
