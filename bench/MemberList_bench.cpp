// A group window's member page of 2,000 members and the contact picker over
// an organisation of 50,000 users from the demo generator.
//
// Members: filling the page (read, order, rows, count); a burst of 1,000
// presence reports, each changing one member's status, which the page takes
// as one refresh once the burst is over; one keystroke of the member search.
// Picker: opening it (its trees built from the lists' copies, ordered, and
// their rows); the add-all of a 2,000-user department; one lookup keystroke
// (the search of the picker's lookup box: users and contacts, no groups or
// rooms). Limits (release preset) beside each: 50, 100, 10 ms and 300, 100,
// 20 ms.
//
// Faces: a 5,000-member page whose members all have a face of their own,
// filled and painted (limit 100 ms), and its burst of 1,000 presence
// reports (limit 100 ms).
#include "../tests/Core/Managers/RecordingSession.h"
#include "../tests/Main/support/TestSession.h"
#include "BTDOC20.h"
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "ContactPicker.h"
#include "DepartmentReads.h"
#include "GroupMemberList.h"
#include "LookupSearch.h"
#include "PeerDemo.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_Edits.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int Members = 2000;
constexpr int Users = 50000;
constexpr int DepartUsers = 2000;

// Members' records with a face of their own (every other one animated).
std::vector<std::shared_ptr<TOtherUser>> MakeFaces(int count)
{
    const QImage face = BenchWidgets::Face();
    std::vector<std::shared_ptr<TOtherUser>> people;
    people.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto person = std::make_shared<TGroupMember>();
        person->Face = std::make_shared<TOtherUserFace>();
        person->Face->FaceImageBuilt = true;
        const int frames = i % 2 ? 2 : 1;
        person->Face->FaceAnimated = frames > 1;
        person->Face->Frames = QList<QImage>(frames, face);
        person->Face->FrameDelays = QList<quint32>(frames, 10);
        person->Face->FrameCount = frames;
        people.push_back(std::move(person));
    }
    return people;
}

// The group's members, as its manager holds them.
std::vector<std::shared_ptr<TGroupMember>> MakeMembers(int count)
{
    std::vector<std::shared_ptr<TGroupMember>> members;
    members.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto m = std::make_shared<TGroupMember>();
        m->UserId = 100000 + (i * 7919) % 1000003;
        m->NickName = QStringLiteral(u"成员%1").arg(i);
        m->ActualName = QStringLiteral(u"王伟%1").arg(i);
        m->UserName = QStringLiteral("user%1").arg(i);
        m->Mobile = QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
        m->LoginStatus = quint8(i % 3 == 0 ? 1 : 0);
        m->IsManager = i % 100 == 0 ? 1 : 0;
        members.push_back(std::move(m));
    }
    return members;
}

// The page of group 1, whose members the session's group manager holds.
struct TMemberPage {
    explicit TMemberPage(int count = Members, bool faces = false) : Records(MakeMembers(count))
    {
        if (faces) {
            const std::vector<std::shared_ptr<TOtherUser>> people = MakeFaces(count);
            for (size_t i = 0; i < Records.size(); ++i)
                Records[i]->Face = people[i]->Face;
        }
        Session.Own.UserId = 1;
        Session.Own.NickName = QStringLiteral("Me");
        Session.Host.Groups->PutRecord(1, [this](TGroup &group) {
            group.OwnerId = Records[5]->UserId;
            for (const std::shared_ptr<TGroupMember> &member : Records)
                group.Members.Add(member);
        });
        TMemberListLinks links;
        links.Id = 1;
        List = std::make_unique<TGroupMemberPage>(*Session, std::move(links));
        List->resize(220, 600);
    }
    // A burst of 1,000 presence reports, each of one member going on or off.
    void PresenceBurst(int step)
    {
        for (int i = 0; i < 1000; ++i) {
            TGroupMember &m = *Records[size_t(i * step % int(Records.size()))];
            m.LoginStatus = m.LoginStatus ? 0 : 1;
            emit Session->PresenceChanged({m.UserId});
        }
        while (List->RefreshPending())
            QCoreApplication::processEvents();
    }
    SessionTest::TTestSession Session;
    std::vector<std::shared_ptr<TGroupMember>> Records;
    std::unique_ptr<TGroupMemberPage> List;
};

constexpr int FacedMembers = 5000;

void BM_MemberFillAndPaintWithFaces(benchmark::State &state)
{
    TMemberPage page(FacedMembers, true);
    QImage canvas(page.List->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.List->Refresh();
        page.List->render(&canvas);
    }
    state.counters["limit_ms"] = 100;
}

