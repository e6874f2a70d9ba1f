// The group and discussion-group windows over a real engine logged in to
// the test peer: a creation reaches the server with its first members and
// its errors come back; a profile edit and a transfer change the server's
// record; and the server refuses what the client only checks by itself (a
// forged edit or transfer from a plain member changes nothing).
#include "../../Core/Engine/LoginFixture.h"
#include "AddGroupFrm.h"
#include "ChangeGroupOwnerFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GroupChatReads.h"
#include "GroupMngFrm.h"
#include "GroupSlots.h"
#include "PeerRoster.h"
#include "RecordingPrompts.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"

#include <QCoreApplication>

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

// A colleague of the enterprise (user type 1), online.
TRosterMember Member(qint32 id, bool manager = false)
{
    TRosterUser user = MakeRosterUser(id, 1, QStringLiteral("User %1").arg(id), 1);
    user.UserType = 1;
    return MakeMember(user, manager);
}

TRosterGroup Record(qint32 id, const QString &name, qint32 owner)
{
    TRosterGroup g;
    g.Id = id;
    g.Name = name;
    g.CreatorId = owner;
    g.OwnerId = owner;
    g.OwnerUserType = 1;
    g.MyIsManager = owner == Own ? 1 : 0;
    g.Members = {Member(owner, true), Member(20), Member(30)};
    if (owner != Own)
        g.Members.append(Member(Own));
    return g;
}

class GroupDialogsPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Roster.Groups = {Record(100, QStringLiteral("Mine"), Own),
                         Record(200, QStringLiteral("Theirs"), 55)};
        Roster.Rooms = {Record(300, QStringLiteral("Room"), Own)};
        Service = std::make_unique<TPeerRosterService>(Roster, Own);
        Service->Install(Server.Script());
        Session = MakeEngineSession(*Client);
        QObject::connect(Session.get(), &TClientSession::GroupNotice,
                         [this](bool room, TGroupNotice notice, qint32 id, qint64) {
                             Notices << QStringLiteral("%1 %2 %3")
                                            .arg(room ? "room" : "group")
                                            .arg(int(notice))
                                            .arg(id);
                         });
    }
    void TearDown() override
    {
        CloseAllGroupRoomWindows();
        Session.reset();
        TLoginFixture::TearDown();
    }
    bool LogInWithRoster()
    {
        TLoginScript script;
        const TPeerRoster roster = Roster;
        script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        return LogIn(script);
    }
    bool Noticed(bool room, TGroupNotice notice, qint32 id)
    {
        const QString entry =
            QStringLiteral("%1 %2 %3").arg(room ? "room" : "group").arg(int(notice)).arg(id);
        return WaitUntil([&] { return Notices.contains(entry); });
    }
    std::shared_ptr<TGroup> EngineGroup(qint32 id)
    {
        return Client->GroupManager()->FindGroup(id, true);
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
    TRecordingPrompts Prompts;
    QStringList Notices;
};

TEST_F(GroupDialogsPeer, ACreationReachesTheServerWithItsMembersAndErrorsComeBack)
{
    ASSERT_TRUE(LogInWithRoster());
    OpenAddGroupForm(*Session, "20,30");
    TfrmAddGroup *form = FindAddGroupForm(false);
    ASSERT_NE(form, nullptr);
    form->edtGroupName->SetText(QStringLiteral(u"新项目"));
    form->btnOK->Click();
    ASSERT_TRUE(WaitUntil([&] { return Service->Roster().Groups.size() == 3; }));
    const TRosterGroup created = Service->Roster().Groups.last();
    EXPECT_EQ(created.Name, QStringLiteral(u"新项目"));
    EXPECT_EQ(created.JoinSetting, 1);
    EXPECT_EQ(created.Members.size(), 3);
    ASSERT_TRUE(Noticed(false, TGroupNotice::Added, created.Id));
    ASSERT_NE(EngineGroup(created.Id), nullptr);

    for (const qint32 code : {13, 9}) {
        Service->SetErrorCode(QStringLiteral("Rooms.AddRoom"), code);
        OpenAddRoomForm(*Session, {});
        TfrmAddGroup *room = FindAddGroupForm(true);
        ASSERT_NE(room, nullptr);
        room->edtGroupName->SetText(QStringLiteral("Lunch"));
        room->btnOK->Click();
        EXPECT_TRUE(Noticed(true, TGroupNotice::AddError, code)) << code;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(FindAddGroupForm(true), nullptr);
    }
    EXPECT_EQ(Service->Roster().Rooms.size(), 1);
}

