// A large organisation's login answer, measured on the client side only: the
// test peer runs in a child process (this program started with --peer) and
// answers "Users.Login" with 50,000 department users in 2,000 departments,
// 2,000 contacts in 20 groups, 500 groups and 20 rooms and 200 recent items.
//
// Fill/*: from the moment the answer's frame has arrived (the connection's
// receive callback) to the department, contact, group, room and recent-item
// managers all filled: decoding on the connection's process thread (as the
// engine does), hand-off to the main thread, filling.
// "cached" has every face and photo file in the installation root's caches
// (so every face is decoded), "missing" has none (so every user is queued for
// the delayed downloads). Decode: the same answer's bytes decoded alone.
// Members: 500 "Groups.GetGroupMembers" requests of 50 members each, from
// the first request to the last answer applied.
//
// A summary follows the table: each fill split into its decoding (on the
// connection's thread) and the rest, the first login apart from later ones
// (the first meets untouched memory; page faults are counted), the ratios to
// the decoding time, the peak resident memory of this (client) process, and
// the heap the filled managers keep per department user, and the resident
// memory a login keeps per department user with its answer freed, before and
// after the trim the engine makes.
#include "BTDOC20.h"
#include "BenchMemory.h"
#include "PeerRoster.h"
#include "TestPeerServer.h"
#include "VTCore_Common.h"
#include "VTCore_Contacts.h"
#include "VTCore_DelayDown.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_TCP.h"
#include "VTCore_WorkingSet.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <malloc.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace TestPeer;
using Clock = std::chrono::steady_clock;

namespace
{

TRosterShape BenchShape()
{
    TRosterShape shape;
    shape.Departments = 2000;
    shape.DepartmentUsers = 50000;
    shape.ContactGroups = 20;
    shape.Contacts = 2000;
    shape.Groups = 500;
    shape.MembersPerGroup = 50;
    shape.Rooms = 20;
    shape.RecentItems = 200;
    return shape;
}

// ---- The peer process ---------------------------------------------------------------

int RunPeer()
{
    const TRosterShape shape = BenchShape();
    const TPeerRoster roster = MakeRoster(shape);
    TBTDOC20 answer;
    answer.SetName(QStringLiteral("Users.Login[ACK]"));
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    AppendRosterNodes(*answer.TopNode(), roster);
    const TPeerMessage login = MakeMessage(answer);

    TTestPeerServer server;
    TPeerRosterService service(roster, shape.OwnUserId);
    service.Install(server.Script());
    server.Script().Answer(QStringLiteral("Users.Login"), {login});
    if (!server.Start())
        return 1;
    std::printf("%u %lld\n", unsigned(server.Port()), qint64(login.Document.size()));
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// ---- The client side -------------------------------------------------------------------

class TBenchEngine : public ISession, public IDelayDown
{
public:
    explicit TBenchEngine(TTCPClient &client) : FClient(client) {}
    bool Logined() const override { return true; }
    void SendRequest(const TBTDOC20 &document) override
    {
        const QByteArray body = document.SaveToBytes();
        FClient.SendData(body.constData(), uint32_t(body.size()));
    }
    qint32 CurrentUserId() const override { return BenchShape().OwnUserId; }
    quint8 CurrentUserLoginStatus() const override { return 1; }
    TDateTime CurrentServerTime() const override { return DateTime::Now(); }
    QString UserRoot() const override { return {}; }
    void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                   const QString &photoFile) override
    {
        Delayed.DelayDown(userId, getUserInfo, faceFile, photoFile);
    }
    TDelayDownItemList Delayed;

private:
    TTCPClient &FClient;
};

struct TArrived {
    std::shared_ptr<TBTDOC20> Document;
    QByteArray Body; // kept only on request
    Clock::time_point At;
    Clock::time_point Decoded;
};

// One connection to the peer. As in the engine, each frame is decoded on the
// connection's process thread and the document handed to the main thread.
class TSession
{
public:
    explicit TSession(bool keepBodies = false)
    {
        Client.SetOnRecvData([this, keepBodies](TTCPClient &, const TTCPRecvData &data) {
            TArrived arrived;
            arrived.At = Clock::now();
            arrived.Document = std::make_shared<TBTDOC20>();
            arrived.Document->Load(data.Data, qint64(data.DataLen));
            arrived.Decoded = Clock::now();
            if (keepBodies)
                arrived.Body = QByteArray(data.Data, qsizetype(data.DataLen));
            std::lock_guard guard(FLock);
            FArrived.push_back(std::move(arrived));
            FArrival.notify_all();
        });
    }
    ~TSession() { Client.Disconnect(); }
    bool Connect(quint16 port)
    {
        Client.SetServerAddress("127.0.0.1");
        Client.SetServerPort(port);
        return Client.Connect(15000);
    }
    std::optional<TArrived> Next()
    {
        std::unique_lock guard(FLock);
        if (!FArrival.wait_for(guard, std::chrono::seconds(60),
                               [this] { return !FArrived.empty(); }))
            return std::nullopt;
        TArrived next = std::move(FArrived.front());
        FArrived.pop_front();
        return next;
    }
    void Send(const QString &name)
    {
        TBTDOC20 doc;
        doc.SetName(name);
        Engine.SendRequest(doc);
    }

