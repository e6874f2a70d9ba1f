// The answers to the contact, search and recent-item requests and the
// black-list and join pushes over real managers on a recording host: the
// lists they change, the topics they fire (after the change, or before it
// for removals) and the requests they send on.
#include "../Managers/ChatTestHost.h"
#include "LoginFixture.h"
#include "VTCore_ContactEvents.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Search.h"

#include <gtest/gtest.h>

using namespace ChatTest;

namespace
{

using TWrite = std::function<void(TBTNode20 &)>;

std::unique_ptr<TBTDOC20> Doc(const QString &name, const TWrite &write, qint32 errorCode = 0,
                              bool withErrorCode = true)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(name);
    if (withErrorCode)
        doc->TopNode()->AddInt32("errorcode", errorCode);
    write(*doc->TopNode());
    return doc;
}

void Settings(TBTNode20 &t, qint16 value)
{
    for (const char *name : {"hidewhenonline", "onlinewhenhide", "remindmewhenlogin", "nomessage"})
        t.AddInt16(name, value);
}

// An add-contact answer; the id travels as Int64 on purpose.
TWrite AddContact(qint32 id, qint32 group, const QString &nick, qint16 status)
{
    return [=](TBTNode20 &t) {
        t.AddInt64("contactid", id);
        t.AddInt32("contactgroupid", group);
        t.AddWideString("remarkname", "");
        Settings(t, 0);
        t.AddWideString("username", QStringLiteral("user%1").arg(id));
        t.AddInt16("usertype", 0);
        t.AddWideString("nickname", nick);
        t.AddInt16("sex", 9);
        t.AddInt16("loginstatus", status);
    };
}

TWrite Ids(qint32 contactId, std::optional<qint32> groupId = {})
{
    return [=](TBTNode20 &t) {
        t.AddInt32("contactid", contactId);
        if (groupId)
            t.AddInt32("contactgroupid", *groupId);
    };
}

TWrite GroupId(qint32 groupId)
{
    return [=](TBTNode20 &t) { t.AddInt32("contactgroupid", groupId); };
}

const QStringList ContactTopics{"Client:OnAddContact",
                                "Client:OnOtherUserInfoChanged",
                                "Client:OnAddContactGroup",
                                "Client:OnMoveContact",
                                "Client:OnMoveToBlackList",
                                "Client:OnRemoveContact",
                                "Client:OnRemoveContactGroup",
                                "Client:OnChangeContactSetting",
                                "Client:OnChangeContactGroupSetting",
                                "Client:OnChangeContactRemarkName",
                                "Client:OnSearchUsers_Result",
                                "Client:OnSearchGroups_Result",
                                "Client:OnAddRecentItem",
                                "Client:OnRemoveRecentItem"};

class ContactEventsTest : public ::testing::Test
{
protected:
    void SetUp() override { Host.AddContactGroups(); }
    TTopicRecorder::THit Hit(const QString &topic, qint64 data, qint64 value) const
    {
        return {topic, data, value};
    }
    TContactGroupPtr Group(qint32 id) { return Host.Contacts->GetContactGroup(id, true); }
    QList<qint32> Members(qint32 groupId)
    {
        QList<qint32> ids;
        if (const TContactGroupPtr g = Group(groupId))
            for (const TContactPtr &c : g->Contacts)
                ids.append(c->UserId);
        return ids;
    }

    TChatTestHost Host;
    // The message box exists before the events are bound to it.
    const bool ManagersMade = (Host.MakeManagers(), true);
    TRecentItemManager Recent{Host, *Host.Contacts, *Host.Groups, *Host.Rooms};
    TSearchManager Search{Host};
    TContactEvents Events{{*Host.Contacts, Recent, Search, *Host.MsgBox, Host.State}};
    TTopicRecorder Topics{ContactTopics};
};

} // namespace

