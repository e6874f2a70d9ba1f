// The message manager over a large session: 50,000 users in 2,000
// departments, 2,000 contacts, 500 groups and 5,000 address-list cards (the
// roster generator's). Opened: the window made (every list read, the
// organisation sorted, the top zones made), shown and painted once. Select:
// a department user chosen by id (the rows down to him made the first time)
// and painted. Memory: the PSS the process gains from before its first
// window to that window shown (the pictures, fonts and caches it brings in
// counted), and beside it what a later window adds. A history database is
// open, as after a login. Limits (release preset) beside each: 500 ms,
// 20 ms and 30 MiB.
//
// Run: build/release/bench/MsgMng_bench (offscreen by itself)
#include "BenchInstallation.h"
#include "BenchMemory.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "MsgMngFrm.h"
#include "PeerRoster.h"
#include "VTCore_AddressList.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ZoneView.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{

constexpr double OpenLimitMs = 500, SelectLimitMs = 20, WindowLimitMiB = 30;

struct TSummary {
    double OpenMs = 0, SelectMs = 0, FirstWindowMiB = 0, LaterWindowMiB = 0;
} gSummary;

struct TLoaded {
    TLoaded()
    {
        TestPeer::TRosterShape shape;
        shape.Departments = 2000;
        shape.DepartmentUsers = 50000;
        shape.ContactGroups = 20;
        shape.Contacts = 2000;
        shape.Groups = 500;
        shape.MembersPerGroup = 2;
        shape.Rooms = 0;
        shape.AddrLstCategories = 50;
        shape.AddrLstCardsPerCategory = 100;
        const TestPeer::TPeerRoster roster = TestPeer::MakeRoster(shape);
        // The user's history, as a login opens it.
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        Client.CurrentUser().UserId = shape.OwnUserId;
        Client.USERDBManager()->InitWhenLoginSuccess(Dir.path() + u'/');
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        TestPeer::AppendRosterNodes(*doc.TopNode(), roster);
        Client.DepartmentManager()->InitWhenLoginSuccess(doc);
        Client.ContactManager()->InitWhenLoginSuccess(doc);
        Client.GroupManager()->InitWhenLoginSuccess(doc);
        Client.AddressListManager()->InitWhenLoginSuccess(doc);
        // Someone deep in the tree: the last user listed.
        Deep = roster.DepartmentUsers.last().UserId;
    }
    QTemporaryDir Dir;
    TVelotalkClient Client;
    TClientSession Session{EngineSessionParts(Client)};
    qint32 Deep = 0;
};

TLoaded &Loaded()
{
    static TLoaded loaded;
    return loaded;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

void OpenToShown(benchmark::State &state)
{
    TLoaded &loaded = Loaded();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        OpenMsgMngForm(loaded.Session, 0, 0, 0, 0, {});
        TfrmMsgMng *form = MsgMngForm();
        if (!form) {
            state.SkipWithError("no window");
            return;
        }
        (void)form->grab();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        CloseMsgMngForm();
        QCoreApplication::processEvents();
    }
    gSummary.OpenMs = Median(times);
    state.counters["open_ms"] = gSummary.OpenMs;
}

void SelectPeer(benchmark::State &state)
{
    TLoaded &loaded = Loaded();
    OpenMsgMngForm(loaded.Session, 0, 0, 0, 0, {});
    TfrmMsgMng *form = MsgMngForm();
    std::vector<double> times;
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The deep user and a group in turn, so every round changes peer.
        if (turn++ % 2 == 0)
            form->SelectActiveItem(loaded.Deep, 0, 0, 0, {});
        else
            form->SelectActiveItem(0, 200000, 0, 0, {});
        form->zvItems->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    CloseMsgMngForm();
    QCoreApplication::processEvents();
    gSummary.SelectMs = Median(times);
    state.counters["select_ms"] = gSummary.SelectMs;
}

// Runs first: the first window is measured against a process that has not
// opened one yet.
void WindowMemory(benchmark::State &state)
{
    TLoaded &loaded = Loaded();
    const auto shownPss = [&] {
        OpenMsgMngForm(loaded.Session, loaded.Deep, 0, 0, 0, {});
        (void)MsgMngForm()->grab();
        QCoreApplication::processEvents();
        return PssMiB();
    };
    for (auto _ : state) {
        const double before = PssMiB();
        gSummary.FirstWindowMiB = shownPss() - before;
        CloseMsgMngForm();
        QCoreApplication::processEvents();
        const double later = PssMiB();
        gSummary.LaterWindowMiB = shownPss() - later;
        CloseMsgMngForm();
        QCoreApplication::processEvents();
    }
    state.counters["first_window_mib"] = gSummary.FirstWindowMiB;
    state.counters["later_window_mib"] = gSummary.LaterWindowMiB;
}

void PrintSummary()
{
    const TSummary &s = gSummary;
    const auto line = [](const char *what, double value, double limit, const char *unit) {
        std::printf("  %s: %.1f %s   limit %.0f %s%s\n", what, value, unit, limit, unit,
                    value > limit ? "  OVER" : "");
    };
    std::printf("\nsummary\n");
    line("opened to shown (median)", s.OpenMs, OpenLimitMs, "ms");
    line("selecting a peer (median)", s.SelectMs, SelectLimitMs, "ms");
    line("PSS the first window adds", s.FirstWindowMiB, WindowLimitMiB, "MiB");
    std::printf("  PSS a later window adds: %.1f MiB\n", s.LaterWindowMiB);
    Loaded().Client.USERDBManager()->UpdateDataWhenLogout();
    FirebirdEmbedded::Shutdown();
}

} // namespace

BENCHMARK(WindowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenToShown)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectPeer)->Iterations(40)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
