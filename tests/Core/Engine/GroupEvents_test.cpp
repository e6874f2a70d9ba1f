// The answers to the group and room requests and the server's pushes about
// them, over real managers on a recording host, every case run on both
// sides: the records they change, the topics they fire and in which order,
// and the mended faults (no doubled records, topics after the lock, an owner
// change that leaves other managers alone). The answers come from the test
// peer's roster service and the pushes from its builders.
#include "../Managers/ChatTestHost.h"
#include "LoginFixture.h"
#include "PeerGroupPushes.h"
#include "PeerRoster.h"
#include "PeerSearch.h"
#include "VTCore_GroupEvents.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_Search.h"

#include <gtest/gtest.h>

#include <future>

using namespace ChatTest;
using namespace std::chrono_literals;

namespace
{

constexpr qint32 Own = 10001;
constexpr qint32 Held = 40; // the record the user holds
constexpr qint32 Other = 21;
constexpr qint32 ThirdManager = 22;

template <class Traits> struct TSideOf;
template <> struct TSideOf<TGroupTraits> {
    static inline const QString Word = QStringLiteral("Group");
    static TGroupManager &Records(TChatTestHost &host) { return *host.Groups; }
    static constexpr quint8 RecentType = TRecentItem::GroupItem;
};
template <> struct TSideOf<TRoomTraits> {
    static inline const QString Word = QStringLiteral("Room");
    static TRoomManager &Records(TChatTestHost &host) { return *host.Rooms; }
    static constexpr quint8 RecentType = TRecentItem::RoomItem;
};

std::unique_ptr<TBTDOC20> Doc(const TestPeer::TPeerMessage &message)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->LoadFromBytes(message.Document);
    return doc;
}

TestPeer::TRosterMember Member(qint32 id, bool manager)
{
    TestPeer::TRosterUser user;
    user.UserId = id;
    user.UserName = QStringLiteral("user%1").arg(id);
    user.NickName = QStringLiteral("nick%1").arg(id);
    user.ActualName = QStringLiteral("actual%1").arg(id);
    return TestPeer::MakeMember(user, manager);
}

template <class Traits> class GroupEventsTest : public ::testing::Test
{
protected:
    using TSide = TSideOf<Traits>;
    using TEvents = TGroupRoomEvents<Traits>;

    GroupEventsTest()
    {
        Host.Chat->DownloadThread().Terminate();
        // The record the server knows: the user (a manager), another member
        // and a third manager, owned by the other member.
        TestPeer::TRosterGroup record;
        record.Id = Held;
        record.Name = QStringLiteral("Team");
        record.OwnerId = record.CreatorId = Other;
        record.MyIsManager = 1;
        record.Members = {Member(Own, true), Member(Other, true), Member(ThirdManager, true)};
        TestPeer::TPeerRoster roster;
        (TSide::Word == u"Group" ? roster.Groups : roster.Rooms).append(record);
        Service = std::make_unique<TestPeer::TPeerRosterService>(roster, Own);
        // The client holds the record with its members, from the peer's
        // members answer.
        Records().PutRecord(Held, [](auto &r) {
            r.SetRecordName(QStringLiteral("Team"));
            r.OwnerId = Other;
            r.MyIsManager = 1;
        });
        Events.OnGetMembersAck(*Answer("Get%1Members", [](TBTNode20 &) {}));
        Recent.TouchItem(900, TSide::RecentType, QString::number(Held), 45000.0);
        Topics.Hits.clear();
    }

    static const QString &Word() { return TSide::Word; }
    static qint64 RecentType() { return TSide::RecentType; }
    auto &Records() { return TSide::Records(Host); }
    auto Record(qint32 id) { return Records().FindRecord(id, true); }
    QString Command(const char *pattern) const
    {
        return QString::fromLatin1(pattern).arg(TSide::Word);
    }
    QString Topic(const char *pattern) const
    {
        return QStringLiteral("Client:On") + QString::fromLatin1(pattern).arg(TSide::Word);
    }
    QString IdNode() const { return TSide::Word.toLower() + QLatin1String("id"); }
    // The peer's answer to a request of that action ("Add%1Member") about the
    // held record, with what write adds to the request.
    std::unique_ptr<TBTDOC20> Answer(const char *action,
                                     const std::function<void(TBTNode20 &)> &write)
    {
        TBTDOC20 request;
        request.SetName(TSide::Word + QLatin1String("s.") +
                        QString::fromLatin1(action).arg(TSide::Word));
        request.TopNode()->AddInt32(IdNode(), Held);
        write(*request.TopNode());
        const auto messages = Service->Answer(request);
        EXPECT_EQ(messages.size(), 1);
        return Doc(messages.value(0));
    }
    TTopicRecorder::THit Hit(const char *pattern, qint64 data, qint64 value) const
    {
        return {Topic(pattern), data, value};
    }
    QList<qint32> MemberIds(qint32 id)
    {
        QList<qint32> ids;
        if (const auto r = Record(id))
            for (const auto &m : r->Members)
                ids.append(m->UserId);
        return ids;
    }

    TChatTestHost Host;
    // The message box and the chat manager exist before the events are bound.
    const bool ManagersMade = (Host.MakeManagers(), true);
    TRecentItemManager Recent{Host, *Host.Contacts, *Host.Groups, *Host.Rooms};
    TEvents Events{{Records(), Recent, *Host.MsgBox, Host.Chat.get(), Own}};
    std::unique_ptr<TestPeer::TPeerRosterService> Service;
    TTopicRecorder Topics{[] {
        QStringList names;
        for (const char *t : {"Add%1", "Add%1Error", "Modify%1", "Remove%1", "%1Dismiss",
                              "Change%1Owner", "Add%1Member", "Modify%1Member", "Remove%1Member",
                              "%1KickOut", "%1MemberExit", "Set%1Manager", "Become%1Manager"})
            names << QStringLiteral("Client:On") +
                         QString::fromLatin1(t).arg(TSideOf<Traits>::Word);
        names << QStringLiteral("Client:OnRemoveRecentItem");
        return names;
    }()};
};

