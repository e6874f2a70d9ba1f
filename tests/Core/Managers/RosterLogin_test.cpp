// The whole road: the engine logs in to the test peer, whose login answer
// carries a generated roster; the department, contact, group, room and
// recent-item managers are filled by the login, the missing pictures are
// queued once per user, a manager's request is answered by the peer, and
// logout leaves the lists with everyone offline.
#include "../Engine/LoginFixture.h"

#include "PeerRoster.h"
#include "VTCore_Contacts.h"
#include "VTCore_DelayDown.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

class RosterLoginTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        TRosterShape shape;
        shape.Departments = 15;
        shape.DepartmentUsers = 150;
        shape.ContactGroups = 5;
        shape.Contacts = 25;
        shape.Groups = 4;
        shape.MembersPerGroup = 5;
        shape.Rooms = 3;
        shape.RecentItems = 9;
        shape.OwnUserId = 10001; // the peer's logged-in user
        Roster = MakeRoster(shape);
        Service = std::make_unique<TPeerRosterService>(Roster, shape.OwnUserId);
        Service->Install(Server.Script());
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
};

TEST_F(RosterLoginTest, LoginFillsTheRosterManagersAndLogoutKeepsThem)
{
    // Pictures queued by an earlier session are dropped at login.
    Client->DelayDown(99999, true, QString(), QString());
    TLoginScript script;
    script.Answer.AddSection([this](TBTNode20 &top) { AppendRosterNodes(top, Roster); });
    ASSERT_TRUE(LogIn(script));

    TDepartmentManager &departments = *Client->DepartmentManager();
    std::vector<TDepartNodePtr> users;
    departments.GetDepartUserList(users, 0);
    EXPECT_EQ(users.size(), size_t(Roster.DepartmentUsers.size()));
    // The own row shows the status of the login, not the row's.
    const TDepartNodePtr own = departments.FindDepartUser(QStringLiteral("10001"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->LoginStatus, 1);

    TContactManager &contacts = *Client->ContactManager();
    EXPECT_EQ(contacts.ContactGroups().GetCount(), Roster.ContactGroups.size());
    // A contact from the organisation keeps no second copy of its texts.
    const QString contactId = QString::number(Roster.DepartmentUsers[1].UserId);
    const TContactPtr contact = contacts.FindContact(contactId, true);
    const TDepartNodePtr inTree = departments.FindDepartUser(contactId);
    ASSERT_TRUE(contact && inTree);
    EXPECT_EQ(contact->Signature.constData(), inTree->Signature.constData());
    EXPECT_EQ(contact->PhotoFile.constData(), inTree->PhotoFile.constData());
    ASSERT_TRUE(contacts.GetStrangerGroup());
    EXPECT_EQ(Client->GroupManager()->GroupList().GetCount(), Roster.Groups.size());
    EXPECT_EQ(Client->RoomManager()->RoomList().GetCount(), Roster.Rooms.size());
    EXPECT_EQ(Client->RecentItemManager()->RecentItems().GetCount(), Roster.RecentItems.size());

    // Every user of the roster misses its face and photo: one item each.
    const auto queued = Client->DelayDownItemList().Items();
    EXPECT_EQ(queued.size(), size_t(Roster.DepartmentUsers.size()));
    for (const TDelayDownItem &item : queued)
        ASSERT_NE(item.UserId, 99999);

    // A manager's request goes out on the main connection and is answered.
    const qint32 groupId = Roster.Groups[0].Id;
    Client->GroupManager()->GetGroupMembers(groupId);
    ASSERT_TRUE(
        WaitUntil([&] { return bool(Received(QStringLiteral("Groups.GetGroupMembers"))); }));
    EXPECT_EQ(
        Received(QStringLiteral("Groups.GetGroupMembers"))->ReadInt32(QStringLiteral("groupid")),
        groupId);

    Client->Logout();
    EXPECT_FALSE(Client->Logined());
    int online = 0;
    for (const TContactGroupPtr &g : contacts.ContactGroups())
        online += g->OnlineCount;
    EXPECT_EQ(online, 0);
    EXPECT_EQ(contacts.ContactGroups().GetCount(), Roster.ContactGroups.size());
    for (const TDepartNodePtr &top : departments.DepartNodes())
        EXPECT_EQ(top->OnlineCount, 0);
    EXPECT_TRUE(Client->GroupManager()->FindGroup(groupId, true));

    // Nothing is sent while logged out.
    const int before = Server.FrameCount();
    Client->RecentItemManager()->AddGroup(groupId);
    contacts.AddContactGroup(QStringLiteral("x"));
    EXPECT_EQ(Server.FrameCount(), before);
}

} // namespace