TEST_F(ContactEventsTest, ContactAnswersTable)
{
    Host.Contacts->PutContact(7, 1, [](TContact &c) { c.NickName = "stranger"; });
    using TStep = void (TContactEvents::*)(const TBTDOC20 &);
    struct TCase {
        const char *What;
        TStep Step;
        std::unique_ptr<TBTDOC20> Doc;
        std::vector<TTopicRecorder::THit> Hits;
        QList<qint32> Group0, Group1, Group3;
        qint32 Online0, Online3;
    };
    const auto addGroup3 = [](TBTNode20 &t) {
        t.AddInt32("contactgroupid", 3);
        t.AddWideString("contactgroupname", "Work");
        Settings(t, 0);
        t.AddInt16("ordervalue", 2);
        t.AddDateTime("createtime", 45000.5);
    };
    TCase cases[] = {
        {"new contact",
         &TContactEvents::OnAddContactAckExecute,
         Doc("Contacts.AddContact[ACK]", AddContact(5, 0, "Ann", 1)),
         {Hit("Client:OnAddContact", 0, 5)},
         {5},
         {7},
         {},
         1,
         0},
        {"stranger stays where it is",
         &TContactEvents::OnAddContactAckExecute,
         Doc("Contacts.AddContact[ACK]", AddContact(7, 0, "Known", 0)),
         {Hit("Client:OnOtherUserInfoChanged", 7, 0)},
         {5},
         {7},
         {},
         1,
         0},
        {"failed answer",
         &TContactEvents::OnAddContactAckExecute,
         Doc("Contacts.AddContact[ACK]", AddContact(8, 0, "Bob", 1), 3),
         {},
         {5},
         {7},
         {},
         1,
         0},
        {"missing node",
         &TContactEvents::OnAddContactAckExecute,
         Doc("Contacts.AddContact[ACK]", Ids(8)),
         {},
         {5},
         {7},
         {},
         1,
         0},
        {"new group",
         &TContactEvents::OnAddContactGroupAckExecute,
         Doc("Contacts.AddContactGroup[ACK]", addGroup3),
         {Hit("Client:OnAddContactGroup", 3, 0)},
         {5},
         {7},
         {},
         1,
         0},
        {"move",
         &TContactEvents::OnMoveContactAckExecute,
         Doc("Contacts.MoveContact[ACK]", Ids(5, 3)),
         {Hit("Client:OnMoveContact", 5, 3)},
         {},
         {7},
         {5},
         0,
         1},
        {"move to no group",
         &TContactEvents::OnMoveContactAckExecute,
         Doc("Contacts.MoveContact[ACK]", Ids(5, 9)),
         {},
         {},
         {7},
         {5},
         0,
         1},
        {"move stranger",
         &TContactEvents::OnMoveContactAckExecute,
         Doc("Contacts.MoveContact[ACK]", Ids(7, 3)),
         {Hit("Client:OnMoveContact", 7, 3)},
         {},
         {},
         {5, 7},
         0,
         1},
        {"no black list group",
         &TContactEvents::OnMoveToBlackListAckExecute,
         Doc("Contacts.MoveToBlackList[ACK]", Ids(5)),
         {},
         {},
         {},
         {5, 7},
         0,
         1},
        {"default group stays",
         &TContactEvents::OnRemoveContactGroupAckExecute,
         Doc("Contacts.RemoveContactGroup[ACK]", GroupId(0)),
         {},
         {},
         {},
         {5, 7},
         0,
         1},
        {"remove group",
         &TContactEvents::OnRemoveContactGroupAckExecute,
         Doc("Contacts.RemoveContactGroup[ACK]", GroupId(3)),
         {Hit("Client:OnRemoveContactGroup", 3, 0)},
         {5, 7},
         {},
         {},
         1,
         0},
        {"remove contact",
         &TContactEvents::OnRemoveContactAckExecute,
         Doc("Contacts.RemoveContact[ACK]", Ids(5)),
         {Hit("Client:OnRemoveContact", 5, 0)},
         {7},
         {},
         {},
         0,
         0},
    };
    for (TCase &c : cases) {
        SCOPED_TRACE(c.What);
        Topics.Hits.clear();
        (Events.*c.Step)(*c.Doc);
        EXPECT_EQ(Topics.Hits, c.Hits);
        EXPECT_EQ(Members(0), c.Group0);
        EXPECT_EQ(Members(1), c.Group1);
        EXPECT_EQ(Members(3), c.Group3);
        EXPECT_EQ(Group(0)->OnlineCount, c.Online0);
        if (const TContactGroupPtr g3 = Group(3)) {
            EXPECT_EQ(g3->OnlineCount, c.Online3);
        }
    }
    const TContactPtr ann = Host.Contacts->FindContact("7", true);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->NickName, "Known");
    EXPECT_EQ(ann->Sex, 0); // out-of-range sex becomes "not given"
}