using Sides = ::testing::Types<TGroupTraits, TRoomTraits>;
TYPED_TEST_SUITE(GroupEventsTest, Sides);

} // namespace

TYPED_TEST(GroupEventsTest, FixtureHoldsTheMembersFromThePeersAnswer)
{
    EXPECT_EQ(this->MemberIds(Held), QList<qint32>({Own, Other, ThirdManager}));
    EXPECT_EQ(this->Record(Held)->FindMemberById(Other)->NickName, "nick21");
}

TYPED_TEST(GroupEventsTest, CreateAnswerAddsOrReportsTheRefusal)
{
    this->Service->SetErrorCode(this->Command("%1s.Add%1"), 13);
    const auto refused = this->Answer(
        "Add%1", [&](TBTNode20 &t) { t.AddWideString(this->Word().toLower() + "name", "New"); });
    this->Events.OnAddAck(*refused);
    EXPECT_EQ(this->Records().Records().GetCount(), 1);
    this->Service->SetErrorCode(this->Command("%1s.Add%1"), 0);
    const auto made = this->Answer("Add%1", [&](TBTNode20 &t) {
        t.AddWideString(this->Word().toLower() + "name", "New");
        t.AddWideString("introduction", "i");
        t.AddWideString("notice", "n");
        t.AddInt16("joinsetting", 1);
    });
    const qint32 id = made->ReadInt32(this->IdNode());
    // The server's push for the creator may come first: one record.
    TestPeer::TRosterGroup pushed;
    pushed.Id = id;
    pushed.Name = "Pushed";
    this->Events.OnServer_AddMember(
        *Doc(TestPeer::MakeAddMemberPush(this->Word(), pushed, Member(Own, true))));
    this->Events.OnAddAck(*made);
    ASSERT_EQ(this->Records().Records().GetCount(), 2);
    const auto record = this->Record(id);
    EXPECT_EQ(record->RecordName(), "New");
    EXPECT_EQ(record->JoinSetting, 1);
    EXPECT_EQ(record->MyIsManager, 1);
    EXPECT_EQ(record->OwnerId, Own);
    EXPECT_EQ(this->MemberIds(id), QList<qint32>{Own});
    EXPECT_EQ(this->Topics.Hits,
              (std::vector<TTopicRecorder::THit>{
                  this->Hit("Add%1Error", 13, 0), this->Hit("Add%1", id, 0),
                  this->Hit("Add%1Member", id, Own), this->Hit("Add%1", id, 0)}));
}