    TTCPClient Client;
    TBenchEngine Engine{Client};

private:
    std::mutex FLock;
    std::condition_variable FArrival;
    std::deque<TArrived> FArrived;
};

struct TManagers {
    explicit TManagers(TBenchEngine &engine)
        : Departments(engine, engine), Contacts(engine, engine), Groups(engine), Rooms(engine),
          Recents(engine, Contacts, Groups, Rooms)
    {
    }
    void Fill(const TBTDOC20 &answer)
    {
        // As the engine's login does: one listing of the caches for all, a
        // contact's texts shared with the organisation tree's.
        const TLoginPictureCaches pictureCaches;
        const TLoginProfiles profiles;
        Departments.InitWhenLoginSuccess(answer);
        Contacts.InitWhenLoginSuccess(answer);
        Groups.InitWhenLoginSuccess(answer);
        Rooms.InitWhenLoginSuccess(answer);
        Recents.InitWhenLoginSuccess(answer);
    }
    TDepartmentManager Departments;
    TContactManager Contacts;
    TGroupManager Groups;
    TRoomManager Rooms;
    TRecentItemManager Recents;
};

quint16 gPeerPort = 0;
qint64 gAnswerBytes = 0;
QString gCachedRoot;
QString gEmptyRoot;
std::map<std::string, double> gBest; // seconds
std::map<std::string, long> gFaults; // minor page faults of the last such run

void Record(const std::string &name, double seconds)
{
    auto [it, fresh] = gBest.emplace(name, seconds);
    if (!fresh)
        it->second = std::min(it->second, seconds);
}

// Processor time of the calling thread: a busy machine stretches it less
// than the wall time.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void Fill(benchmark::State &state, const QString &root, const std::string &name)
{
    qputenv("VT_APP_ROOT", root.toUtf8());
    TSession session;
    if (!session.Connect(gPeerPort)) {
        state.SkipWithError("no peer");
        return;
    }
    TManagers managers(session.Engine);
    int delayed = 0;
    bool first = true;
    for (auto _ : state) {
        session.Engine.Delayed.Clear(); // as each login does
        const long faultsBefore = MinorFaults();
        // As the engine's login thread does: the caches listed while the
        // answer is on its way.
        TPictureCachesAhead pictureCaches;
        session.Send(QStringLiteral("Users.Login"));
        pictureCaches.Make();
        std::optional<TArrived> arrived = session.Next();
        if (!arrived) {
            state.SkipWithError("no answer");
            return;
        }
        const Clock::time_point picked = Clock::now();
        const double cpuBefore = ThreadCpuSeconds();
        managers.Fill(*arrived->Document);
        const double cpu = ThreadCpuSeconds() - cpuBefore;
        const Clock::time_point filled = Clock::now();
        const auto seconds = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double>(b - a).count();
        };
        state.SetIterationTime(seconds(arrived->At, filled));
        // The first login of the process meets untouched memory: kept apart.
        const std::string run = name + (first ? "/first" : "");
        Record(run, seconds(arrived->At, filled));
        Record(run + "/decode", seconds(arrived->At, arrived->Decoded));
        Record(run + "/fill", seconds(picked, filled));
        Record(run + "/fill cpu", cpu);
        gFaults[run] = MinorFaults() - faultsBefore;
        first = false;
        delayed = session.Engine.Delayed.Count();
        arrived.reset(); // the answer is freed once its handlers are done
    }
    state.counters["delayed"] = delayed;
}

