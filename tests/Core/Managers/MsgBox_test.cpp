// The message box: display grouping, marking read and removal with their
// notices, counting, and the pending requests of the login answer across
// logins of the same and of another user.
#include "ChatTestHost.h"
#include "DebugOutput.h"
#include "VTCore_MsgBox.h"
#include "VTUI_Services.h"

#include <gtest/gtest.h>

using namespace ChatTest;

namespace
{

std::shared_ptr<TMsgBoxItem_ChatMsg> Chat(qint32 sender, const QString &nick,
                                          const QString &id = {})
{
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    item->SenderId = sender;
    item->SenderNickName = nick;
    item->MsgId = id;
    return item;
}

std::shared_ptr<TMsgBoxItem_GroupChatMsg> GroupChat(qint32 groupId, const QString &name)
{
    auto item = std::make_shared<TMsgBoxItem_GroupChatMsg>();
    item->GroupId = groupId;
    item->GroupName = name;
    return item;
}

std::shared_ptr<TMsgBoxItem_SMSChatMsg> Sms(qint32 sender, const QString &mobile)
{
    auto item = std::make_shared<TMsgBoxItem_SMSChatMsg>();
    item->SenderId = sender;
    item->Mobile = mobile;
    return item;
}

const QStringList NoticeTopics{"Client:OnMsgBoxBeforeChange", "Client:OnMsgBoxAfterChange",
                               "Client:OnStopAllBlink",       "Client:OnStopBlinkUserFace",
                               "Client:OnStopBlinkGroup",     "Client:OnStopBlinkRoom"};

class MsgBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { Host.MakeManagers(); }
    TMsgBoxManager &Box() { return *Host.MsgBox; }
    QStringList Captions() const
    {
        QStringList captions;
        for (const auto &group : Host.MsgBox->DisplayItems())
            captions.append(group->Caption);
        return captions;
    }

    TChatTestHost Host;
};

// A login answer with pending requests and answers.
std::unique_ptr<TBTDOC20> LoginAnswer()
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName("Users.Login[ACK]");
    TBTNode20 &top = *doc->TopNode();
    auto row = [](TBTNode20 *list, const QString &content, qint32 sender) {
        TBTNode20 *r = list->AddDirectory("row");
        r->AddWideString("content", content);
        r->AddInt32("sender", sender);
        return r;
    };
    row(top.AddDirectory("joinrequests"), "add me", 31);
    TBTNode20 *responses = top.AddDirectory("joinresponses");
    row(responses, "ok", 32)->AddInt16("agree", 1);
    row(responses, "no", 33)->AddInt16("agree", 0);
    row(top.AddDirectory("joingrouprequests"), "let me in", 34)->AddInt32("groupid", 7);
    row(top.AddDirectory("joinroomresponses"), "welcome", 35)->AddInt32("roomid", 8);
    return doc;
}

} // namespace

TEST_F(MsgBoxTest, DisplayGroupsByKindAndIdentity)
{
    Box().AddMsgBoxItem(Chat(5, "Ann", "m1"), true);
    Box().AddMsgBoxItem(Chat(5, "Ann2", "m2"), true);
    Box().AddMsgBoxItem(GroupChat(5, "Team"), true);
    auto request = std::make_shared<TMsgBoxItem_JoinRequest>();
    request->SenderId = 9;
    Box().AddMsgBoxItem(request, true);
    auto groupRequest = std::make_shared<TMsgBoxItem_JoinGroupRequest>();
    groupRequest->GroupId = 7;
    Box().AddMsgBoxItem(groupRequest, true);
    auto another = std::make_shared<TMsgBoxItem_JoinRequest>();
    another->SenderId = 10;
    Box().AddMsgBoxItem(another, true);

    ASSERT_EQ(Box().DisplayItems().size(), 4u);
    // Sender 5 twice: one group, newest first, captioned by the newest.
    const auto &first = Box().DisplayItems()[0];
    EXPECT_EQ(first->Kind, mbkChatMsg);
    ASSERT_EQ(first->Items.size(), 2u);
    EXPECT_EQ(static_cast<TMsgBoxItem_ChatMsg &>(*first->GetFirstMsgBoxItem()).MsgId, "m2");
    EXPECT_EQ(Captions(), (QStringList{"Ann2", "Team", u"加联系人请求"_qs, u"加群请求"_qs}));
    EXPECT_EQ(Box().DisplayItems()[2]->Items.size(), 2u); // every contact request together
    EXPECT_EQ(Box().UnReadList().front(), another);
}