TYPED_TEST(GroupEventsTest, AddMemberPushMakesAnUnknownRecordAndAnnouncesOutsideTheLock)
{
    TestPeer::TRosterGroup joined;
    joined.Id = 77;
    joined.Name = "Joined";
    joined.OwnerId = Other;
    joined.CreateTime = 45000.5;
    TestPeer::TRosterMember me = Member(Own, false);
    me.MsgHintSetting = 2;
    me.CardName = "Card";
    // A window's handler may wait for a thread that takes the manager's lock.
    bool lockFree = false;
    TTopicRecorder probe{{}};
    probe.Listen(this->Topic("Add%1"), 0, [&](TBindingEvent *) {
        auto other = std::async(std::launch::async, [&] { return this->Record(77); });
        lockFree = other.wait_for(10s) == std::future_status::ready && other.get();
    });
    this->Events.OnServer_AddMember(*Doc(TestPeer::MakeAddMemberPush(this->Word(), joined, me)));
    EXPECT_TRUE(lockFree);
    const auto record = this->Record(77);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->RecordName(), "Joined");
    EXPECT_EQ(record->OwnerId, Other);
    EXPECT_EQ(record->MyMsgHintSetting, 2);
    EXPECT_EQ(record->MyCardName, "Card");
    EXPECT_EQ(record->MyIsManager, 0);

    // The answer and the push for the same new member: one record.
    const auto added = this->Answer("Add%1Member", [](TBTNode20 &t) { t.AddInt32("userid", 30); });
    this->Events.OnAddMemberAck(*added);
    this->Events.OnServer_AddMember(
        *Doc(TestPeer::MakeAddMemberPush(this->Word(), joined, Member(30, false))));
    TestPeer::TRosterGroup held;
    held.Id = Held;
    this->Events.OnServer_AddMember(
        *Doc(TestPeer::MakeAddMemberPush(this->Word(), held, Member(30, false))));
    EXPECT_EQ(this->MemberIds(Held), QList<qint32>({Own, Other, ThirdManager, 30}));
    EXPECT_EQ(this->MemberIds(77), QList<qint32>({Own, 30}));
    EXPECT_EQ(this->Topics.Hits,
              (std::vector<TTopicRecorder::THit>{
                  this->Hit("Add%1", 77, 0), this->Hit("Add%1Member", 77, Own),
                  this->Hit("Add%1Member", Held, 30), this->Hit("Add%1Member", 77, 30),
                  this->Hit("Add%1Member", Held, 30)}));

    // A push that lacks a node of the member ends before anything changes.
    auto broken = Doc(TestPeer::MakeAddMemberPush(this->Word(), joined, Member(31, false)));
    broken->TopNode()->ChildNodes().Remove(broken->FindNodeByPath("username"));
    broken->TopNode()->AddInt32(this->IdNode(), 78); // the last of a name counts
    this->Events.OnServer_AddMember(*broken);
    EXPECT_FALSE(this->Record(78));
    EXPECT_EQ(this->Topics.Hits.size(), 5u);
}

TYPED_TEST(GroupEventsTest, MembersAnswerStopsAtTheFirstRecordNotHeld)
{
    const auto answer = this->Answer("Get%1Members", [](TBTNode20 &) {});
    TBTNode20 *list = answer->TopNode()->FindNodeByPath(this->Word().toLower() + "members");
    ASSERT_TRUE(list);
    // The second child renames a held member; the third names a record the
    // client does not hold, the fourth is never read.
    // (The last node of a name counts.)
    list->ChildNodes()[1]->AddWideString("nickname", "Renamed");
    list->ChildNodes()[2]->AddInt32(this->IdNode(), 99);
    TBTNode20 *later = list->AddDirectory("member");
    later->AddInt32(this->IdNode(), Held);
    TestPeer::AddMemberNodes(*later, Member(33, false));
    this->Events.OnGetMembersAck(*answer);
    EXPECT_EQ(this->Record(Held)->FindMemberById(Other)->NickName, "Renamed");
    EXPECT_EQ(this->MemberIds(Held), QList<qint32>({Own, Other, ThirdManager}));
    EXPECT_EQ(this->Topics.Hits,
              (std::vector<TTopicRecorder::THit>{this->Hit("Add%1Member", Held, Own),
                                                 this->Hit("Add%1Member", Held, Other)}));
}