void FillCached(benchmark::State &state)
{
    Fill(state, gCachedRoot, "cached");
}

void FillMissing(benchmark::State &state)
{
    Fill(state, gEmptyRoot, "missing");
}

void Decode(benchmark::State &state)
{
    qputenv("VT_APP_ROOT", gEmptyRoot.toUtf8());
    TSession session(true);
    if (!session.Connect(gPeerPort)) {
        state.SkipWithError("no peer");
        return;
    }
    session.Send(QStringLiteral("Users.Login"));
    std::optional<TArrived> arrived = session.Next();
    if (!arrived) {
        state.SkipWithError("no answer");
        return;
    }
    arrived->Document.reset();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        TBTDOC20 answer;
        answer.LoadFromBytes(arrived->Body);
        benchmark::DoNotOptimize(answer.TopNode());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        Record("decode", seconds);
    }
    state.SetBytesProcessed(state.iterations() * arrived->Body.size());
}

// The member records of a members answer, applied as its handler will.
void ApplyMembers(TGroupManager &groups, const TBTDOC20 &answer)
{
    const TBTNode20 *list = answer.FindNodeByPath(QStringLiteral("groupmembers"));
    if (!list)
        return;
    TLoginAnswerRow row;
    for (const TBTNode20 *entry : list->ChildNodes()) {
        row.Reset(*entry);
        groups.PutMember(row.Int32("groupid"), row.Int32("memberid"), [&](TGroupMember &m) {
            m.IsManager = row.Int16("ismanager");
            m.MsgHintSetting = row.LowByte("msghintsetting");
            m.ModifyCardByMng = row.Int16("modifycardbymng");
            m.LastRecvMsgSid = row.Int64("lastrecvmsgsid");
            m.CardName = row.Text("card_name");
            m.CardSex = row.LowByte("card_sex");
            m.CardNumber = row.Text("card_number");
            m.CardEmail = row.Text("card_email");
            m.CardRemark = row.Text("card_remark");
            m.JoinTime = row.DateTime("jointime");
            if (row.Find("username"))
                m.UserName = row.Text("username");
            ReadPresentProfileNodes(row, m);
        });
    }
}

void Members(benchmark::State &state)
{
    qputenv("VT_APP_ROOT", gEmptyRoot.toUtf8());
    TSession session;
    if (!session.Connect(gPeerPort)) {
        state.SkipWithError("no peer");
        return;
    }
    TManagers managers(session.Engine);
    session.Send(QStringLiteral("Users.Login"));
    const std::optional<TArrived> login = session.Next();
    if (!login) {
        state.SkipWithError("no answer");
        return;
    }
    managers.Groups.InitWhenLoginSuccess(*login->Document);
    std::vector<qint32> ids;
    for (const TGroupPtr &g : managers.Groups.GroupList())
        ids.push_back(g->GroupId);
    qint64 members = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const qint32 id : ids)
            managers.Groups.GetGroupMembers(id);
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::optional<TArrived> arrived = session.Next();
            if (!arrived) {
                state.SkipWithError("no members answer");
                return;
            }
            ApplyMembers(managers.Groups, *arrived->Document);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        Record("members", seconds);
        members = 0;
        for (const TGroupPtr &g : managers.Groups.GroupList())
            members += g->Members.GetCount();
    }
    state.counters["members"] = double(members);
}