TEST_F(GroupDialogsPeer, AProfileEditAndATransferChangeTheServersRecord)
{
    ASSERT_TRUE(LogInWithRoster());
    OpenGroupMngForm(*Session, true, 300, QStringLiteral("RoomInfo"));
    TfrmGroupMng *room = FindGroupMngForm(true, 300);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->IsManager());
    room->edtGroupName->SetText(QStringLiteral("Dinner"));
    room->btnOK->Click();
    ASSERT_TRUE(Noticed(true, TGroupNotice::Modified, 300));
    EXPECT_EQ(Service->Roster().Rooms.at(0).Name, "Dinner");
    EXPECT_EQ(Service->Roster().Rooms.at(0).JoinSetting, 0); // kept, not switched to 1

    OpenChangeGroupOwnerForm(*Session, false, 100);
    TfrmChangeGroupOwner *owner = FindChangeGroupOwnerForm(false, 100);
    ASSERT_NE(owner, nullptr);
    // The members arrive from the server: everyone but the owner.
    ASSERT_TRUE(WaitUntil([&] {
        return owner->MemberIds() == QList<qint32>{20, 30};
    })) << owner->MemberIds().size();
    ASSERT_TRUE(owner->SelectMember(30));
    owner->btnOK->Click();
    ASSERT_TRUE(Noticed(false, TGroupNotice::OwnerChanged, 100));
    EXPECT_EQ(Service->Roster().Groups.at(0).OwnerId, 30);
}

TEST_F(GroupDialogsPeer, TheServerRefusesAForgedEditOrTransfer)
{
    ASSERT_TRUE(LogInWithRoster());
    // A client that lies to itself: it believes it owns and manages a group
    // it is a plain member of.
    {
        const std::shared_ptr<TGroup> group = EngineGroup(200);
        ASSERT_NE(group, nullptr);
        TManagerLock lock(*Client->GroupManager());
        group->MyIsManager = 1;
        group->OwnerId = Own;
    }
    OpenGroupMngForm(*Session, false, 200, QStringLiteral("GroupInfo"));
    TfrmGroupMng *form = FindGroupMngForm(false, 200);
    ASSERT_NE(form, nullptr);
    form->edtGroupName->SetText(QStringLiteral("Taken"));
    form->btnOK->Click();
    Client->GroupManager()->ChangeGroupOwner(200, 20);
    // A request after both shows they were answered (in order).
    Client->GroupManager()->GetGroupMembers(100);
    ASSERT_TRUE(
        WaitUntil([&] { return ReadGroupMembers(*Client->GroupManager(), 100).size() == 3; }));
    const TRosterGroup theirs = Service->Roster().Groups.at(1);
    EXPECT_EQ(theirs.Name, "Theirs");
    EXPECT_EQ(theirs.OwnerId, 55);
    EXPECT_FALSE(Notices.contains(QStringLiteral("group %1 200").arg(int(TGroupNotice::Modified))));
}

} // namespace

namespace
{

TEST(GroupManageRights, ThePeerChecksWhoMayChangeAProfileAnOwnerOrASetting)
{
    TRosterGroup group = Record(100, QStringLiteral("Mine"), Own);
    group.Members[1].IsManager = 1; // 20 manages, 30 does not
    const auto member = [&](qint32 id) -> const TRosterMember * {
        for (const TRosterMember &m : group.Members)
            if (m.User.UserId == id)
                return &m;
        return nullptr;
    };
    struct TCase {
        const char *Name;
        TManageRequest Request;
        qint32 UserId;
        qint32 Requester;
        bool Refused;
    } cases[] = {
        {"the owner edits", TManageRequest::Modify, 0, Own, false},
        {"a manager edits", TManageRequest::Modify, 0, 20, false},
        {"a plain member edits (forged)", TManageRequest::Modify, 0, 30, true},
        {"the owner hands over", TManageRequest::ChangeOwner, 30, Own, false},
        {"a manager hands over (forged)", TManageRequest::ChangeOwner, 30, 20, true},
        {"the owner to himself", TManageRequest::ChangeOwner, Own, Own, true},
        {"the owner to a stranger", TManageRequest::ChangeOwner, 99, Own, true},
        {"a member's own setting", TManageRequest::ModifyMember, 30, 30, false},
        {"a manager sets another's", TManageRequest::ModifyMember, 30, 20, false},
        {"a member sets another's (forged)", TManageRequest::ModifyMember, 20, 30, true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ManageRequestRefusal(c.Request, &group, member(c.UserId), c.UserId, c.Requester),
                  c.Refused ? MemberRefusedCode : 0)
            << c.Name;
    EXPECT_EQ(ManageRequestRefusal(TManageRequest::Modify, nullptr, nullptr, 0, Own),
              MemberRefusedCode);
}

} // namespace
