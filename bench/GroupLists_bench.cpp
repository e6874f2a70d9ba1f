// The group, room and web-visitor views at a large size: 500 groups and 500
// rooms and 1,000 visitors in 260 x 640 views (offscreen), over the real
// managers (the visitors as the view reads them).
//
// LoginFill: both group pages and the visitor page filled from their lists
// and painted once (goal 100 ms). GroupMessages: 1,000 group messages spread
// over the groups, each raising the unread count and starting the blink as
// the engine's notices do, then the repaint (goal 100 ms). VisitorRepaint:
// one ten-second repaint of the visitor page (goal 10 ms).
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bench/GroupLists_bench
#include "BTDOC20.h"
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "PeerWebVisitors.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_ZoneView.h"
#include "ZVS_GroupList.h"
#include "ZVS_WebVisitors.h"

namespace
{

constexpr int Records = 500;
constexpr int VisitorCount = 1000;
const QSize ViewSize(260, 640);

struct TBench {
    TBench()
    {
        for (int i = 1; i <= Records; ++i) {
            const QString name = QStringLiteral(u"群组%1 项目讨论").arg((i * 7919) % 1000);
            Client.GroupManager()->PutRecord(i, [&](TGroup &g) {
                g.GroupName = name;
                g.Introduction = QStringLiteral(u"介绍");
            });
            Client.RoomManager()->PutRecord(i, [&](TRoom &r) { r.RoomName = name; });
        }
        QList<TestPeer::TPeerVisitor> visitors;
        for (int i = 1; i <= VisitorCount; ++i) {
            TestPeer::TPeerVisitor v;
            v.Id = i;
            v.Location = QStringLiteral(u"北京市");
            v.IsActive = i % 3 != 0 ? 1 : 0;
            v.LoginTimes = i % 5 + 1;
            visitors.append(v);
        }
        TBTDOC20 login;
        TestPeer::AppendWebVisitorNodes(*login.TopNode(), visitors);
        TWebVisitorManager &manager = *Client.WebVisitorManager();
        manager.InitWhenLoginSuccess(login);
        // The arrivals as they stand (a login would turn them local).
        for (const TWebVisitorPtr &v : manager.WebVisitors())
            v->LastLoginTime = 45000.0 + (v->VisitorId * 37 % 1000) / 1000.0;
        GroupView.resize(ViewSize);
        VisitorView.resize(ViewSize);
        TGeneralOptions &options = Client.SystemConfig().GeneralOptions;
        options.ZVS_Groups_LargeShow = true;
        options.ZVS_Groups_SortType = 0;
        TGroupViewLinks links;
        Groups = new TZVS_Groups(Session, &GroupView, links);
        Groups->SetZonePage(GroupView.Pages().Items(0));
        Rooms = new TZVS_Rooms(Session, &GroupView, links);
        Rooms->SetZonePage(GroupView.Pages().Add());
        VisitorsView = new TZVS_WebVisitors(Session, &VisitorView, TVisitorViewLinks{});
        VisitorsView->SetZonePage(VisitorView.Pages().Items(0));
        BenchWidgets::WaitExposed(GroupView);
        BenchWidgets::WaitExposed(VisitorView);
    }

    TVelotalkClient Client;
    TClientSession Session{EngineSessionParts(Client)};
    TVTZoneView GroupView, VisitorView;
    TZVS_Groups *Groups = nullptr;
    TZVS_Rooms *Rooms = nullptr;
    TZVS_WebVisitors *VisitorsView = nullptr;
};

TBench &Bench()
{
    // Left for the process's end: its widgets must not outlive the
    // application.
    static TBench *bench = new TBench;
    return *bench;
}

void BM_LoginFill(benchmark::State &state)
{
    TBench &b = Bench();
    for (auto _ : state) {
        b.Groups->InitWhenLoginSuccess();
        b.Rooms->InitWhenLoginSuccess();
        b.VisitorsView->InitWhenLoginSuccess();
        b.GroupView.repaint();
        b.VisitorView.repaint();
    }
}

void BM_GroupMessages(benchmark::State &state)
{
    TBench &b = Bench();
    b.Groups->InitWhenLoginSuccess();
    int message = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i, ++message) {
            const qint32 id = message % Records + 1;
            if (const TGroupPtr group = b.Client.GroupManager()->FindGroup(id, true))
                ++group->UnReadMsgNum;
            emit b.Session.GroupNotice(false, TGroupNotice::BlinkStarted, id, 0);
            emit b.Session.GroupNotice(false, TGroupNotice::UnreadChanged, id, 0);
        }
        b.GroupView.repaint();
        state.PauseTiming();
        emit b.Session.AllBlinkStopped();
        state.ResumeTiming();
    }
}

void BM_VisitorRepaint(benchmark::State &state)
{
    TBench &b = Bench();
    b.VisitorsView->InitWhenLoginSuccess();
    for (auto _ : state) {
        b.VisitorsView->OnIdleTimer();
        b.VisitorView.repaint();
    }
}

} // namespace

BENCHMARK(BM_LoginFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitorRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