TYPED_TEST(GroupEventsTest, RemoveMemberPushes)
{
    // Another member, while the user manages the record.
    this->Events.OnServer_RemoveMember(
        *Doc(TestPeer::MakeRemoveMemberPush(this->Word(), Held, Other)));
    // And while the user does not.
    this->Record(Held)->MyIsManager = 0;
    this->Events.OnServer_RemoveMember(
        *Doc(TestPeer::MakeRemoveMemberPush(this->Word(), Held, ThirdManager)));
    EXPECT_EQ(this->MemberIds(Held), QList<qint32>{Own});
    // The user: kicked out, the record and its recent item go.
    this->Events.OnServer_RemoveMember(
        *Doc(TestPeer::MakeRemoveMemberPush(this->Word(), Held, Own)));
    EXPECT_FALSE(this->Record(Held));
    const auto removals = this->Host.SentNamed("RecentItems.RemoveRecentItem");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0]->ReadInt64("sid"), 900);
    EXPECT_EQ(this->Topics.Hits, (std::vector<TTopicRecorder::THit>{
                                     this->Hit("%1MemberExit", Held, Other),
                                     this->Hit("Remove%1Member", Held, Other),
                                     this->Hit("Remove%1Member", Held, ThirdManager),
                                     {"Client:OnRemoveRecentItem", this->RecentType(), Held},
                                     this->Hit("%1KickOut", Held, 0),
                                     this->Hit("Remove%1", Held, 0)}));
    // About a record no longer held: nothing.
    this->Events.OnServer_RemoveMember(
        *Doc(TestPeer::MakeRemoveMemberPush(this->Word(), Held, Other)));
    EXPECT_EQ(this->Topics.Hits.size(), 6u);
}