// A group the client does not hold would lose the contact: it goes to the
// default group, and the windows are told so.
TEST_F(ContactEventsTest, AddedContactOfAnUnknownGroupJoinsTheDefaultGroup)
{
    Events.OnAddContactAckExecute(*Doc("Contacts.AddContact[ACK]", AddContact(8, 77, "Cy", 1)));
    EXPECT_EQ(Members(0), QList<qint32>{8});
    EXPECT_EQ(Group(0)->OnlineCount, 1);
    EXPECT_EQ(Topics.Hits, (std::vector<TTopicRecorder::THit>{Hit("Client:OnAddContact", 0, 8)}));
}

TEST_F(ContactEventsTest, RemovalsAnnounceWhileTheRecordIsStillThere)
{
    Host.AddContact(5, "Ann");
    bool foundDuringTopic = false;
    TTopicRecorder probe{{}};
    probe.Listen("Client:OnRemoveContact", 0, [&](TBindingEvent *) {
        foundDuringTopic = bool(Host.Contacts->FindContact("5", true));
    });
    Events.OnRemoveContactAckExecute(*Doc("Contacts.RemoveContact[ACK]", Ids(5)));
    EXPECT_TRUE(foundDuringTopic);
    EXPECT_FALSE(Host.Contacts->FindContact("5", true));
}

TEST_F(ContactEventsTest, SettingsAnswers)
{
    for (qint32 id : {5, 6, 8})
        Host.AddContact(id, "c");
    Events.OnChangeContactGroupSettingAckExecute(
        *Doc("Contacts.ChangeContactGroupSetting[ACK]", [](TBTNode20 &t) {
            t.AddInt32("contactgroupid", 0);
            Settings(t, 1);
        }));
    const auto requests = Host.SentNamed("Contacts.ChangeContactSetting");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2]->ReadInt32("contactid"), 8);
    EXPECT_EQ(requests[2]->ReadInt32("nomessage"), 1);
    EXPECT_EQ(Group(0)->NoMessage, 1);
    // The contacts change only when the server confirms each of them.
    EXPECT_EQ(Host.Contacts->FindContact("6", true)->NoMessage, 0);
    Events.OnChangeContactSettingAckExecute(
        *Doc("Contacts.ChangeContactSetting[ACK]", [](TBTNode20 &t) {
            t.AddInt32("contactid", 6);
            Settings(t, 1);
        }));
    Events.OnChangeContactRemarkNameAckExecute(
        *Doc("Contacts.ChangeContactRemarkName[ACK]", [](TBTNode20 &t) {
            t.AddInt32("contactid", 6);
            t.AddWideString("remarkname", "Boss");
        }));
    EXPECT_EQ(Host.Contacts->FindContact("6", true)->NoMessage, 1);
    EXPECT_EQ(Host.Contacts->FindContact("6", true)->RemarkName, "Boss");
    EXPECT_EQ(Topics.Topics(),
              QStringList({"Client:OnChangeContactGroupSetting", "Client:OnChangeContactSetting",
                           "Client:OnChangeContactRemarkName"}));
}

