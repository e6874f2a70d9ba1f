// The contact dialogs over a real engine logged in to the test peer, which
// plays the other users: a search, a request a user refuses, a user's own
// request answered by adding him back, and a join setting withheld until the
// wizard gives up.
#include "AddContactFrm.h"
#include "ClientSession.h"
#include "ContactSlots.h"
#include "EngineSession.h"
#include "JoinWindows.h"
#include "LoginFixture.h"
#include "PeerGroupPushes.h"
#include "PeerJoinRelay.h"
#include "PeerRoster.h"
#include "PeerSearch.h"
#include "RecordingPrompts.h"
#include "SearchFrm.h"
#include "SearchResultView.h"
#include "VTCore_Contacts.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Search.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "uDialogWizard.h"

#include <gtest/gtest.h>

namespace
{

using LoginFixture::WaitUntil;

constexpr qint32 Confirms = 500, Asker = 501, Silent = 502;
const QString Hostile = QStringLiteral("<b>no</b>\n<script>x</script>") + QString(10000, u'n');

TestPeer::TRosterUser Person(qint32 id)
{
    TestPeer::TRosterUser user;
    user.UserId = id;
    user.UserName = QStringLiteral("outside%1").arg(id);
    user.NickName = QStringLiteral("Nick %1").arg(id);
    user.LoginStatus = 1;
    return user;
}

class ContactJoins : public LoginFixture::TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        TestPeer::TSearchModel model;
        model.Users = {Person(Confirms), Person(Asker), Person(Silent)};
        model.JoinSettings.insert(Confirms, {TUserJoinSettingData::JoinConfirm, {}, {}});
        TestPeer::InstallSearchScript(Server, model);
        TestPeer::InstallJoinRelay(Server, {{Confirms, {0, Hostile}}});
        // The contact requests, answered over an organisation of the three.
        TestPeer::TPeerRoster roster;
        roster.DepartmentUsers = model.Users;
        roster.ContactGroups = {{0, QStringLiteral("Friends")}};
        Roster = std::make_unique<TestPeer::TPeerRosterService>(roster, 0);
        Roster->Install(Server.Script());
        // The login brings the contact groups the added contact goes into.
        TestPeer::TLoginScript login;
        login.Answer.AddSection(
            [roster](TBTNode20 &top) { TestPeer::AddContactGroupRows(top, roster.ContactGroups); });
        ASSERT_TRUE(LogIn(login));
        Session = MakeEngineSession(*Client);
        FillContactSlots(Wizard.Slots, *Session);
        Previous = DialogWizard();
        SetDialogWizard(&Wizard);
    }
    void TearDown() override
    {
        Wizard.CloseAllForms();
        SetDialogWizard(Previous);
        Session.reset();
        TLoginFixture::TearDown();
    }

    // Searches the peer's users as a user would, through the window.
    void SearchOutsiders()
    {
        OpenSearchForm(*Session, 0, 0);
        TfrmSearch *form = SearchForm();
        ASSERT_NE(form, nullptr);
        form->edtUserName->SetText(QStringLiteral("outside"));
        form->btnSearchClick();
        ASSERT_TRUE(WaitUntil([&] { return form->Users.Results->Rows.Count() == 3; }));
    }

    int UnreadJoinItems()
    {
        int keys = 0;
        return Client->MsgBoxManager()->GetUnReadMsgBoxItemCount(false, keys);
    }

    std::unique_ptr<TestPeer::TPeerRosterService> Roster;
    std::unique_ptr<TClientSession> Session;
    TDialogWizard Wizard;
    TDialogWizard *Previous = nullptr;
    TRecordingPrompts Prompts;
};

TEST_F(ContactJoins, ARequestSentFromTheSearchIsRefusedAndTheAnswerShown)
{
    ASSERT_NO_FATAL_FAILURE(SearchOutsiders());
    SearchForm()->UserLink(Confirms, 1);
    TfrmAddContact *wizard = FindAddContactForm(Confirms);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return wizard->Page() == TfrmAddContact::pgConfirm; }));
    wizard->mmContent->SetText(QStringLiteral("  hello\n<b>me</b>  "));
    const int before = UnreadJoinItems();
    wizard->btnNextClick();
    EXPECT_EQ(wizard->Page(), TfrmAddContact::pgComplete);
    ASSERT_TRUE(WaitUntil([&] { return Received("Search.SendJoinRequest") != nullptr; }));
    EXPECT_EQ(Received("Search.SendJoinRequest")->ReadString("content"), "hello\n<b>me</b>");
    // The refusal arrives as a message-box item; its window shows the text
    // as it came and takes the item away.
    ASSERT_TRUE(WaitUntil([&] { return UnreadJoinItems() == before + 1; }));
    Wizard.OpenJoinResponseForm(Confirms, Hostile, false);
    TfrmJoinResponse *answer = FindJoinResponseForm(Confirms);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Page(), TfrmJoinResponse::pgRefuse);
    EXPECT_EQ(answer->mmContent->Text(), Hostile);
    EXPECT_EQ(UnreadJoinItems(), before);
}

TEST_F(ContactJoins, AUsersRequestIsAnsweredByAddingHimBack)
{
    ASSERT_NO_FATAL_FAILURE(SearchOutsiders());
    const int before = UnreadJoinItems();
    ASSERT_TRUE(Server.Send(TestPeer::MakeJoinRequestPush(Asker, Hostile)));
    ASSERT_TRUE(WaitUntil([&] { return UnreadJoinItems() == before + 1; }));
    Wizard.OpenJoinRequestForm(Asker, Hostile);
    TfrmJoinRequest *request = FindJoinRequestForm(Asker);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(UnreadJoinItems(), before);
    request->btnNextClick(); // agree and add back: the group page
    request->btnNextClick();
    EXPECT_EQ(request->Page(), TfrmJoinRequest::pgComplete);
    ASSERT_TRUE(WaitUntil([&] {
        return Client->ContactManager()->FindContact(QString::number(Asker), true) != nullptr;
    }));
    const auto response = Received("Search.SendJoinResponse");
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->ReadInt32("userid"), Asker);
    EXPECT_EQ(response->ReadInt32("agree"), 1);
    EXPECT_TRUE(response->ReadString("content").isEmpty());
}

TEST_F(ContactJoins, AWithheldJoinSettingEndsInTheTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(SearchOutsiders());
    Server.Script().Remove(QStringLiteral("Search.GetUserJoinSetting"));
    SearchForm()->UserLink(Silent, 1);
    TfrmAddContact *wizard = FindAddContactForm(Silent);
    ASSERT_NE(wizard, nullptr);
    wizard->tmTimeOut.setInterval(1); // the wait itself is not under test
    ASSERT_TRUE(WaitUntil([&] { return wizard->Ticks() >= TfrmAddContact::TimeOutTicks; }));
    EXPECT_EQ(wizard->lblWaitingText->Caption(), QStringLiteral(u"验证信息获取超时。"));
    EXPECT_EQ(wizard->Page(), TfrmAddContact::pgWaiting);
    EXPECT_TRUE(Received("Search.GetUserJoinSetting") != nullptr);
}

} // namespace
