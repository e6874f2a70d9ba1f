// The engine's lookups of another user by key and by mobile number over the
// contacts, the organisation tree and the group and room members: which
// record wins when several holders know a user or a number.
#include "AppRootFixture.h"
#include "BTDOC20.h"
#include "PeerRoster.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_VelotalkClient.h"

#include <memory>

namespace
{

TestPeer::TRosterUser User(qint32 id, const QString &mobile)
{
    TestPeer::TRosterUser user;
    user.UserId = id;
    user.UserName = QStringLiteral("user%1").arg(id);
    user.NickName = QStringLiteral("nick%1").arg(id);
    user.Mobile = mobile;
    user.DepartId = 7;
    return user;
}

class UserLookupTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        Client = std::make_unique<TVelotalkClient>();
        // Contacts: 1 (with a remark name) and 2, who has no number.
        TestPeer::TRosterContactGroup group;
        group.ContactGroupName = QStringLiteral("Friends");
        group.Contacts = {{User(1, QStringLiteral("13800000001")), QStringLiteral("Remark")},
                          {User(2, QString()), QString()}};
        // The organisation: 1 again (a colleague and a contact), 3 and 4 with
        // one number between them, in that order.
        TBTDOC20 answer;
        TestPeer::AddContactGroupRows(*answer.TopNode(), {group});
        TestPeer::AddDepartmentRows(*answer.TopNode(), {{7, QStringLiteral("R&D"), 0, 1}});
        TestPeer::AddDepartmentUserRows(*answer.TopNode(),
                                        {User(1, QStringLiteral("13800000001")),
                                         User(3, QStringLiteral("13800000003")),
                                         User(4, QStringLiteral("13800000003"))});
        Client->ContactManager()->InitWhenLoginSuccess(answer);
        Client->DepartmentManager()->InitWhenLoginSuccess(answer);
        // A group and a room share member 5's number; 6 is only in the room.
        AddMember(*Client->GroupManager(), 5, QStringLiteral("13800000005"));
        AddMember(*Client->RoomManager(), 5, QStringLiteral("13800000005"));
        AddMember(*Client->RoomManager(), 6, QStringLiteral("13800000006"));
    }
    void TearDown() override
    {
        Client.reset();
        AppRootFixture::TearDown();
    }

    template <class Manager>
    static void AddMember(Manager &manager, qint32 id, const QString &mobile)
    {
        manager.PutRecord(40, [](auto &) {});
        manager.PutMember(40, id, [&](auto &member) {
            member.UserId = id;
            member.UserName = QStringLiteral("user%1").arg(id);
            member.Mobile = mobile;
        });
    }

    std::unique_ptr<TVelotalkClient> Client;
};

TEST_F(UserLookupTest, ContactsComeFirstThenTheTreeThenGroupAndRoomMembers)
{
    struct TRow {
        const char *Mobile;
        qint32 UserId; // 0: nobody
        TOtherUserKind Kind;
    } rows[] = {
        // A contact who is also a colleague is found as the contact.
        {"13800000001", 1, TOtherUserKind::Contact},
        // Two colleagues with one number: the first of the tree.
        {"13800000003", 3, TOtherUserKind::DepartNode},
        // A group member before the same person in a room.
        {"13800000005", 5, TOtherUserKind::GroupMember},
        {"13800000006", 6, TOtherUserKind::RoomMember},
        // Exactly the number: no prefix, no blanks.
        {"1380000000", 0, {}},
        {" 13800000006", 0, {}},
        {"13900000000", 0, {}},
        // Contact 2 has no number: still nobody has the empty one.
        {"", 0, {}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Mobile);
        const TOtherUserPtr user = Client->FindOtherUserByMobile(QString::fromLatin1(row.Mobile));
        if (row.UserId == 0) {
            EXPECT_EQ(user, nullptr);
            continue;
        }
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->UserId, row.UserId);
        EXPECT_EQ(user->UserKind, row.Kind);
    }

    // By key, the same order: id or login name.
    EXPECT_EQ(Client->FindOtherUser(QStringLiteral("1")),
              Client->FindOtherUserByMobile(QStringLiteral("13800000001")));
    ASSERT_NE(Client->FindOtherUser(QStringLiteral("user4")), nullptr);
    EXPECT_EQ(Client->FindOtherUser(QStringLiteral("user4"))->UserKind, TOtherUserKind::DepartNode);
    EXPECT_EQ(Client->FindOtherUser(QStringLiteral("6"))->UserKind, TOtherUserKind::RoomMember);
    EXPECT_EQ(Client->FindOtherUser(QStringLiteral("99")), nullptr);
}

} // namespace
