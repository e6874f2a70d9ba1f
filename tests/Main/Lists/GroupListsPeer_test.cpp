// The group, room, recent-item and web-visitor views over a real engine
// logged in to the test peer: the login answer fills them; group messages
// blink and count; the group pushes raise their toasts and a removal closes
// the windows; the recent items follow the server's answers; the visitors
// come, write, leave and are removed; the create errors reach a box.
#include "../../Core/Engine/LoginFixture.h"
#include "ClientSession.h"
#include "ContactRoster.h"
#include "DateTime.h"
#include "EngineSession.h"
#include "ListFakes.h"
#include "PeerChat.h"
#include "PeerGroupPushes.h"
#include "PeerRoster.h"
#include "PeerWebVisitors.h"
#include "RecordingWizard.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_ZoneView.h"
#include "ZVS_GroupList.h"
#include "ZVS_RecentItems.h"
#include "ZVS_WebVisitors.h"

#include <QDateTime>

using namespace LoginFixture;
using namespace TestPeer;
using ContactRoster::GroupRecord;

namespace
{

constexpr qint32 Own = 10001;

class GroupListsPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Roster.Groups = {GroupRecord(100, QStringLiteral("Alpha")),
                         GroupRecord(200, QStringLiteral("Beta"))};
        Roster.Rooms = {GroupRecord(300, QStringLiteral("Room"))};
        Roster.RecentItems = {{1, 2, QStringLiteral("100"), Now()},
                              {2, 3, QStringLiteral("300"), Now()}};
        Service = std::make_unique<TPeerRosterService>(Roster, Own);
        Service->Install(Server.Script());
        InstallWebVisitorAnswers(Server.Script());
        Session = MakeEngineSession(*Client);
        GroupPage = GroupView.Pages().Items(0);
        RoomPage = GroupView.Pages().Add();
        TGroupViewLinks links;
        links.Wizard = &Wizard;
        Groups = new TZVS_Groups(*Session, &GroupView, links);
        Groups->SetZonePage(GroupPage);
        Rooms = new TZVS_Rooms(*Session, &GroupView, links);
        Rooms->SetZonePage(RoomPage);
        TRecentViewLinks recentLinks;
        recentLinks.Wizard = &Wizard;
        Recents = new TZVS_RecentItems(*Session, &RecentView, recentLinks);
        Recents->SetZoneView(&RecentView);
        TVisitorViewLinks visitorLinks;
        visitorLinks.Wizard = &Wizard;
        Visitors = new TZVS_WebVisitors(*Session, &VisitorView, visitorLinks);
        Visitors->SetZonePage(VisitorView.Pages().Items(0));
        // As the main window refills its pages.
        QObject::connect(Session.get(), &TClientSession::LoggedIn, [this] {
            Groups->InitWhenLoginSuccess();
            Rooms->InitWhenLoginSuccess();
            Recents->InitWhenLoginSuccess();
            Visitors->InitWhenLoginSuccess();
        });
    }
    void TearDown() override
    {
        delete Groups;
        delete Rooms;
        delete Recents;
        delete Visitors;
        Session.reset();
        TLoginFixture::TearDown();
    }
    static TDateTime Now() { return DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()); }
    bool LogInWithRoster()
    {
        TLoginScript script;
        const TPeerRoster roster = Roster;
        TPeerVisitor visitor;
        visitor.Id = 7001;
        visitor.LastLoginTime = Now();
        script.Answer.AddSection([roster, visitor](TBTNode20 &top) {
            AppendRosterNodes(top, roster);
            AppendWebVisitorNodes(top, {visitor});
        });
        return LogIn(script);
    }
    static QStringList Keys(const IVTRowActivation &rows)
    {
        QStringList keys;
        for (const TVTActivationRow &row : rows.ActivationRows())
            keys << row.Key;
        return keys;
    }
    QString GroupText(qint32 id)
    {
        for (const TVTActivationRow &row : Groups->ActivationRows())
            if (row.Key == RowKeyText(TZVS_Groups::RecordKind, id))
                return row.Text;
        return {};
    }
    bool Called(const QString &prefix)
    {
        return WaitUntil([&] {
            return std::any_of(Wizard.Calls.cbegin(), Wizard.Calls.cend(),
                               [&](const QString &call) { return call.startsWith(prefix); });
        });
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    TVTZoneView GroupView, RecentView, VisitorView;
    TVTZonePage *GroupPage = nullptr;
    TVTZonePage *RoomPage = nullptr;
    TZVS_Groups *Groups = nullptr;
    TZVS_Rooms *Rooms = nullptr;
    TZVS_RecentItems *Recents = nullptr;
    TZVS_WebVisitors *Visitors = nullptr;
};

