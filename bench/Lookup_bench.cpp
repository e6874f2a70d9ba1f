// The type-ahead lookup per keystroke over a large organisation: 50,000
// department users from the demo generator (Chinese names, user and nick
// names, telephone and mobile numbers) in 5,000 departments. Each keystroke
// is the search over the department, contact, group and room managers (each
// list under its lock) plus the popup's rows (what each record shows, read
// under its lock), its list model and the zones of its view. The search
// keeps its texts prepared from one keystroke to the next, as an open popup
// does; the first keystroke (after the idle slices that prepare them, and
// before any) and the keystroke after a change reported are measured apart.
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
#include "VTUI_ListView.h"
#include "VTUI_ZonePage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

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

// The search of one open popup: the texts its first keystroke prepared serve
// every later one.
TLookupSearch &Search()
{
    static TOrganisation &o = Organisation();
    static TLookupSearch search({&o.Departments, &o.Contacts, &o.Groups, &o.Rooms});
    return search;
}

// The popup's rows of the results; gives the number found.
size_t Show(const TLookupResults &results)
{
    TOrganisation &o = Organisation();
    static const TLookupPictures pictures;
    static TVTListModel model;
    static std::unordered_map<TListKey, TZone *, TListKeyHash> zones;
    model.Reset(
        LookupListRows({&o.Departments, &o.Contacts, &o.Groups, &o.Rooms}, results, pictures));
    FillListZones(*o.Page.Zones, model.Rows(), zones);
    benchmark::DoNotOptimize(LookupResultsHeight(results));
    return results.DepartUsers.size() + results.Contacts.size() + results.Groups.size() +
           results.Rooms.size();
}

void BM_Keystroke(benchmark::State &state)
{
    TLookupSearch &search = Search();
    const QString keyword = QString::fromUtf8(Keywords[state.range(0)]);
    size_t found = 0;
    Show(search.Run(TLookupOptions(), QStringLiteral("xyzzy"))); // every text prepared
    for (auto _ : state)
        found = Show(search.Run(TLookupOptions(), keyword));
    state.SetLabel(Keywords[state.range(0)]);
    state.counters["found"] = double(found);
    state.counters["limit_ms"] = LimitMs;
}

// The same without prepared texts, every name spelled on every keystroke:
// what preparing them saves.
void BM_KeystrokeSpellingEach(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    const TLookupSources sources{&o.Departments, &o.Contacts, &o.Groups, &o.Rooms};
    const QString keyword = QString::fromUtf8(Keywords[state.range(0)]);
    size_t found = 0;
    for (auto _ : state)
        found = Show(RunLookup(sources, TLookupOptions(), keyword));
    state.SetLabel(Keywords[state.range(0)]);
    state.counters["found"] = double(found);
    state.counters["limit_ms"] = LimitMs;
}

// The first keystroke of a popup. The popup is made when the edit is
// clicked and prepares its texts in short slices while the main thread is
// idle: the keystroke after those slices (range 1) and, for comparison, one
// typed before any slice ran (range 0), which reads and spells every record
// it walks. A keyword found nowhere walks them all. Also the slices, the
// longest of them and the heap the prepared texts take.
void BM_FirstKeystroke(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    const TLookupSources sources{&o.Departments, &o.Contacts, &o.Groups, &o.Rooms};
    const QString keyword = QStringLiteral("xyzzy");
    const bool ahead = state.range(0) == 1;
    size_t found = 0;
    double bytes = 0;
    std::vector<double> slices; // the time each took
    for (auto _ : state) {
        state.PauseTiming();
        auto search = std::make_unique<TLookupSearch>(sources);
        for (bool done = !ahead; !done;) {
            const auto start = std::chrono::steady_clock::now();
            done = search->Prepare(TLookupOptions(), LookupPrepareSlice);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            slices.push_back(took.count());
        }
        state.ResumeTiming();
        found = Show(search->Run(TLookupOptions(), keyword));
        state.PauseTiming();
        bytes = double(search->PreparedBytes());
        search.reset();
        state.ResumeTiming();
    }
    state.SetLabel(ahead ? "first keystroke after the idle slices, xyzzy"
                         : "first keystroke before any slice, xyzzy");
    state.counters["found"] = double(found);
    state.counters["prepared_bytes_per_user"] = bytes / Users;
    if (ahead) {
        std::sort(slices.begin(), slices.end());
        state.counters["slices"] = double(slices.size()) / double(state.iterations());
        state.counters["median_slice_ms"] = slices[slices.size() / 2];
        state.counters["longest_slice_ms"] = slices.back();
    }
    state.counters["limit_ms"] = LimitMs;
}

// The keystroke after a change reported while the popup is open: one user
// renamed, or one added to (and, the next time, removed from) a department.
// The report names the user, whose texts the search compares with what it
// prepared; it spells again only what changed. A keyword found nowhere
// walks every list.
void BM_KeystrokeAfterChange(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    TLookupSearch search({&o.Departments, &o.Contacts, &o.Groups, &o.Rooms});
    const QString keyword = QStringLiteral("xyzzy");
    Show(search.Run(TLookupOptions(), keyword));
    const bool rename = state.range(0) == 0;
    const TDepartNodePtr user = o.Departments.FindDepartUser(QStringLiteral("10777"));
    const TDepartNodePtr department = o.Departments.FindDepartNode(user->TOtherUser::DepartId);
    const QString name = user->ActualName;
    const TDepartNodePtr added = std::make_shared<TDepartNode>();
    added->NodeType = TDepartNode::UserNode;
    added->UserId = 99999999;
    added->UserName = QStringLiteral("newcomer");
    added->ActualName = QStringLiteral("新同事");
    size_t found = 0;
    bool changed = false;
    for (auto _ : state) {
        state.PauseTiming();
        o.Departments.Lock();
        if (rename) {
            user->ActualName = changed ? name : QStringLiteral("欧阳明月");
        } else {
            TDepartNodeList kept;
            for (const TDepartNodePtr &node : department->SubNodes)
                if (node != added)
                    kept.Add(node);
            if (!changed)
                kept.Add(added);
            department->SubNodes = std::move(kept);
        }
        o.Departments.UnLock();
        changed = !changed;
        search.Recheck({rename ? user->UserId : added->UserId});
        state.ResumeTiming();
        found = Show(search.Run(TLookupOptions(), keyword));
    }
    // The organisation as it was, for the measures after this one.
    o.Departments.Lock();
    if (rename) {
        user->ActualName = name;
    } else if (changed) {
        TDepartNodeList kept;
        for (const TDepartNodePtr &node : department->SubNodes)
            if (node != added)
                kept.Add(node);
        department->SubNodes = std::move(kept);
    }
    o.Departments.UnLock();
    state.SetLabel(rename ? "after a rename, xyzzy" : "after an add or remove, xyzzy");
    state.counters["found"] = double(found);
    state.counters["limit_ms"] = LimitMs;
}

} // namespace

BENCHMARK(BM_Keystroke)->DenseRange(0, int(std::size(Keywords)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeSpellingEach)
    ->DenseRange(2, int(std::size(Keywords)) - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeystroke)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeAfterChange)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
