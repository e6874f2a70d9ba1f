// The ownership window of a group of 2,000 members, all fetched: loading
// it (the record and members read, the offer rule, the order and the rows)
// and one member's presence change, which orders the list again. Limits
// (release preset) beside each: 50 and 50 ms.
#include "../tests/Main/support/TestSession.h"
#include "BenchWidgets.h"
#include "ChangeGroupOwnerFrm.h"
#include "ClientSession.h"
#include "VTCore_Groups.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int Members = 2000;
constexpr qint32 GroupId = 7;

std::vector<TGroupMemberCopy> MakeMembers()
{
    std::vector<TGroupMemberCopy> members;
    members.reserve(Members);
    for (int i = 0; i < Members; ++i) {
        TGroupMemberCopy &m = members.emplace_back();
        m.UserId = 100000 + (i * 7919) % 1000003;
        m.Name = QStringLiteral(u"王伟%1").arg(i);
        m.UserName = QStringLiteral("user%1").arg(i);
        m.LoginStatus = quint8(i % 3 == 0 ? 1 : 0);
        m.MobileStatus = quint8(i % 7 == 0 ? 1 : 0);
        m.UserType = qint16(i % 10 == 0 ? 0 : 1);
        m.Manager = i % 100 == 0;
    }
    return members;
}

// The window over a test session's group manager holding the record and
// its members.
struct TOwnerWindow {
    TOwnerWindow()
    {
        Session.SetOwnId(1);
        TGroupMngCopy record;
        record.Id = GroupId;
        record.Name = QStringLiteral(u"全体员工");
        record.OwnerId = 1;
        record.OwnerUserType = 1;
        Session.PutGroupRecord(false, record);
        Session.SetGroupMembers(false, GroupId, MakeMembers());
        if (const auto held = Session.Host.Groups->FindRecord(GroupId, true))
            for (const auto &member : held->Members)
                People.push_back(member);
        Window = std::make_unique<TfrmChangeGroupOwner>(*Session, false);
    }
    SessionTest::TTestSession Session;
    std::vector<TOtherUserPtr> People;
    std::unique_ptr<TfrmChangeGroupOwner> Window;
};

void BM_OwnerListLoad(benchmark::State &state)
{
    TOwnerWindow owner;
    for (auto _ : state)
        owner.Window->LoadData(GroupId);
    state.counters["rows"] = double(owner.Window->MemberIds().size());
    state.counters["limit_ms"] = 50;
}

void BM_OwnerListPresence(benchmark::State &state)
{
    TOwnerWindow owner;
    owner.Window->LoadData(GroupId);
    int i = 0;
    for (auto _ : state) {
        TOtherUser &m = *owner.People[size_t(i++ % Members)];
        m.LoginStatus = m.LoginStatus ? 0 : 1;
        emit owner.Session->PresenceChanged({m.UserId});
    }
    state.counters["limit_ms"] = 50;
}

} // namespace

BENCHMARK(BM_OwnerListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnerListPresence)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