TEST_F(MsgBoxTest, RemovalRenewsOrDropsGroupsAndMarkingReadStopsCounting)
{
    Box().AddMsgBoxItem(Chat(5, "Old"), true);
    Box().AddMsgBoxItem(Chat(5, "New"), true);
    Box().AddMsgBoxItem(Chat(6, "Other"), true);
    TTopicRecorder topics(NoticeTopics);

    Box().IgnoreChatMsgs(5);
    EXPECT_EQ(Box().UnReadList().size(), 3u); // read items stay
    int keys = 0;
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(false, keys), 1);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(Captions(), QStringList{"Other"});
    EXPECT_EQ(topics.Hits,
              (std::vector<TTopicRecorder::THit>{{"Client:OnMsgBoxBeforeChange", 0, 0},
                                                 {"Client:OnMsgBoxAfterChange", 0, 0},
                                                 {"Client:OnStopBlinkUserFace", 5, 0}}));

    // One of two items removed: the caption follows the remaining newest.
    Box().AddMsgBoxItem(Chat(6, "Newer"), true);
    EXPECT_EQ(Captions(), QStringList{"Newer"});
    const auto newest = Box().UnReadList().front();
    Box().TryRemoveDisplayItem(newest.get());
    EXPECT_EQ(Captions(), QStringList{"Other"});
    Box().RemoveChatMsg(6);
    EXPECT_TRUE(Box().DisplayItems().empty());
    EXPECT_EQ(Box().UnReadList().size(), 2u); // sender 5's read items
    Box().RemoveChatMsg(5);
    EXPECT_TRUE(Box().UnReadList().empty());
}

TEST_F(MsgBoxTest, CountsWithNotifyOnlyAndKeys)
{
    Box().AddMsgBoxItem(Chat(5, "A"), true);
    Box().AddMsgBoxItem(Chat(5, "A"), true);
    auto quiet = GroupChat(9, "G");
    quiet->NotifyFlag = false;
    Box().AddMsgBoxItem(quiet, true);
    int keys = 0;
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(false, keys), 3);
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(true, keys), 2);
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(Box().GetFirstUnReadMsgBoxItem(false), quiet);
    EXPECT_NE(Box().GetFirstUnReadMsgBoxItem(true), quiet);

    // SMS keyed by the number when from a bare number; system items carry no key.
    Box().AddMsgBoxItem(Sms(0, "13800000000"), true);
    Box().AddMsgBoxItem(Sms(0, "13800000000"), true);
    Box().AddMsgBoxItem(std::make_shared<TMsgBoxItem_System>(), true);
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(false, keys), 6);
    EXPECT_EQ(keys, 3);
    Box().IgnoreSMSMsgs(0, "13800000000");
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(false, keys), 4);
    EXPECT_EQ(keys, 2);

    Box().IgnoreAllMsgBoxItems();
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(false, keys), 0);
    EXPECT_EQ(keys, 0);
    EXPECT_TRUE(Box().DisplayItems().empty());
}

TEST_F(MsgBoxTest, GroupRemovalTakesTheHandOverItemsToo)
{
    Box().AddHandOverItem(GroupChat(7, "G"));
    Box().AddHandOverItem(Chat(7, "A"));
    Box().AddMsgBoxItem(GroupChat(7, "G"), true);
    TTopicRecorder topics(NoticeTopics);
    Box().RemoveGroupChatMsg(7);
    EXPECT_EQ(Box().HandOverList().size(), 1u);
    EXPECT_TRUE(Box().UnReadList().empty());
    EXPECT_EQ(topics.Topics(),
              (QStringList{"Client:OnMsgBoxBeforeChange", "Client:OnMsgBoxAfterChange",
                           "Client:OnStopBlinkGroup"}));
    // The window's side: its items oldest first, the rest left alone.
    Box().AddHandOverItem(Chat(7, "B", "second"));
    Box().AddHandOverItem(Chat(8, "C"));
    const auto taken = Box().TakeHandOverItems(mbkChatMsg, "7");
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(static_cast<TMsgBoxItem_ChatMsg &>(*taken[1]).MsgId, "second");
    EXPECT_EQ(Box().HandOverList().size(), 1u);
}

