// The two department tree views over a large organisation: 50,000 users in
// 2,000 departments (the roster generator's), one department holding 2,000
// of them, both pages of a 280 x 640 organisation view (offscreen).
//
// LoginFill: the login reported, both views filled from the department
// manager (read, sorted, zones made) and each page painted once. Presence:
// 1,000 presence pushes reported one by one, then the event loop's turn that
// draws them (counts read again, one repaint). ExpandLargeDepartment: the
// 2,000-user department opened and the page painted, the first time (its
// rows made then) and again. ScrollFrame: a scroll of three rows and its
// repaint. Also the heap the two views keep per user after the fill.
// Limits: 300 ms, 100 ms, 20 ms and 4 ms; 200 bytes per user, beside each.
// SelectedAnimatedFace: a shown page whose selected user has an animated
// face, left to run for a second: the share of the main thread's time its
// paint timer and redraws take (limit 2 %).
//
// Run: build/release/bench/DepartmentViews_bench (offscreen by itself)
#include "../tests/Core/Managers/RecordingSession.h"
#include "BTDOC20.h"
#include "BenchInstallation.h"
#include "ClientSession.h"
#include "PeerRoster.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Departments.h"
#include "ZVS_MyDeparts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <malloc.h>
#include <memory>

namespace
{

constexpr int Users = 50000;
constexpr int Departments = 2000;
constexpr int LargeDepartmentUsers = 2000;
const QSize ViewSize(280, 640);

struct TOrganisation {
    TOrganisation()
    {
        TestPeer::TRosterShape shape;
        shape.Departments = Departments;
        shape.DepartmentUsers = Users;
        TestPeer::TPeerRoster roster = TestPeer::MakeRoster(shape);
        // One department of the own unit's holds 2,000 of the users.
        Large = roster.Departments.at(1).DepartId;
        for (int i = 0; i < LargeDepartmentUsers; ++i)
            roster.DepartmentUsers[roster.DepartmentUsers.size() - 1 - i].DepartId = qint32(Large);
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        TestPeer::AppendRosterNodes(*doc.TopNode(), roster);
        Departs.InitWhenLoginSuccess(doc);
        Own.UserId = shape.OwnUserId;
        Own.LoginStatus = 1;
        Own.DepartId = roster.DepartmentUsers.at(0).DepartId;
        Own.LinkDepartId = qint32(Large);
        for (const TestPeer::TRosterUser &user : roster.DepartmentUsers)
            Ids.push_back(user.UserId);
    }
    TRecordingSession Engine;
    TDepartmentManager Departs{Engine, Engine};
    TCurrentUser Own;
    qint64 Large = 0;
    std::vector<qint32> Ids;
};

TOrganisation &Organisation()
{
    static TOrganisation organisation;
    return organisation;
}

// The organisation view with both pages and their views.
struct TViews {
    TViews()
    {
        View.resize(ViewSize);
        View.SetShowHead(true);
        Mine = View.Pages().Items(0);
        All = View.Pages().Add();
        MyDeparts = InitZVS_MyDeparts(Session, Mine, {});
        Departments = InitZVS_Departments(Session, All, {});
    }
    void Paint(int page)
    {
        View.SetActivePageIndex(page);
        View.render(&Canvas);
    }
    // The organisation and the own user as the views read them: through
    // their session.
    TClientSession Session{[] {
        TOrganisation &o = Organisation();
        TSessionParts parts;
        parts.Departments = &o.Departs;
        parts.CurrentUser = &o.Own;
        return parts;
    }()};
    TVTZoneView View;
    TVTZonePage *Mine = nullptr;
    TVTZonePage *All = nullptr;
    TZVS_MyDeparts *MyDeparts = nullptr;
    TZVS_Departments *Departments = nullptr;
    QImage Canvas{ViewSize, QImage::Format_ARGB32_Premultiplied};
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BM_LoginFill(benchmark::State &state)
{
    Organisation();
    double perUser = -1;
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh views each time; the heap they keep is measured on the first.
        auto views = std::make_unique<TViews>();
        // The view's paint buffer (280 x 640 x 4 bytes, some 14 bytes a
        // user) is the same for any organisation: made before the count.
        views->Paint(0);
        const size_t before = HeapInUse();
        state.ResumeTiming();
        emit views->Session.LoggedIn();
        views->Paint(0);
        views->Paint(1);
        state.PauseTiming();
        if (perUser < 0)
            perUser = double(HeapInUse() - before) / Users;
        views.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_user"] = perUser;
    state.counters["limit_bytes_per_user"] = 200;
    state.counters["limit_ms"] = 300;
}
BENCHMARK(BM_LoginFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Presence(benchmark::State &state)
{
    TViews views;
    TOrganisation &o = Organisation();
    emit views.Session.LoggedIn();
    views.Paint(1);
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const qint32 id = o.Ids[next++ % o.Ids.size()];
            emit views.Session.PresenceChanged({id});
        }
        QCoreApplication::processEvents();
        views.Paint(1);
    }
    state.counters["limit_ms"] = 100;
}
BENCHMARK(BM_Presence)->Unit(benchmark::kMillisecond);

TZone *ZoneOfDepartment(TViews &views, TVTZonePage *page, qint64 id)
{
    TZone *found = nullptr;
    TZoneList *zones = views.View.LockZoneList(page);
    EachDepartZone(*zones, [&](TZone *zone) {
        found = zone->Data == TZoneData{TZVS_DepartTree::DepartKind, id} ? zone : nullptr;
        return found != nullptr;
    });
    views.View.UnLockZoneList();
    return found;
}

// The first opening makes the department's 2,000 rows; a later one (range
// 1) shows the rows made before.
void BM_ExpandLargeDepartment(benchmark::State &state)
{
    TViews views;
    const bool first = state.range(0) == 0;
    emit views.Session.LoggedIn();
    for (auto _ : state) {
        state.PauseTiming();
        if (first)
            emit views.Session.LoggedIn();
        TZone *large = ZoneOfDepartment(views, views.Mine, Organisation().Large);
        if (!large) {
            state.SkipWithError("no large department");
            return;
        }
        large->SetExpanded(false);
        views.Paint(0);
        state.ResumeTiming();
        large->SetExpanded(true);
        views.Paint(0);
    }
    state.SetLabel(first ? "first opening" : "opened again");
    state.counters["limit_ms"] = 20;
}
BENCHMARK(BM_ExpandLargeDepartment)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_ScrollFrame(benchmark::State &state)
{
    TViews views;
    emit views.Session.LoggedIn();
    views.Paint(0);
    if (TZone *large = ZoneOfDepartment(views, views.Mine, Organisation().Large))
        large->SetExpanded(true);
    views.Paint(0);
    int step = 0;
    for (auto _ : state) {
        // Down a notch, and up again at the end of a long way.
        if (++step % 1000 < 500)
            views.View.ScrollDown(28 * 3);
        else
            views.View.ScrollUp(28 * 3);
        views.Paint(0);
    }
    state.counters["limit_ms"] = 4;
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_SelectedAnimatedFace(benchmark::State &state)
{
    TViews views;
    emit views.Session.LoggedIn();
    views.View.SetActivePageIndex(0);
    TZone *large = ZoneOfDepartment(views, views.Mine, Organisation().Large);
    if (!large) {
        state.SkipWithError("no large department");
        return;
    }
    large->SetExpanded(true);
    views.View.show();
    views.View.Redraw();
    QCoreApplication::processEvents();
    // The large department's first user, online, with a face of 8 frames.
    TZone *zone = large->Zones->Count() > 0 ? large->Zones->Items(0) : nullptr;
    const auto user = zone ? views.MyDeparts->Tree().Users.find(qint32(zone->Data.Id))
                           : views.MyDeparts->Tree().Users.end();
    const TDepartNodePtr node =
        user != views.MyDeparts->Tree().Users.end() ? user->second.Record.lock() : nullptr;
    if (!node) {
        state.SkipWithError("no user row");
        return;
    }
    Organisation().Departs.Lock();
    Organisation().Departs.UpdateUserLoginStatus(node->UserId, 1, 0);
    Organisation().Departs.UnLock();
    emit views.Session.PresenceChanged({node->UserId});
    QImage frame(20, 20, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::blue);
    node->Face = std::make_shared<TOtherUserFace>();
    node->Face->FaceImageBuilt = true;
    node->Face->FaceAnimated = true;
    node->Face->Frames = QList<QImage>(8, frame);
    node->Face->FrameDelays = QList<quint32>(8, 10);
    node->Face->FrameCount = 8;
    zone->SetSelected(true);
    // Scrolled into the view: only a face that is drawn starts the timer.
    views.View.ScrollDown(std::max(0, zone->ZoneRect.Top - views.View.height() / 2));
    views.View.Redraw();
    QCoreApplication::processEvents();
    if (!views.View.PaintTimerEnable()) {
        state.SkipWithError("the selected animated face did not start the paint timer");
        return;
    }
    double share = 0;
    bool running = false;
    for (auto _ : state) {
        QElapsedTimer wall;
        const double cpu = ThreadCpuMs();
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        share = (ThreadCpuMs() - cpu) / double(wall.elapsed()) * 100;
        running = views.View.PaintTimerEnable();
    }
    state.counters["main_thread_percent"] = share;
    state.counters["limit_percent"] = 2;
    state.counters["timer_running"] = running ? 1 : 0;
}
BENCHMARK(BM_SelectedAnimatedFace)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT);
}