TEST_F(GroupListsPeer, GroupsAndRoomsFollowTheServer)
{
    ASSERT_TRUE(LogInWithRoster());
    ASSERT_TRUE(WaitUntil([&] { return Keys(*Groups) == QStringList({"2:100", "2:200"}); }));
    EXPECT_EQ(Keys(*Rooms), QStringList({"2:300"}));

    // A message while no window is open: the row blinks with its count.
    ASSERT_TRUE(Server.Send(TPeerChatRouter::MakeReceivedGroupMessage(
        QStringLiteral("Group"), 100, 5001, {55, QStringLiteral("Dora"), QStringLiteral("Dora")},
        QStringLiteral("m1"), QStringLiteral("hi"), Now())));
    EXPECT_TRUE(WaitUntil([&] { return GroupText(100).contains(QStringLiteral(u"未读消息1条")); }));
    ASSERT_TRUE(Groups->ActivateRow(QStringLiteral("2:100")));
    EXPECT_EQ(Wizard.Calls.last(), QStringLiteral("OpenGroupChatForm 100"));

    // Ownership and managing raise their toasts.
    ASSERT_TRUE(Server.Send(MakeChangeOwnerPush(QStringLiteral("Group"), 200, 55, Own, 0)));
    EXPECT_TRUE(
        Called(QStringLiteral(u"OpenGroupHintForm record \"用户55已将群\"Beta\"转让给了你。\"")));
    ASSERT_TRUE(Server.Send(MakeSetManagerPush(QStringLiteral("Group"), 100, Own, 1)));
    EXPECT_TRUE(
        Called(QStringLiteral(u"OpenGroupHintForm record \"你被设置为群\"Alpha\"的管理员。\"")));
    ASSERT_TRUE(Server.Send(MakeJoinGroupSucceedPush(100, 77)));
    EXPECT_TRUE(Called(QStringLiteral(u"OpenGroupHintForm record \"\"77\"加入了群\"Alpha\"。\"")));

    TRosterGroup renamed = Roster.Groups[1];
    renamed.Name = QStringLiteral("Beta2");
    ASSERT_TRUE(Server.Send(MakeModifyPush(QStringLiteral("Group"), renamed)));
    EXPECT_TRUE(WaitUntil([&] { return GroupText(200) == QStringLiteral("Beta2"); }));

    // Put out of a group: the toast, the windows closed in order, the row gone.
    Wizard.Calls.clear();
    ASSERT_TRUE(Server.Send(MakeRemoveMemberPush(QStringLiteral("Group"), 100, Own)));
    EXPECT_TRUE(WaitUntil([&] { return Keys(*Groups) == QStringList({"2:200"}); }));
    EXPECT_EQ(
        Wizard.Calls,
        QStringList(
            {QStringLiteral(u"OpenGroupHintForm record \"你已退出了群\"Alpha\"。\" false false 10"),
             QStringLiteral("CloseChangeGroupOwnerForm 100"),
             QStringLiteral("CloseGroupMngForm 100"), QStringLiteral("CloseGroupChatForm 100")}));
    // The room twin.
    ASSERT_TRUE(Server.Send(MakeRemovePush(QStringLiteral("Room"), 300)));
    EXPECT_TRUE(WaitUntil([&] { return Keys(*Rooms).isEmpty(); }));
    EXPECT_TRUE(Wizard.Calls.contains(QStringLiteral("CloseRoomChatForm 300")));

    // The server refuses a new group: the box tells why.
    TRecordingMessageBoxes prompts;
    for (const qint32 code : {13, 9}) {
        Service->SetErrorCode(QStringLiteral("Groups.AddGroup"), code);
        Client->GroupManager()->AddGroup(QStringLiteral("New"), {}, {}, 0, {});
        EXPECT_TRUE(WaitUntil([&] { return prompts.Boxes.size() == (code == 13 ? 1 : 2); }));
    }
    EXPECT_EQ(prompts.Boxes, QStringList({QStringLiteral(u"您要创建的群已超过最大数量！ 0 1"),
                                          QStringLiteral(u"没有帐号资源！ 0 1")}));
}

TEST_F(GroupListsPeer, RecentItemsAndVisitorsFollowTheServer)
{
    ASSERT_TRUE(LogInWithRoster());
    ASSERT_TRUE(WaitUntil([&] { return Keys(*Recents) == QStringList({"2:1", "3:2"}); }));
    ASSERT_TRUE(WaitUntil([&] { return Keys(*Visitors) == QStringList({"0:7001"}); }));

    // The server answers a new item: it comes first.
    Client->RecentItemManager()->AddGroup(200);
    EXPECT_TRUE(WaitUntil([&] { return Keys(*Recents).size() == 3; }));
    EXPECT_TRUE(Keys(*Recents).first().startsWith(QStringLiteral("2:")));
    Client->RecentItemManager()->RemoveItem(3, QStringLiteral("300"));
    EXPECT_TRUE(WaitUntil([&] { return !Keys(*Recents).contains(QStringLiteral("3:2")); }));

    // A visitor arrives and writes: one row, the conversation up each time.
    TPeerVisitor visitor;
    visitor.Id = 7002;
    visitor.LastLoginTime = Now() + 1.0 / 24;
    ASSERT_TRUE(Server.Send(MakeBeginWebVisitorSessionPush(visitor)));
    ASSERT_TRUE(Server.Send(MakeMessageFromWebVisitorPush(7002, QStringLiteral("hello"))));
    EXPECT_TRUE(WaitUntil(
        [&] { return Wizard.Calls.count(QStringLiteral("OpenWebVisitorChatForm 7002")) == 2; }));
    EXPECT_EQ(Keys(*Visitors), QStringList({"0:7002", "0:7001"}));
    // It leaves, and the user removes it.
    ASSERT_TRUE(Server.Send(MakeEndWebVisitorSessionPush(7002)));
    EXPECT_TRUE(WaitUntil([&] {
        const auto visitor = Client->WebVisitorManager()->FindWebVisitor(7002);
        return visitor && visitor->IsActive == 0;
    }));
    Client->WebVisitorManager()->RemoveWebVisitor(7002);
    EXPECT_TRUE(WaitUntil([&] { return Keys(*Visitors) == QStringList({"0:7001"}); }));
    EXPECT_TRUE(Wizard.Calls.contains(QStringLiteral("CloseWebVisitorChatForm 7002")));
}

} // namespace