TEST_F(MsgBoxTest, NoticesComeAlsoWhenTheWorkFails)
{
    // An item that breaks the walk: the failure is reported, and the after-
    // notice and then the stop-blink topic still come.
    struct TBrokenItem : TMsgBoxItem {
        TBrokenItem() : TMsgBoxItem(mbkChatMsg) {}
        QString Identity() const override { throw std::runtime_error("broken item"); }
        QString Caption() const override { return {}; }
    };
    Box().AddMsgBoxItem(std::make_shared<TBrokenItem>(), false);
    TTopicRecorder topics(NoticeTopics);
    DebugOutput::Capture capture;
    Box().IgnoreChatMsgs(5);
    Box().RemoveChatMsg(5);
    EXPECT_TRUE(capture.Contains("TMsgBoxManager.IgnoreChatMsgs"));
    EXPECT_TRUE(capture.Contains("TMsgBoxManager.RemoveChatMsg"));
    EXPECT_EQ(topics.Topics(),
              (QStringList{"Client:OnMsgBoxBeforeChange", "Client:OnMsgBoxAfterChange",
                           "Client:OnStopBlinkUserFace", "Client:OnMsgBoxBeforeChange",
                           "Client:OnMsgBoxAfterChange", "Client:OnStopBlinkUserFace"}));
    // The join removals fire no stop-blink topic.
    topics.Hits.clear();
    Box().RemoveJoinRequest(1);
    EXPECT_EQ(topics.Topics(),
              (QStringList{"Client:OnMsgBoxBeforeChange", "Client:OnMsgBoxAfterChange"}));
}

TEST_F(MsgBoxTest, PendingRequestsOfTheLoginAnswerOnceAndOnlyForTheirUser)
{
    Host.AddContactGroups();
    Host.UserId = 10001;
    const auto answer = LoginAnswer();
    Box().InitWhenLoginSuccess(*answer);
    ASSERT_EQ(Box().UnReadList().size(), 5u);
    EXPECT_TRUE(Box().DisplayItems().empty());
    int keys = 0;
    EXPECT_EQ(Box().GetUnReadMsgBoxItemCount(false, keys), 5);
    EXPECT_EQ(Box().UnReadList().back()->Kind, mbkJoinRequest);
    EXPECT_EQ(Box().UnReadList().front()->Kind, mbkJoinRoomResponse);
    // The agreed contact answer asks for the contact, once.
    ASSERT_EQ(Host.SentNamed("Contacts.AddContact").size(), 1u);
    EXPECT_EQ(Host.SentNamed("Contacts.AddContact")[0]->ReadInt32("contactid"), 32);

    // The same user again (a reconnection): nothing doubled, nothing re-sent;
    // his message items stay.
    Box().AddMsgBoxItem(Chat(5, "A"), true);
    Box().InitWhenLoginSuccess(*answer);
    EXPECT_EQ(Box().UnReadList().size(), 6u);
    EXPECT_EQ(Host.SentNamed("Contacts.AddContact").size(), 1u);

    // Another user: the previous user's items are gone.
    TTopicRecorder topics(NoticeTopics);
    Host.UserId = 10002;
    auto empty = std::make_unique<TBTDOC20>();
    Box().InitWhenLoginSuccess(*empty);
    EXPECT_TRUE(Box().UnReadList().empty());
    EXPECT_TRUE(Box().DisplayItems().empty());
    EXPECT_EQ(topics.Topics(),
              (QStringList{"Client:OnMsgBoxBeforeChange", "Client:OnMsgBoxAfterChange",
                           "Client:OnStopAllBlink"}));
}

TEST_F(MsgBoxTest, SystemMessageSidsKeep64Bits)
{
    auto item = std::make_shared<TMsgBoxItem_System>();
    item->Sid = 0x123456789ALL;
    Box().AddMsgBoxItem(item, true);
    EXPECT_EQ(static_cast<TMsgBoxItem_System &>(*Box().UnReadList().front()).Sid, 0x123456789ALL);
    EXPECT_EQ(Box().DisplayItems().front()->Caption, u"系统消息"_qs);
}

TEST_F(MsgBoxTest, IconsByKind)
{
    Host.AddContactGroups();
    Host.AddContact(5, "Ann");
    EXPECT_FALSE(Box().GetItemIcon(*Chat(5, "Ann")).isNull());
    EXPECT_EQ(Box().GetItemIcon(*Chat(6, "Stranger")),
              UiServices().TrayIcon(TTrayIconKind::SystemMessage));
    EXPECT_EQ(Box().GetItemIcon(*GroupChat(1, "G")),
              UiServices().TrayIcon(TTrayIconKind::GroupMessage));
    EXPECT_EQ(Box().GetItemIcon(TMsgBoxItem_JoinRoomRequest()),
              UiServices().TrayIcon(TTrayIconKind::SystemMessage));
}

TEST_F(MsgBoxTest, SystemMessagesAreAskedForWhileLoggedIn)
{
    Box().GetUserSysMsgs();
    Host.IsLogined = false;
    Box().GetUserSysMsgs();
    EXPECT_EQ(Host.SentNames(), QStringList{"SysMsg.GetUserSysMsgs"});
}
