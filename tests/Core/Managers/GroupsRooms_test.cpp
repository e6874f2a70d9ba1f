// The group and room managers, one set of tests run on both twins: filling
// from the login answer (byte fields from any integer, UTC to local, a bad
// entry ends the load), the request preconditions, the member list sent with
// a members request, the local change of ModifyGroupMember, and the record
// helpers the event handlers use.
#include "RosterTestSupport.h"

#include "DebugOutput.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"

using namespace TestPeer;

namespace
{

template <class Manager> struct TSide;
template <> struct TSide<TGroupManager> {
    static constexpr const char16_t *List = u"groups";
    static constexpr const char16_t *Module = u"Groups";
    static constexpr const char16_t *Word = u"Group";
    static constexpr const char16_t *IdNode = u"groupid";
    static constexpr const char16_t *NameNode = u"groupname";
    static constexpr TOtherUserKind MemberKind = TOtherUserKind::GroupMember;
    static constexpr const char *Unit = "VTCore_Groups";
};
template <> struct TSide<TRoomManager> {
    static constexpr const char16_t *List = u"rooms";
    static constexpr const char16_t *Module = u"Rooms";
    static constexpr const char16_t *Word = u"Room";
    static constexpr const char16_t *IdNode = u"roomid";
    static constexpr const char16_t *NameNode = u"roomname";
    static constexpr TOtherUserKind MemberKind = TOtherUserKind::RoomMember;
    static constexpr const char *Unit = "VTCore_Rooms";
};

constexpr qint32 Own = 10001;

TRosterGroup Entry(qint32 id, qint32 ownerId = 1, qint16 myIsManager = 0)
{
    TRosterGroup g;
    g.Id = id;
    g.Name = QStringLiteral("G%1").arg(id);
    g.OwnerId = ownerId;
    g.MyIsManager = myIsManager;
    return g;
}

template <class Manager> class GroupsRoomsTest : public AppRootFixture
{
protected:
    using Side = TSide<Manager>;
    static QString S(const char16_t *text) { return QString::fromUtf16(text); }
    // The side's command: "Groups.Add%1Member" -> "Groups.AddGroupMember".
    static QString Cmd(const char *action)
    {
        return S(Side::Module) + u'.' + QString::fromLatin1(action).arg(S(Side::Word));
    }
    void Load(const QList<TRosterGroup> &entries)
    {
        const auto doc =
            MakeAnswer([&](TBTNode20 &top) { AddGroupRows(top, S(Side::List), entries); });
        Mgr.InitWhenLoginSuccess(*doc);
    }
    QList<qint32> Ids()
    {
        QList<qint32> ids;
        for (const auto &record : Mgr.Records())
            ids.append(record->RecordId());
        return ids;
    }

    TFakeEngine Engine;
    Manager Mgr{Engine};
};

using Managers = ::testing::Types<TGroupManager, TRoomManager>;
TYPED_TEST_SUITE(GroupsRoomsTest, Managers);

TYPED_TEST(GroupsRoomsTest, LoginRowsFillEveryField)
{
    TRosterGroup e = Entry(7, Own, 1);
    e.Introduction = QStringLiteral("intro");
    e.Notice = QStringLiteral("notice");
    e.JoinSetting = 0x0102; // an Int32 node: its first byte counts
    e.CreatorId = 3;
    e.OwnerUserType = 4;
    e.CreateTime = 45000.5; // UTC
    e.MyLastRecvMsgSid = 0x123456789LL;
    e.MyLastReadMsgSid = 0x123456780LL;
    e.MyMsgHintSetting = 0x0202;
    e.MyModifyCardByMng = 1;
    e.MyCardName = QStringLiteral("card");
    e.MyCardSex = 0x0302;
    e.MyCardNumber = QStringLiteral("n");
    e.MyCardEmail = QStringLiteral("e");
    e.MyCardRemark = QStringLiteral("r");
    e.MyJoinTime = 45001.25;
    this->Load({e});
    const auto g = this->Mgr.FindRecord(7, true);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->RecordName(), QStringLiteral("G7"));
    EXPECT_EQ(g->Introduction, QStringLiteral("intro"));
    EXPECT_EQ(g->Notice, QStringLiteral("notice"));
    EXPECT_EQ(g->JoinSetting, 2);
    EXPECT_EQ(g->CreatorId, 3);
    EXPECT_EQ(g->OwnerId, Own);
    EXPECT_EQ(g->OwnerUserType, 4);
    EXPECT_EQ(g->CreateTime, UTCToLocal(45000.5));
    EXPECT_EQ(g->MyIsManager, 1);
    EXPECT_EQ(g->MyLastRecvMsgSid, 0x123456789LL);
    EXPECT_EQ(g->MyLastReadMsgSid, 0x123456780LL);
    EXPECT_EQ(g->MyMsgHintSetting, 2);
    EXPECT_EQ(g->MyModifyCardByMng, 1);
    EXPECT_EQ(g->MyCardName, QStringLiteral("card"));
    EXPECT_EQ(g->MyCardSex, 2);
    EXPECT_EQ(g->MyCardNumber, QStringLiteral("n"));
    EXPECT_EQ(g->MyCardEmail, QStringLiteral("e"));
    EXPECT_EQ(g->MyCardRemark, QStringLiteral("r"));
    EXPECT_EQ(g->MyJoinTime, UTCToLocal(45001.25));
    EXPECT_EQ(g->Members.GetCount(), 0);
    EXPECT_EQ(g->UnReadMsgNum, 0);
}