TEST_F(ContactEventsTest, SearchAnswersReplaceOnlyOnSuccess)
{
    const auto users = [](std::initializer_list<qint32> ids) {
        return [ids](TBTNode20 &t) {
            TBTNode20 *list = t.AddDirectory("users");
            for (qint32 id : ids) {
                TBTNode20 *row = list->AddDirectory(QStringLiteral("u%1").arg(id));
                row->AddInt16("userid", qint16(id)); // any integer width
                row->AddWideString("username", QStringLiteral("user%1").arg(id));
                row->AddInt16("loginstatus", 0x101);
            }
        };
    };
    Events.OnSearchUsersAckExecute(*Doc("Search.SearchUsers[ACK]", users({11, 12})));
    ASSERT_EQ(Search.UserResults().Count(), 2);
    std::weak_ptr<TContact> first = Search.FindUserResult(11);
    EXPECT_EQ(first.lock()->LoginStatus, 1);
    // The previous page lives until the topic's handlers are done.
    bool previousAlive = false;
    TTopicRecorder probe{{}};
    probe.Listen("Client:OnSearchUsers_Result", 0,
                 [&](TBindingEvent *) { previousAlive = !first.expired(); });
    Events.OnSearchUsersAckExecute(*Doc("Search.SearchUsers[ACK]", users({13})));
    EXPECT_TRUE(previousAlive);
    EXPECT_TRUE(first.expired());
    Events.OnSearchUsersAckExecute(*Doc("Search.SearchUsers[ACK]", users({14}), 5));
    Events.OnSearchUsersAckExecute(*Doc("Search.SearchUsers[ACK]", [](TBTNode20 &t) {
        t.AddDirectory("users")->AddDirectory("u")->AddWideString("username", "nobody");
    }));
    ASSERT_EQ(Search.UserResults().Count(), 1);
    EXPECT_TRUE(Search.FindUserResult(13));

    Events.OnSearchGroupsAckExecute(*Doc("Search.SearchGroups[ACK]", [](TBTNode20 &t) {
        TBTNode20 *row = t.AddDirectory("groups")->AddDirectory("g");
        row->AddInt32("groupid", 40);
        row->AddWideString("groupname", "Team");
        row->AddWideString("introduction", "i");
        row->AddWideString("notice", "n");
        row->AddInt16("joinsetting", 1);
        row->AddInt32("creatorid", 11);
        row->AddInt32("ownerid", 12);
        row->AddInt16("ownerusertype", 0);
        row->AddDateTime("createtime", 45000.5);
    }));
    ASSERT_TRUE(Search.FindGroupResult(40));
    EXPECT_EQ(Search.FindGroupResult(40)->OwnerId, 12);
    std::vector<TTopicRecorder::THit> results;
    for (const auto &hit : Topics.Hits)
        if (hit.Topic.startsWith("Client:OnSearch"))
            results.push_back(hit);
    EXPECT_EQ(results,
              (std::vector<TTopicRecorder::THit>{Hit("Client:OnSearchUsers_Result", 0, 0),
                                                 Hit("Client:OnSearchUsers_Result", 0, 0),
                                                 Hit("Client:OnSearchUsers_Result", 5, 0),
                                                 Hit("Client:OnSearchGroups_Result", 0, 0)}));
}

TEST_F(ContactEventsTest, RecentItemAnswers)
{
    Host.AddContact(5, "Ann");
    Host.AddContact(6, "Bob");
    const auto add = [](qint64 sid, const QString &value) {
        return Doc("RecentItems.AddRecentItem[ACK]", [=](TBTNode20 &t) {
            t.AddInt64("sid", sid);
            t.AddInt32("userid", 10001);
            t.AddInt16("itemtype", 1);
            t.AddWideString("itemvalue", value);
            t.AddDateTime("createtime", 45000.5);
        });
    };
    Events.OnAddRecentItemAckExecute(*add(100, "5"));
    Events.OnAddRecentItemAckExecute(*add(101, "6"));
    Events.OnAddRecentItemAckExecute(*add(102, "5"));  // known: to the top, sid kept
    Events.OnAddRecentItemAckExecute(*add(103, "99")); // no contact
    Events.OnAddRecentItemAckExecute(*add(104, "0"));
    ASSERT_EQ(Recent.RecentItems().GetCount(), 2);
    EXPECT_EQ(Recent.RecentItems().GetItem(0)->ItemValue, "5");
    EXPECT_EQ(Recent.RecentItems().GetItem(0)->SID, 100);
    Events.OnRemoveRecentItemAckExecute(
        *Doc("RecentItems.RemoveRecentItem[ACK]", [](TBTNode20 &t) { t.AddInt64("sid", 101); }));
    EXPECT_EQ(Recent.RecentItems().GetCount(), 1);
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{
                  Hit("Client:OnAddRecentItem", 1, 5), Hit("Client:OnAddRecentItem", 1, 6),
                  Hit("Client:OnAddRecentItem", 1, 5), Hit("Client:OnRemoveRecentItem", 1, 6)}));
}