BENCHMARK(FillCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FillMissing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Decode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Members)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Every face and photo of the roster in the caches of root: one small PNG
// face (decoded at every login) and one photo file (only looked for).
bool FillCaches(const QString &root)
{
    QImage face(40, 40, QImage::Format_ARGB32);
    face.fill(qRgb(90, 140, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    if (!QDir().mkpath(root + QStringLiteral("/Temp/Faces")) ||
        !QDir().mkpath(root + QStringLiteral("/Temp/Photos")))
        return false;
    const TRosterShape shape = BenchShape();
    for (int i = 0; i < shape.DepartmentUsers; ++i) {
        const qint32 id = shape.OwnUserId + i;
        QFile f(root + QStringLiteral("/Temp/Faces/face_%1.png").arg(id));
        QFile p(root + QStringLiteral("/Temp/Photos/photo_%1.jpg").arg(id));
        if (!f.open(QIODevice::WriteOnly) || f.write(png) != png.size() ||
            !p.open(QIODevice::WriteOnly) || p.write("photo") != 5)
            return false;
    }
    return true;
}

// The heap the filled managers keep per department user: filled once, the
// answer and the download queue freed, against the heap in use before.
// (Counted on the heap, not as resident pages: freed memory stays mapped.)
qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

double HeapPerDepartmentUser(const QString &root)
{
    qputenv("VT_APP_ROOT", root.toUtf8());
    TSession session;
    if (!session.Connect(gPeerPort))
        return 0;
    auto managers = std::make_unique<TManagers>(session.Engine);
    const qint64 before = HeapInUse();
    session.Send(QStringLiteral("Users.Login"));
    std::optional<TArrived> arrived = session.Next();
    if (!arrived)
        return 0;
    managers->Fill(*arrived->Document);
    arrived.reset();
    session.Engine.Delayed.Clear();
    return double(HeapInUse() - before) / BenchShape().DepartmentUsers;
}

// The login answer of an installation root with every picture cached.
std::optional<TArrived> CachedLogin(TSession &session)
{
    qputenv("VT_APP_ROOT", gCachedRoot.toUtf8());
    if (!session.Connect(gPeerPort))
        return std::nullopt;
    session.Send(QStringLiteral("Users.Login"));
    return session.Next();
}

// Anonymous resident memory of this process, in bytes.
qint64 ResidentAnon()
{
    return qint64(ResidentAnonMiB() * 1024 * 1024);
}

// The resident memory a login keeps per department user once its answer is
// freed, as pages rather than as heap in use: the decoded answer's freed
// nodes lie between the texts the records keep. Kept is the figure with the
// answer freed; Trimmed the same after the trim the engine makes after a
// large answer. Both are counted against the process with the managers
// emptied again and trimmed.
struct TResidentKept {
    double Kept = 0;
    double Trimmed = 0;
};

TResidentKept ResidentPerDepartmentUser()
{
    TSession session;
    std::optional<TArrived> arrived = CachedLogin(session);
    if (!arrived)
        return {};
    auto managers = std::make_unique<TManagers>(session.Engine);
    managers->Fill(*arrived->Document);
    arrived.reset();
    const qint64 kept = ResidentAnon();
    TrimFreedHeap();
    const qint64 trimmed = ResidentAnon();
    managers.reset();
    TrimFreedHeap();
    const qint64 empty = ResidentAnon();
    const double users = BenchShape().DepartmentUsers;
    return {double(kept - empty) / users, double(trimmed - empty) / users};
}

// The same split by manager, with every picture cached (so nothing is queued
// for download): each manager's share counted as it fills, the listing of the
// caches made beforehand. Contacts keep texts of their own here (no login
// notes of the tree's records are held, whose table would count too).
struct THeapShares {
    double Departments = 0;
    double Contacts = 0;
    double Others = 0; // groups, rooms and recent items
};

THeapShares HeapSharesPerDepartmentUser()
{
    TSession session;
    const std::optional<TArrived> arrived = CachedLogin(session);
    if (!arrived)
        return {};
    auto managers = std::make_unique<TManagers>(session.Engine);
    const TBTDOC20 &answer = *arrived->Document;
    const double users = BenchShape().DepartmentUsers;
    const TLoginPictureCaches pictureCaches;
    LoginPictureCaches();
    const qint64 before = HeapInUse();
    managers->Departments.InitWhenLoginSuccess(answer);
    const qint64 departments = HeapInUse();
    managers->Contacts.InitWhenLoginSuccess(answer);
    const qint64 contacts = HeapInUse();
    managers->Groups.InitWhenLoginSuccess(answer);
    managers->Rooms.InitWhenLoginSuccess(answer);
    managers->Recents.InitWhenLoginSuccess(answer);
    return {double(departments - before) / users, double(contacts - departments) / users,
            double(HeapInUse() - contacts) / users};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--peer")
        return RunPeer();
    // Freed memory stays mapped, so that later logins show the steady state
    // rather than the page faults of a first touch (printed apart).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer")});
    if (!peer.waitForStarted() || !peer.waitForReadyRead(120000)) {
        std::fprintf(stderr, "Roster_bench: the peer process did not start\n");
        return 1;
    }
    const QList<QByteArray> hello = peer.readLine().trimmed().split(' ');
    gPeerPort = quint16(hello.value(0).toUInt());
    gAnswerBytes = hello.value(1).toLongLong();

    QTemporaryDir cached;
    QTemporaryDir empty;
    gCachedRoot = cached.path();
    gEmptyRoot = empty.path();
    if (!FillCaches(gCachedRoot)) {
        std::fprintf(stderr, "Roster_bench: cannot fill the caches\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double perUserMissing = HeapPerDepartmentUser(gEmptyRoot);
    const double perUserCached = HeapPerDepartmentUser(gCachedRoot);
    const THeapShares shares = HeapSharesPerDepartmentUser();
    const TResidentKept resident = ResidentPerDepartmentUser();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("\nLogin answer: %.1f MB, %d department users in %d departments, %d contacts "
                "in %d groups, %d groups, %d rooms, %d recent items\n",
                double(gAnswerBytes) / 1e6, BenchShape().DepartmentUsers, BenchShape().Departments,
                BenchShape().Contacts, BenchShape().ContactGroups, BenchShape().Groups,
                BenchShape().Rooms, BenchShape().RecentItems);
    const double decode = gBest.count("decode") ? gBest["decode"] : 0;
    std::printf("decode alone, main thread, warm: %.1f ms\n", decode * 1e3);
    std::printf("arrival to managers filled (goal 250 ms and 2 x decode):\n");
    for (const char *faces : {"missing", "cached"})
        for (const char *when : {"/first", ""}) {
            const std::string run = std::string(faces) + when;
            if (!gBest.count(run))
                continue;
            const double total = gBest[run];
            const double inPlace = gBest[run + "/decode"];
            std::printf("  faces %-7s %-13s %7.1f ms = decode on the connection thread %6.1f ms + "
                        "hand-off and filling %6.1f ms (filling's processor time %6.1f ms); "
                        "%.2f x warm decode, %.2f x its own decode; %ld page faults\n",
                        faces, *when ? "first login" : "later logins", total * 1e3, inPlace * 1e3,
                        gBest[run + "/fill"] * 1e3, gBest[run + "/fill cpu"] * 1e3,
                        decode > 0 ? total / decode : 0.0, inPlace > 0 ? total / inPlace : 0.0,
                        gFaults[run]);
        }
    if (gBest.count("members"))
        std::printf("500 members answers of 50 members, requests to applied: %.1f ms\n",
                    gBest["members"] * 1e3);
    std::printf("heap kept per department user after filling: %.0f bytes (faces missing), %.0f "
                "bytes (faces cached and decoded); goal about 1 KB\n",
                perUserMissing, perUserCached);
    std::printf("  each manager filled alone, faces cached: departments %.0f, contacts %.0f "
                "(texts unshared), groups, rooms and recent items %.0f bytes\n",
                shares.Departments, shares.Contacts, shares.Others);
    std::printf("resident memory kept per department user, faces cached, the answer freed: "
                "%.0f bytes; after the trim the engine makes after a large answer: %.0f bytes\n",
                resident.Kept, resident.Trimmed);
    // The roster with cached faces against its limits, in this same run.
    if (gBest.count("cached"))
        std::printf("limits, faces cached, later logins: %.1f ms (limit 250 ms: %s), %.0f bytes "
                    "per user (limit 1,024: %s); decode alone %.1f ms\n",
                    gBest["cached"] * 1e3, gBest["cached"] <= 0.250 ? "met" : "NOT met",
                    perUserCached, perUserCached <= 1024 ? "met" : "NOT met", decode * 1e3);
    std::printf("peak resident memory of the client process: %.1f MB\n",
                double(usage.ru_maxrss) / 1024.0);

    peer.closeWriteChannel();
    peer.waitForFinished(10000);
    return 0;
}