TYPED_TEST(GroupsRoomsTest, AnEntryLackingAColumnEndsTheLoad)
{
    DebugOutput::Capture capture;
    const auto doc = MakeAnswer([&](TBTNode20 &top) {
        AddGroupRows(top, this->S(TestFixture::Side::List), {Entry(1), Entry(2), Entry(3)});
        // The second entry loses "$11.1".
        TBTNode20 *list = top.ChildNodes().FindNodeByName(this->S(TestFixture::Side::List));
        list->ChildNodes()
            .GetItem(1)
            ->ChildNodes()
            .FindNodeByName(QStringLiteral("$11.1"))
            ->Detach();
        // The other twin's list is read on its own.
        AddGroupRows(top, QStringLiteral("other"), {Entry(9)});
    });
    this->Mgr.InitWhenLoginSuccess(*doc);
    EXPECT_EQ(this->Ids(), QList<qint32>{1});
    EXPECT_TRUE(capture.Contains(QStringLiteral("InitWhenLoginSuccess")));
    EXPECT_TRUE(capture.Contains(QLatin1String(TestFixture::Side::Unit)));

    // Without its list node the list is empty, silently.
    capture.Clear();
    this->Mgr.InitWhenLoginSuccess(*MakeAnswer([](TBTNode20 &) {}));
    EXPECT_TRUE(this->Ids().isEmpty());
    EXPECT_TRUE(capture.Lines().isEmpty());
}

TYPED_TEST(GroupsRoomsTest, RequestsRespectTheHeldRights)
{
    // 1: owner and manager, 2: owner without the manager flag, 3: manager,
    // 4: plain member.
    this->Load({Entry(1, Own, 1), Entry(2, Own, 0), Entry(3, 5, 1), Entry(4, 5, 0)});
    struct TRequest {
        const char *Action;
        std::function<void(TypeParam &, qint32)> Call;
        const char *SentFor; // the records for which it goes out
    };
    const TRequest requests[] = {
        {"Modify%1", [](TypeParam &m, qint32 id) { m.ModifyRecord(id, "n", "i", "t", 1); }, "13"},
        {"Remove%1", [](TypeParam &m, qint32 id) { m.RemoveRecord(id); }, "12"},
        {"Exit%1", [](TypeParam &m, qint32 id) { m.ExitRecord(id); }, "1234"},
        {"Change%1Owner", [](TypeParam &m, qint32 id) { m.ChangeOwner(id, 9); }, "12"},
        {"Get%1Members", [](TypeParam &m, qint32 id) { m.GetMembers(id); }, "1234"},
        {"Add%1Member", [](TypeParam &m, qint32 id) { m.AddMember(id, 9); }, "13"},
        {"Remove%1Member", [](TypeParam &m, qint32 id) { m.RemoveMember(id, 9); }, "13"},
        {"Set%1Manager", [](TypeParam &m, qint32 id) { m.SetManager(id, 9, 1); }, "1234"},
        {"Modify%1Member",
         [](TypeParam &m, qint32 id) { m.ModifyMember(id, Own, 1, 0, "c", 1, "", "", ""); },
         "1234"},
    };
    for (const TRequest &r : requests) {
        SCOPED_TRACE(r.Action);
        QString sentFor;
        for (const qint32 id : {1, 2, 3, 4, 99}) {
            this->Engine.Sent.clear();
            r.Call(this->Mgr, id);
            if (this->Engine.Sent.empty())
                continue;
            sentFor += QString::number(id);
            EXPECT_EQ(this->Engine.Last().Name(), this->Cmd(r.Action));
            EXPECT_EQ(this->Engine.Last().ReadInt32(this->S(TestFixture::Side::IdNode)), id);
        }
        EXPECT_EQ(sentFor, QLatin1String(r.SentFor));
        // Nothing at all while logged out.
        this->Engine.IsLogined = false;
        this->Engine.Sent.clear();
        r.Call(this->Mgr, 1);
        EXPECT_TRUE(this->Engine.Sent.empty());
        this->Engine.IsLogined = true;
    }
}