TEST_F(ContactEventsTest, JoinAndBlackListPushes)
{
    const auto push = [](const QString &name, std::optional<qint16> agree) {
        return Doc(
            name,
            [=](TBTNode20 &t) {
                t.AddWideString("content", "hello");
                if (agree)
                    t.AddInt16("agree", *agree);
                t.AddInt32("sender", 21);
            },
            0, false);
    };
    Events.OnServer_ReceivedJoinRequestExecute(*push("Server:ReceivedJoinRequest", {}));
    Events.OnServer_ReceivedJoinResponseExecute(*push("Server:ReceivedJoinResponse", 2));
    EXPECT_TRUE(Host.SentNamed("Contacts.AddContact").empty());
    Events.OnServer_ReceivedJoinResponseExecute(*push("Server:ReceivedJoinResponse", 1));
    const auto adds = Host.SentNamed("Contacts.AddContact");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]->ReadInt32("contactid"), 21);
    EXPECT_EQ(adds[0]->ReadInt32("contactgroupid", -1), 0);
    const auto &unread = Host.MsgBox->UnReadList();
    ASSERT_EQ(unread.size(), 3u);
    EXPECT_EQ(unread[0]->Kind, mbkJoinResponse);
    EXPECT_TRUE(static_cast<const TMsgBoxItem_JoinResponse &>(*unread[0]).Agree);
    EXPECT_EQ(unread[2]->Kind, mbkJoinRequest);
    EXPECT_EQ(static_cast<const TMsgBoxJoinItem &>(*unread[2]).SenderId, 21);

    const auto blackList = [](qint64 id) {
        return Doc(
            "Server:MoveToBlackList", [=](TBTNode20 &t) { t.AddInt64("userid", id); }, 0, false);
    };
    Events.OnServer_MoveToBlackList(*blackList(30));
    Events.OnServer_MoveToBlackList(*blackList(30));
    Events.OnServer_MoveToBlackList(*Doc(
        "Server:MoveToBlackList", [](TBTNode20 &) {}, 0, false));
    EXPECT_EQ(Host.State.BlackListedByUserIds(), QStringList{"30"});
}

namespace
{

class ContactEventsEngineTest : public LoginFixture::TLoginFixture
{
};

} // namespace

// The engine's dispatcher hands the pushes to these handlers: a join request
// answered by the peer with a black-list push and a join request of its own.
TEST_F(ContactEventsEngineTest, DispatcherRowsReachTheHandlers)
{
    ASSERT_TRUE(LogIn());
    TBTDOC20 blackList;
    blackList.SetName("Server:MoveToBlackList");
    blackList.TopNode()->AddInt32("userid", 44);
    TBTDOC20 request;
    request.SetName("Server:ReceivedJoinRequest");
    request.TopNode()->AddWideString("content", "add me");
    request.TopNode()->AddInt32("sender", 44);
    Server.Script().Answer("Search.SendJoinRequest",
                           {TestPeer::MakeMessage(blackList), TestPeer::MakeMessage(request)});
    Client->SearchManager()->SendJoinRequest(44, "hello");
    ASSERT_TRUE(
        LoginFixture::WaitUntil([&] { return !Client->MsgBoxManager()->UnReadList().empty(); }));
    EXPECT_EQ(Client->SessionState().BlackListedByUserIds(), QStringList{"44"});
    EXPECT_EQ(Client->MsgBoxManager()->UnReadList().front()->Kind, mbkJoinRequest);
    EXPECT_EQ(Received("Search.SendJoinRequest")->ReadString("content"), "hello");
}