TYPED_TEST(GroupEventsTest, OwnerChangeMovesTheRightsOnly)
{
    struct TCase {
        const char *What;
        qint32 OldOwner, NewOwner;
        qint16 MyBefore, MyAfter;
    };
    const TCase cases[] = {
        {"user becomes owner", Other, Own, 0, 1},
        {"user hands it on", Own, Other, 1, 0},
        {"user is a third manager", Other, ThirdManager, 1, 1},
        {"user is a plain member", Other, ThirdManager, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const auto record = this->Record(Held);
        record->MyIsManager = c.MyBefore;
        for (const auto &m : record->Members)
            m->IsManager = m->UserId == c.OldOwner || m->UserId == Own ? 1 : 0;
        this->Topics.Hits.clear();
        this->Events.OnServer_ChangeOwner(
            *Doc(TestPeer::MakeChangeOwnerPush(this->Word(), Held, c.OldOwner, c.NewOwner, 3)));
        EXPECT_EQ(record->OwnerId, c.NewOwner);
        EXPECT_EQ(record->OwnerUserType, 3);
        EXPECT_EQ(record->MyIsManager, c.MyAfter);
        EXPECT_EQ(record->FindMemberById(c.OldOwner)->IsManager, 0);
        EXPECT_EQ(record->FindMemberById(c.NewOwner)->IsManager, 1);
        if (c.OldOwner != Own && c.NewOwner != Own) {
            EXPECT_EQ(record->FindMemberById(Own)->IsManager, 1); // member records keep theirs
        }
        EXPECT_EQ(this->Topics.Hits, (std::vector<TTopicRecorder::THit>{
                                         this->Hit("Change%1Owner", Held, c.OldOwner)}));
    }
    // The answer to the user's own request does the same, only on success:
    // the peer takes a transfer from the owner only, so here the user owns
    // the record and hands it on.
    TestPeer::TPeerRoster roster = this->Service->Roster();
    for (auto *list : {&roster.Groups, &roster.Rooms})
        for (TestPeer::TRosterGroup &g : *list)
            g.OwnerId = Own;
    this->Service = std::make_unique<TestPeer::TPeerRosterService>(roster, Own);
    this->Record(Held)->MyIsManager = 1;
    const auto answer =
        this->Answer("Change%1Owner", [](TBTNode20 &t) { t.AddInt32("newownerid", Other); });
    this->Events.OnChangeOwnerAck(*answer);
    EXPECT_EQ(this->Record(Held)->OwnerId, Other);
    EXPECT_EQ(this->Record(Held)->MyIsManager, 0);
}

TYPED_TEST(GroupEventsTest, RemovalsAnnounceFirstAndLeavingIgnoresTheCode)
{
    this->Service->SetErrorCode(this->Command("%1s.Remove%1"), 5);
    this->Events.OnRemoveAck(*this->Answer("Remove%1", [](TBTNode20 &) {}));
    ASSERT_TRUE(this->Record(Held));
    EXPECT_TRUE(this->Topics.Hits.empty());

    bool heldDuringTopic = false;
    TTopicRecorder probe{{}};
    probe.Listen(this->Topic("Remove%1"), 0,
                 [&](TBindingEvent *) { heldDuringTopic = bool(this->Record(Held)); });
    const auto refusedExit = this->Answer("Exit%1", [](TBTNode20 &) {});
    refusedExit->TopNode()->AddInt32("errorcode", 5); // the last node of a name counts
    this->Events.OnExitAck(*refusedExit);
    EXPECT_TRUE(heldDuringTopic);
    EXPECT_FALSE(this->Record(Held));

    this->Records().PutRecord(Held, [](auto &) {});
    this->Events.OnServer_Remove(*Doc(TestPeer::MakeRemovePush(this->Word(), Held)));
    EXPECT_FALSE(this->Record(Held));
    EXPECT_EQ(this->Topics.Hits, (std::vector<TTopicRecorder::THit>{
                                     {"Client:OnRemoveRecentItem", this->RecentType(), Held},
                                     this->Hit("Remove%1", Held, 0),
                                     // Listed until the server confirms its removal.
                                     {"Client:OnRemoveRecentItem", this->RecentType(), Held},
                                     this->Hit("%1Dismiss", Held, 0),
                                     this->Hit("Remove%1", Held, 0)}));
}

TYPED_TEST(GroupEventsTest, DetailsCardsAndManagerFlags)
{
    TestPeer::TRosterGroup details;
    details.Id = Held;
    details.Name = "Renamed";
    details.Notice = "Notice";
    details.JoinSetting = 0x102; // one byte
    this->Events.OnServer_Modify(*Doc(TestPeer::MakeModifyPush(this->Word(), details)));
    const auto record = this->Record(Held);
    EXPECT_EQ(record->RecordName(), "Renamed");
    EXPECT_EQ(record->Notice, "Notice");
    EXPECT_EQ(record->JoinSetting, 2);

    // A push about another member leaves the user's own card alone.
    TestPeer::TRosterMember card = Member(Other, true);
    card.CardName = "Other's card";
    card.MsgHintSetting = 1;
    this->Events.OnServer_ModifyMember(
        *Doc(TestPeer::MakeModifyMemberPush(this->Word(), Held, card)));
    EXPECT_EQ(record->FindMemberById(Other)->CardName, "Other's card");
    EXPECT_EQ(record->MyCardName, "");
    // The answer to the user's own change replaces it, whatever member it names.
    const auto answer = this->Answer("Modify%1Member", [](TBTNode20 &t) {
        t.AddInt32("memberid", Other);
        t.AddInt16("msghintsetting", 2);
        t.AddInt16("modifycardbymng", 1);
        t.AddWideString("card_name", "Mine");
        t.AddInt16("card_sex", 1);
        for (const char *n : {"card_number", "card_email", "card_remark"})
            t.AddWideString(n, "");
    });
    this->Events.OnModifyMemberAck(*answer);
    EXPECT_EQ(record->MyCardName, "Mine");
    EXPECT_EQ(record->MyMsgHintSetting, 2);

    this->Events.OnServer_SetManager(
        *Doc(TestPeer::MakeSetManagerPush(this->Word(), Held, Own, 0)));
    this->Events.OnServer_SetManager(
        *Doc(TestPeer::MakeSetManagerPush(this->Word(), Held, Other, 0)));
    EXPECT_EQ(record->MyIsManager, 0);
    EXPECT_EQ(record->FindMemberById(Own)->IsManager, 0);
    EXPECT_EQ(record->FindMemberById(Other)->IsManager, 0);
    EXPECT_EQ(this->Topics.Hits,
              (std::vector<TTopicRecorder::THit>{
                  this->Hit("Modify%1", Held, 0), this->Hit("Modify%1Member", Held, Other),
                  this->Hit("Modify%1Member", Held, Other), this->Hit("Become%1Manager", Held, 0),
                  this->Hit("Set%1Manager", Held, Own), this->Hit("Set%1Manager", Held, Other)}));
}

TYPED_TEST(GroupEventsTest, ObjectNoticesGoToTheChatManagersQueue)
{
    this->Events.OnServer_CanDownloadSuperObject(*Doc(TestPeer::MakeCanDownloadSuperObjectPush(
        this->Word(), Held, "m1", "[Msg_Image]a-1.png[/Msg_Image]")));
    this->Events.OnServer_CanDownloadSuperObject(*Doc(TestPeer::MakeCanDownloadSuperObjectPush(
        this->Word(), Held, "m2", "[Msg_Image]../evil.png[/Msg_Image]")));
    EXPECT_EQ(this->Host.Chat->DownloadThread().Pending(), 1);
}

TEST(GroupEvents, JoinPushesAreTheGroupSidesOnly)
{
    TChatTestHost host;
    host.MakeManagers();
    TRecentItemManager recent{host, *host.Contacts, *host.Groups, *host.Rooms};
    TGroupEvents events{{*host.Groups, recent, *host.MsgBox, nullptr, Own}};
    TTopicRecorder topics{{"Client:OnJoinGroupSucceed"}};
    events.OnServer_ReceivedJoinRequest(
        *Doc(TestPeer::MakeJoinGroupRequestPush(Held, 30, "let me in")));
    events.OnServer_ReceivedJoinResponse(
        *Doc(TestPeer::MakeJoinGroupResponsePush(Held, Other, "no", 2)));
    events.OnServer_ReceivedJoinSucceed(*Doc(TestPeer::MakeJoinGroupSucceedPush(Held, Own)));
    const auto &unread = host.MsgBox->UnReadList();
    ASSERT_EQ(unread.size(), 2u);
    ASSERT_EQ(unread[0]->Kind, mbkJoinGroupResponse);
    const auto &response = static_cast<const TMsgBoxItem_JoinGroupResponse &>(*unread[0]);
    EXPECT_FALSE(response.Agree);
    EXPECT_EQ(response.GroupId, Held);
    EXPECT_EQ(response.SenderId, Other);
    ASSERT_EQ(unread[1]->Kind, mbkJoinGroupRequest);
    EXPECT_EQ(static_cast<const TMsgBoxItem_JoinGroupRequest &>(*unread[1]).Content, "let me in");
    EXPECT_EQ(topics.Hits,
              (std::vector<TTopicRecorder::THit>{{"Client:OnJoinGroupSucceed", Held, Own}}));

    const auto routed = [](auto routes) {
        QStringList names;
        for (const auto &route : routes)
            names << route.Name.toString();
        return names;
    };
    EXPECT_EQ(routed(TGroupEvents::Routes()).size(), 21);
    EXPECT_TRUE(routed(TGroupEvents::Routes()).contains("Server:ReceivedJoinGroupResponse"));
    EXPECT_EQ(routed(TRoomEvents::Routes()).size(), 18);
    EXPECT_TRUE(routed(TRoomEvents::Routes()).contains("Server:CanDownloadRoomSuperObject"));
}

namespace
{

// The engine against the test peer: a login whose answer lists a group and
// a room, the peer's roster service answering the requests, and pushes as
// the server sends them.
class GroupEventsEngineTest : public LoginFixture::TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        for (auto [list, id] : {std::pair{&TestPeer::TPeerRoster::Groups, 40},
                                std::pair{&TestPeer::TPeerRoster::Rooms, 60}}) {
            TestPeer::TRosterGroup record;
            record.Id = id;
            record.Name = QStringLiteral("Team%1").arg(id);
            record.OwnerId = Own;
            record.MyIsManager = 1;
            record.Members = {Member(Own, true), Member(Other, false)};
            (Roster.*list).append(record);
        }
        Service = std::make_unique<TestPeer::TPeerRosterService>(Roster, Own);
        Service->Install(Server.Script());
    }
    bool LogInWithRoster()
    {
        TestPeer::TLoginScript script;
        script.Answer.AddSection(
            [this](TBTNode20 &top) { TestPeer::AppendRosterNodes(top, Roster); });
        return LogIn(script);
    }

    TestPeer::TPeerRoster Roster;
    std::unique_ptr<TestPeer::TPeerRosterService> Service;
    LoginFixture::TTopicLog Topics{{"AddGroupMember", "RoomKickOut", "RemoveRoom"},
                                   {"AddGroupMember", "RoomKickOut", "RemoveRoom"}};
};

} // namespace