void BM_MemberPresenceBurstWithFaces(benchmark::State &state)
{
    TMemberPage page(FacedMembers, true);
    QImage canvas(page.List->size(), QImage::Format_ARGB32_Premultiplied);
    page.List->Refresh();
    for (auto _ : state) {
        page.PresenceBurst(5);
        page.List->render(&canvas);
    }
    state.counters["limit_ms"] = 100;
}

void BM_MemberFill(benchmark::State &state)
{
    TMemberPage page;
    for (auto _ : state)
        page.List->Refresh();
    state.counters["limit_ms"] = 50;
}

void BM_MemberPresenceBurst(benchmark::State &state)
{
    TMemberPage page;
    page.List->Refresh();
    for (auto _ : state) {
        page.PresenceBurst(2);
    }
    state.counters["limit_ms"] = 100;
}

void BM_MemberSearchKeystroke(benchmark::State &state)
{
    TMemberPage page;
    page.List->Refresh();
    const QString keywords[] = {QStringLiteral("ww1999"), QStringLiteral("ww199")};
    int k = 0;
    for (auto _ : state)
        page.List->LookupEdit()->SetText(keywords[k++ % 2]);
    state.counters["limit_ms"] = 10;
}

struct TOrganisation {
    TOrganisation()
    {
        TestPeer::TDemoOrganisation demo = TestPeer::MakeDemoOrganisation(Users);
        // One department of 2,000 users (with a sub-department), as the
        // add-all takes it.
        TestPeer::TRosterDepartment big{9000001, QStringLiteral(u"大部门"), 0, 0};
        TestPeer::TRosterDepartment sub{9000002, QStringLiteral(u"分部"), big.DepartId, 0};
        demo.Roster.Departments << big << sub;
        for (int i = 0; i < DepartUsers; ++i) {
            TestPeer::TRosterUser &user = demo.Roster.DepartmentUsers[i];
            user.DepartId = qint32(i % 4 ? big.DepartId : sub.DepartId);
        }
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        TestPeer::AppendRosterNodes(*doc.TopNode(), demo.Roster);
        Departments.InitWhenLoginSuccess(doc);
        Contacts.InitWhenLoginSuccess(doc);
        Sources.Departs = ReadDepartTree(Departments);
    }
    TRecordingSession Session;
    TDepartmentManager Departments{Session, Session};
    TContactManager Contacts{Session, Session};
    TPickerSources Sources;
};

TOrganisation &Organisation()
{
    static TOrganisation organisation;
    return organisation;
}

void BM_PickerOpen(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    size_t rows = 0;
    for (auto _ : state) {
        TContactPicker picker(o.Sources, {});
        TVTListModel model;
        model.Reset(picker.TreeRows());
        rows = size_t(model.Count());
    }
    state.counters["rows"] = double(rows);
    state.counters["limit_ms"] = 300;
}

void BM_PickerAddAll(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TContactPicker picker(o.Sources, {});
        const std::function<const TPickerNode *(const std::vector<TPickerNode> &)> find =
            [&](const std::vector<TPickerNode> &nodes) -> const TPickerNode * {
            for (const TPickerNode &node : nodes) {
                if (node.Kind == pkDepart && node.Id == 9000001)
                    return &node;
                if (const TPickerNode *found = find(node.Children))
                    return found;
            }
            return nullptr;
        };
        const TPickerNode *big = find(picker.Roots());
        state.ResumeTiming();
        picker.Click(big ? big->Key : 0, true);
        TVTListModel selected;
        selected.Reset(picker.SelectedRows());
        added = picker.Selected().size();
    }
    state.counters["added"] = double(added);
    state.counters["limit_ms"] = 100;
}

void BM_PickerLookupKeystroke(benchmark::State &state)
{
    TOrganisation &o = Organisation();
    TLookupSearch search({&o.Departments, &o.Contacts, nullptr, nullptr});
    TLookupOptions options;
    options.IncludeGroups = options.IncludeRooms = false;
    search.Run(options, QStringLiteral("xyzzy")); // the texts prepared, as an open box has
    size_t found = 0;
    for (auto _ : state) {
        const TLookupResults results = search.Run(options, QStringLiteral("ww999"));
        found = results.DepartUsers.size() + results.Contacts.size();
    }
    state.counters["found"] = double(found);
    state.counters["limit_ms"] = 20;
}

} // namespace

BENCHMARK(BM_MemberFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberFillAndPaintWithFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberPresenceBurstWithFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberPresenceBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerAddAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerLookupKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