TYPED_TEST(GroupsRoomsTest, CreateCutsItsTextsAndModifySendsThemAsGiven)
{
    this->Load({Entry(1, Own, 1)});
    const QString name = QStringLiteral("  %1  ").arg(QString(30, u'n'));
    this->Mgr.AddRecord(name, QString(130, u'i'), QString(300, u't'), 2, QStringLiteral("3,4"));
    const TBTDOC20 &add = this->Engine.Last();
    EXPECT_EQ(add.Name(), this->Cmd("Add%1"));
    EXPECT_EQ(add.ReadString(this->S(TestFixture::Side::NameNode)), QString(20, u'n'));
    EXPECT_EQ(add.ReadString(QStringLiteral("introduction")).size(), 120);
    EXPECT_EQ(add.ReadString(QStringLiteral("notice")).size(), 255);
    EXPECT_EQ(add.FindNodeByPath(QStringLiteral("joinsetting"))->NodeType(), nt20_Int16);
    EXPECT_EQ(add.FindNodeByPath(QStringLiteral("members"))->NodeType(), nt20_AnsiString);
    EXPECT_EQ(add.ReadString(QStringLiteral("members")), QStringLiteral("3,4"));

    this->Mgr.ModifyRecord(1, name, QString(130, u'i'), QString(), 0);
    EXPECT_EQ(this->Engine.Last().ReadString(this->S(TestFixture::Side::NameNode)), name);
    EXPECT_EQ(this->Engine.Last().ReadString(QStringLiteral("introduction")).size(), 130);
}

TYPED_TEST(GroupsRoomsTest, MembersRequestNamesTheHeldMembersInOrder)
{
    this->Load({Entry(1), Entry(2)});
    this->Mgr.GetMembers(1);
    const TBTNode20 *ids = this->Engine.Last().FindNodeByPath(QStringLiteral("existsmemberids"));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->NodeType(), nt20_AnsiString);
    EXPECT_EQ(this->Engine.Last().ReadString(QStringLiteral("existsmemberids")), QString());
    for (const qint32 id : {3, 1, 2})
        this->Mgr.PutMember(1, id, [](auto &) {});
    this->Mgr.GetMembers(1);
    EXPECT_EQ(this->Engine.Last().ReadString(QStringLiteral("existsmemberids")),
              QStringLiteral("3,1,2"));
}

TYPED_TEST(GroupsRoomsTest, ModifyMemberChangesTheOwnSettingsBeforeItsTopicAndTheRequest)
{
    TRosterGroup e = Entry(5);
    e.MyJoinTime = 45001.0;
    this->Load({e});
    const auto g = this->Mgr.FindRecord(5, true);
    this->Mgr.PutMember(5, Own, [](auto &m) { m.CardName = QStringLiteral("old"); });

    const QString topic =
        QStringLiteral("Client:OnModify%1Member").arg(this->S(TestFixture::Side::Word));
    TTopicRecorder topics({topic});
    QString seenByHandler;
    size_t sentWhenFired = 99;
    topics.OnFire = [&] {
        seenByHandler = g->MyCardName;
        sentWhenFired = this->Engine.Sent.size();
    };
    this->Mgr.ModifyMember(5, Own, 2, 1, QStringLiteral("new"), 2, QStringLiteral("no"),
                           QStringLiteral("mail"), QStringLiteral("rem"));
    EXPECT_EQ(topics.Fired, QStringList{topic + QStringLiteral(" 5 0")});
    EXPECT_EQ(seenByHandler, QStringLiteral("new"));
    EXPECT_EQ(sentWhenFired, 0u);
    ASSERT_EQ(this->Engine.Sent.size(), 1u);
    const TBTDOC20 &doc = this->Engine.Last();
    QStringList nodes;
    for (const TBTNode20 *node : doc.Nodes())
        nodes.append(node->NodeName());
    EXPECT_EQ(nodes.join(u','),
              this->S(TestFixture::Side::IdNode) +
                  QStringLiteral(",memberid,msghintsetting,modifycardbymng,card_name,card_sex,"
                                 "card_number,card_email,card_remark"));
    EXPECT_EQ(g->MyMsgHintSetting, 2);
    EXPECT_EQ(g->MyModifyCardByMng, 1);
    EXPECT_EQ(g->MyCardSex, 2);
    EXPECT_EQ(g->MyCardNumber, QStringLiteral("no"));
    EXPECT_EQ(g->MyCardEmail, QStringLiteral("mail"));
    EXPECT_EQ(g->MyCardRemark, QStringLiteral("rem"));
    EXPECT_EQ(g->MyJoinTime, UTCToLocal(45001.0));
    EXPECT_EQ(g->FindMemberById(Own)->CardName, QStringLiteral("old"));

    // The unread count's topic.
    const QString unread =
        QStringLiteral("Client:OnUpdate%1UnReadMsgNum").arg(this->S(TestFixture::Side::Word));
    TTopicRecorder unreadTopics({unread});
    g->UnReadMsgNum = 4;
    g->ResetUnReadMsgNum(0);
    EXPECT_EQ(g->UnReadMsgNum, 0);
    EXPECT_EQ(unreadTopics.Fired, QStringList{unread + QStringLiteral(" 5 0")});
}