TEST_F(GroupEventsEngineTest, AnswersAndPushesReachBothSidesThroughTheDispatcher)
{
    ASSERT_TRUE(LogInWithRoster());
    TGroupManager &groups = *Client->GroupManager();
    ASSERT_TRUE(groups.FindGroup(40, true));
    ASSERT_TRUE(Client->RoomManager()->FindRoom(60, true));

    // The server answers an added member and pushes the same member too.
    Server.Script().On("Groups.AddGroupMember", [this](const TBTDOC20 &request) {
        QList<TestPeer::TPeerMessage> messages = Service->Answer(request);
        TestPeer::TRosterGroup group;
        group.Id = 40;
        messages.append(TestPeer::MakeAddMemberPush(
            "Group", group,
            TestPeer::MakeMember(Service->Roster().Groups[0].Members.back().User, false)));
        return messages;
    });
    groups.AddGroupMember(40, 30);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return Topics.Entries().size() == 2; }));
    EXPECT_EQ(Received("Groups.AddGroupMember")->ReadInt32("userid"), 30);
    // The login answer lists no members: the answer and the push made one.
    ASSERT_EQ(groups.FindGroup(40, true)->Members.GetCount(), 1);
    EXPECT_TRUE(groups.FindGroup(40, true)->FindMemberById(30));

    // Kicked out of the room; a join request for the group.
    ASSERT_TRUE(Server.Send(TestPeer::MakeRemoveMemberPush("Room", 60, Own)));
    ASSERT_TRUE(Server.Send(TestPeer::MakeJoinGroupRequestPush(40, 31, "let me in")));
    ASSERT_TRUE(
        LoginFixture::WaitUntil([&] { return !Client->MsgBoxManager()->UnReadList().empty(); }));
    EXPECT_FALSE(Client->RoomManager()->FindRoom(60, true));
    EXPECT_EQ(Client->MsgBoxManager()->UnReadList().front()->Kind, mbkJoinGroupRequest);

    // A user who asks a question before he may be added.
    TestPeer::TSearchModel model;
    model.JoinSettings.insert(31, {TUserJoinSettingData::JoinQuestion, "Q?", "A"});
    TestPeer::InstallSearchScript(Server, model);
    QString asked;
    TBindingEvent joinSetting(
        "Client:OnGetUserJoinSetting",
        [&](TBindingEvent *sender) {
            const auto &data = *static_cast<const TUserJoinSettingData *>(sender->Data);
            asked = QStringLiteral("%1 %2 %3")
                        .arg(data.UserId)
                        .arg(data.JoinSetting)
                        .arg(data.JoinQuestionText);
        },
        true);
    Client->SearchManager()->GetUserJoinSetting(31);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, "31 3 Q?");
    QString validated;
    TBindingEvent validation(
        "Client:OnValidateUserJoinQuestion",
        [&](TBindingEvent *sender) {
            validated =
                QStringLiteral("%1 %2").arg(EventDataToInt(sender->Data)).arg(sender->Value);
        },
        true);
    Client->SearchManager()->ValidateUserJoinQuestion(31, 3, "Q?", "A");
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return !validated.isEmpty(); }));
    EXPECT_EQ(validated, "31 0"); // 0: passed
    EXPECT_EQ(Topics.Entries(), QStringList({"AddGroupMember 40", "AddGroupMember 40",
                                             "RoomKickOut 60", "RemoveRoom 60"}));
}
