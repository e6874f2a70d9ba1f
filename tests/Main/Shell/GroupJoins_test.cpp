// The group join windows over a real engine logged in to the test peer,
// which plays the managers of the groups it lists and the other users: a
// request to join a found group goes out once and its manager's answer
// comes back as a message-box item that its window shows and takes away;
// another user's request to join is refused with a reason.
#include "ClientSession.h"
#include "EngineSession.h"
#include "GroupSlots.h"
#include "JoinGroupFrm.h"
#include "JoinGroupWindows.h"
#include "LoginFixture.h"
#include "PeerGroupPushes.h"
#include "PeerJoinRelay.h"
#include "PeerSearch.h"
#include "RecordingPrompts.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Search.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "uDialogWizard.h"

#include <gtest/gtest.h>

namespace
{

using LoginFixture::WaitUntil;

constexpr qint32 Verified = 700, Manager = 55, Asker = 501;
const QString Hostile = QStringLiteral("<b>no</b>\n<script>x</script>") + QString(10000, u'n');

TestPeer::TRosterGroup Group(qint32 id, qint32 joinSetting)
{
    TestPeer::TRosterGroup group;
    group.Id = id;
    group.Name = QStringLiteral("Open %1").arg(id);
    group.JoinSetting = joinSetting;
    group.OwnerId = Manager;
    return group;
}

class GroupJoins : public LoginFixture::TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        TestPeer::TSearchModel model;
        model.Groups = {Group(Verified, 1)};
        TestPeer::InstallSearchScript(Server, model);
        TestPeer::InstallJoinGroupRelay(Server, {{Verified, {Manager, 0, Hostile}}});
        ASSERT_TRUE(LogIn());
        Session = MakeEngineSession(*Client);
        FillGroupRoomSlots(Wizard.Slots, *Session);
        Previous = DialogWizard();
        SetDialogWizard(&Wizard);
        ASSERT_TRUE(Client->SearchManager()->SearchGroups(0, 0, QString(), 10, 0));
        ASSERT_TRUE(WaitUntil(
            [&] { return Client->SearchManager()->FindGroupResult(Verified) != nullptr; }));
    }
    void TearDown() override
    {
        Wizard.CloseAllForms();
        SetDialogWizard(Previous);
        Session.reset();
        TLoginFixture::TearDown();
    }

    int UnreadItems()
    {
        int keys = 0;
        return Client->MsgBoxManager()->GetUnReadMsgBoxItemCount(false, keys);
    }

    std::unique_ptr<TClientSession> Session;
    TDialogWizard Wizard;
    TDialogWizard *Previous = nullptr;
    TRecordingPrompts Prompts;
};

TEST_F(GroupJoins, ARequestToAFoundGroupGoesOnceAndItsRefusalIsShown)
{
    Wizard.OpenJoinGroupForm(Client->SearchManager()->FindGroupResult(Verified));
    TfrmJoinGroup *wizard = FindJoinGroupForm(Verified);
    ASSERT_NE(wizard, nullptr);
    wizard->mmContent->SetText(QStringLiteral("  hello\n<b>me</b>  "));
    const int before = UnreadItems();
    wizard->btnNextClick();
    wizard->btnNextClick();
    EXPECT_EQ(wizard->Page(), TfrmJoinGroup::pgComplete);
    ASSERT_TRUE(WaitUntil([&] { return UnreadItems() == before + 1; }));
    const QStringList names = TestPeer::ReceivedNames(Server);
    EXPECT_EQ(names.count(QStringLiteral("Search.SendJoinGroupRequest")), 1);
    const auto request = Received(QStringLiteral("Search.SendJoinGroupRequest"));
    EXPECT_EQ(request->ReadInt32(QStringLiteral("groupid")), Verified);
    EXPECT_EQ(request->ReadString(QStringLiteral("content")), "hello\n<b>me</b>");

    // The manager's refusal, as the message box hands it to its window.
    Wizard.OpenJoinGroupResponseForm(Verified, Manager, Hostile, false);
    TfrmJoinGroupResponse *answer = FindJoinGroupResponseForm(Verified, Manager);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Page(), TfrmJoinGroupResponse::pgRefuse);
    EXPECT_EQ(answer->mmContent->Text(), Hostile);
    EXPECT_EQ(UnreadItems(), before);
}

TEST_F(GroupJoins, AnotherUsersRequestIsRefusedWithAReason)
{
    const int before = UnreadItems();
    ASSERT_TRUE(Server.Send(TestPeer::MakeJoinGroupRequestPush(Verified, Asker, Hostile)));
    ASSERT_TRUE(WaitUntil([&] { return UnreadItems() == before + 1; }));
    Wizard.OpenJoinGroupRequestForm(Verified, Asker, Hostile);
    TfrmJoinGroupRequest *request = FindJoinGroupRequestForm(Verified, Asker);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(UnreadItems(), before);
    request->btnRefuse->Click();
    request->edtRefuseText->SetText(QStringLiteral("  full <i>now</i> "));
    request->btnNextClick();
    ASSERT_TRUE(WaitUntil(
        [&] { return Received(QStringLiteral("Search.SendJoinGroupResponse")) != nullptr; }));
    const auto response = Received(QStringLiteral("Search.SendJoinGroupResponse"));
    EXPECT_EQ(response->ReadInt32(QStringLiteral("groupid")), Verified);
    EXPECT_EQ(response->ReadInt32(QStringLiteral("userid")), Asker);
    EXPECT_EQ(response->ReadInt32(QStringLiteral("agree")), 0);
    EXPECT_EQ(response->ReadString(QStringLiteral("content")), "full <i>now</i>");
}

} // namespace