TYPED_TEST(GroupsRoomsTest, MembersAreFoundByIdOrExactUserNameAndMobile)
{
    this->Load({Entry(1), Entry(2)});
    this->Mgr.PutMember(1, 11, [](auto &m) { m.UserName = QStringLiteral("Alice"); });
    this->Mgr.PutMember(2, 1001, [](auto &m) { m.Mobile = QStringLiteral("139"); });
    this->Mgr.PutMember(1, 12, [](auto &m) { m.UserName = QStringLiteral("1001"); });
    EXPECT_EQ(this->Mgr.FindMember(QStringLiteral("1001"), true)->UserId, 12);
    EXPECT_EQ(this->Mgr.FindMember(QStringLiteral("Alice"), true)->UserId, 11);
    EXPECT_FALSE(this->Mgr.FindMember(QStringLiteral("alice"), true));
    EXPECT_EQ(this->Mgr.FindMemberByMobile(QStringLiteral("139"), true)->UserId, 1001);
    EXPECT_EQ(this->Mgr.FindMember(QStringLiteral("11"), true)->UserKind,
              TestFixture::Side::MemberKind);
}

TYPED_TEST(GroupsRoomsTest, RecordHelpersUpdateHeldRecordsAndSharedRecordsOutliveTheList)
{
    this->Load({Entry(1), Entry(2)});
    const auto first = this->Mgr.FindRecord(1, true);
    auto [same, added] = this->Mgr.PutRecord(1, [](auto &g) { g.Notice = QStringLiteral("x"); });
    EXPECT_FALSE(added);
    EXPECT_EQ(same, first);
    EXPECT_EQ(first->Notice, QStringLiteral("x"));
    EXPECT_TRUE(this->Mgr.PutRecord(3, [](auto &) {}).second);
    EXPECT_EQ(this->Ids(), (QList<qint32>{1, 2, 3}));

    auto [member, isNew] = this->Mgr.PutMember(1, 50, [](auto &m) { m.IsManager = 1; });
    EXPECT_TRUE(isNew);
    auto [again, twice] =
        this->Mgr.PutMember(1, 50, [](auto &m) { m.CardName = QStringLiteral("c"); });
    EXPECT_FALSE(twice);
    EXPECT_EQ(again, member);
    EXPECT_EQ(member->IsManager, 1);
    EXPECT_EQ(first->Members.GetCount(), 1);
    EXPECT_FALSE(this->Mgr.PutMember(99, 50, [](auto &) {}).first);

    EXPECT_EQ(this->Mgr.TakeOutMember(1, 50), member);
    EXPECT_EQ(first->Members.GetCount(), 0);
    EXPECT_EQ(this->Mgr.TakeOutRecord(2)->RecordId(), 2);
    EXPECT_EQ(this->Ids(), (QList<qint32>{1, 3}));

    // Logout keeps the records; a new login drops them from the list only.
    this->Mgr.UpdateDataWhenLogout();
    EXPECT_TRUE(this->Mgr.FindRecord(1, true));
    this->Mgr.InitWhenLoginSuccess(*MakeAnswer([](TBTNode20 &) {}));
    EXPECT_EQ(first->Notice, QStringLiteral("x"));
    EXPECT_EQ(member->CardName, QStringLiteral("c"));
}

TEST(GroupsRoomsNames, PartNamedMethodsReachTheSharedImplementation)
{
    TFakeEngine engine;
    TGroupManager groups(engine);
    TRoomManager rooms(engine);
    groups.PutRecord(1, [](TGroup &g) { g.GroupName = QStringLiteral("g"); });
    rooms.PutRecord(1, [](TRoom &r) { r.RoomName = QStringLiteral("r"); });
    EXPECT_EQ(groups.FindGroup(1, true)->GroupId, 1);
    EXPECT_EQ(rooms.FindRoom(1, true)->RoomName, QStringLiteral("r"));
    EXPECT_EQ(groups.GroupList().GetCount(), 1);
    EXPECT_EQ(rooms.RoomList().GetCount(), 1);
    groups.ExitGroup(1);
    rooms.ExitRoom(1);
    EXPECT_EQ(engine.SentNames(),
              (QStringList{QStringLiteral("Groups.ExitGroup"), QStringLiteral("Rooms.ExitRoom")}));
}

} // namespace
