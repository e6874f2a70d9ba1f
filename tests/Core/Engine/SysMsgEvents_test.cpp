// The server's system messages, agencies and the answer that puts an outside
// mobile number first, over real to-do, agent, SMS-number managers and a real
// message box on a recording host: what each list holds afterwards, what is
// acknowledged or asked for, the topics in order, the two widths of a sid,
// and the number text carried whole. The documents come from the test peer's
// builders.
#include "../Managers/ChatTestHost.h"
#include "PeerSysMsgPushes.h"
#include "VTCore_AgentItems.h"
#include "VTCore_CommonTime.h"
#include "VTCore_MessageBound.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_SysMsgEvents.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_USERDBRows.h"

#include <gtest/gtest.h>

using namespace ChatTest;
using namespace std::chrono_literals;

namespace
{

constexpr qint32 Deputised = 52;
// Bit 31 set, and a bit above the low 32.
constexpr qint64 WideSid = 0x180000005LL;
constexpr qint64 ShortWideSid = qint64(qint32(0x80000005u));

std::unique_ptr<TBTDOC20> Doc(const TestPeer::TPeerMessage &message)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->LoadFromBytes(message.Document);
    return doc;
}

TestPeer::TPeerSysMsg Message(qint64 sid, qint16 type)
{
    TestPeer::TPeerSysMsg m;
    m.Sid = sid;
    m.MsgType = type;
    m.MsgId = QStringLiteral("m%1").arg(sid);
    m.Category = QStringLiteral("审批");
    m.Caption = QStringLiteral("OA");
    m.UserId = 10001;
    m.Title = QStringLiteral("title%1").arg(sid);
    m.Content = QStringLiteral("content");
    m.Link = QStringLiteral("http://[%http_host%]/flow?id=1");
    m.SenderUserId = 7;
    m.SendTime = 45000.25;
    return m;
}

class SysMsgEventsTest : public ::testing::Test
{
protected:
    // The agency check never runs during a test.
    SysMsgEventsTest() { Agents.SetCheckInterval(1h); }

    int ToDoCount() { return ToDo.Items().GetCount(); }
    // The sid of every acknowledgement sent, and whether its "received" is a
    // true Bool32 (written -1 on the wire).
    std::vector<std::pair<qint64, bool>> Acks() const
    {
        std::vector<std::pair<qint64, bool>> acks;
        for (const auto &doc : Host.SentNamed(QStringLiteral("SysMsg.SendReceivedFlag"))) {
            const TBTNode20 *received = doc->FindNodeByPath(QStringLiteral("received"));
            acks.emplace_back(doc->ReadInt32("sid"), received &&
                                                         received->NodeType() == nt20_Bool32 &&
                                                         doc->ReadInt32("received") != 0);
        }
        return acks;
    }
    TTopicRecorder::THit Hit(const char *topic, qint64 data, qint64 value = 0) const
    {
        return {QString::fromLatin1(topic), data, value};
    }

    TChatTestHost Host;
    // The message box exists before the events are bound.
    const bool ManagersMade = (Host.MakeManagers(), true);
    TToDoItemManager ToDo{Host};
    TAgentItemManager Agents{Host, &ToDo};
    TSMSExMobileManager Mobiles{Host};
    std::vector<TDB_SysMsg> Stored;
    // The history's steps, run by a test as its commit would.
    std::vector<std::function<void()>> AfterStored;
    TSysMsgEvents Events{{ToDo, Agents, Mobiles, *Host.MsgBox, Host,
                          [this](const TDB_SysMsg &row, std::function<void()> stored) {
                              Stored.push_back(row);
                              AfterStored.push_back(std::move(stored));
                          },
                          [](const QString &url) {
                              return QString(url).replace(QStringLiteral("[%http_host%]"),
                                                          QStringLiteral("oa.example:5880"));
                          },
                          [this](qint32 userId) {
                              Host.Request(u"Agent.GetAgencyItems", [&](TBTNode20 &top) {
                                  top.AddInt32(QStringLiteral("userid"), userId);
                              });
                          }}};
    TTopicRecorder Topics{{"Client:OnAddToDoItem", "Client:OnRemoveToDoItem",
                           "Client:OnRefreshToDoItem", "Client:OnReceivedSysMsg",
                           "Client:OnRemoveSysMsg"}};
};

} // namespace

TEST_F(SysMsgEventsTest, ATypeOneMessageIsAToDoItemAndAnyOtherARowBothAcknowledgedAndHandedOver)
{
    Events.OnServer_ReceivedSysMsgExecute(*Doc(TestPeer::MakeReceivedSysMsgPush(Message(5, 1))));
    Events.OnServer_ReceivedSysMsgExecute(*Doc(TestPeer::MakeReceivedSysMsgPush(Message(6, 0))));
    // The same to-do message again: one item, yet handed over and acknowledged.
    Events.OnServer_ReceivedSysMsgExecute(*Doc(TestPeer::MakeReceivedSysMsgPush(Message(5, 1))));

    ASSERT_EQ(ToDoCount(), 1);
    const TToDoItemPtr item = ToDo.Items().GetItem(0);
    EXPECT_EQ(item->SId, 5);
    EXPECT_EQ(item->MsgId, "m5");
    EXPECT_EQ(item->Category, QStringLiteral("审批"));
    EXPECT_EQ(item->Link, "http://oa.example:5880/flow?id=1");
    EXPECT_EQ(item->SendTime, UTCToLocal(45000.25));
    ASSERT_EQ(Stored.size(), 1u);
    EXPECT_EQ(Stored[0].SID, 6);
    EXPECT_EQ(Stored[0].MSGTYPE, 0);
    EXPECT_EQ(Stored[0].CATEGORYID, 0);
    EXPECT_EQ(Stored[0].LINK, "http://oa.example:5880/flow?id=1");
    EXPECT_EQ(Stored[0].SENDER, 7);

    const auto &handOver = Host.MsgBox->HandOverList();
    ASSERT_EQ(handOver.size(), 3u);
    EXPECT_TRUE(Host.MsgBox->UnReadList().empty());
    const auto *newest = dynamic_cast<const TMsgBoxItem_System *>(handOver.front().get());
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->Sid, 5);
    EXPECT_EQ(newest->MsgCaption, "OA");
    EXPECT_EQ(newest->Title, "title5");
    EXPECT_EQ(dynamic_cast<const TMsgBoxItem_System &>(*handOver[1]).Sid, 6);

    // A kept row is acknowledged once it is on disk, a to-do item at once.
    EXPECT_EQ(Acks(), (std::vector<std::pair<qint64, bool>>{{5, true}, {5, true}}));
    ASSERT_EQ(AfterStored.size(), 1u);
    AfterStored[0]();
    EXPECT_EQ(Acks(), (std::vector<std::pair<qint64, bool>>{{5, true}, {5, true}, {6, true}}));
    EXPECT_EQ(Topics.Hits, (std::vector<TTopicRecorder::THit>{Hit("Client:OnAddToDoItem", 5, 5),
                                                              Hit("Client:OnRefreshToDoItem", 0),
                                                              Hit("Client:OnReceivedSysMsg", 5),
                                                              Hit("Client:OnReceivedSysMsg", 6),
                                                              Hit("Client:OnReceivedSysMsg", 5)}));
}

// A text past the bound every message keeps is cut as it is read: in the
// to-do list, the history row and the message box alike.
TEST_F(SysMsgEventsTest, ATextPastTheBoundIsCutAsItIsRead)
{
    const QString cut = BoundMessage(QString(MaxMessageChars + 10, u's'));
    for (const qint16 type : {1, 0}) {
        TestPeer::TPeerSysMsg message = Message(7 + type, type);
        message.Content = QString(MaxMessageChars + 10, u's');
        Events.OnServer_ReceivedSysMsgExecute(*Doc(TestPeer::MakeReceivedSysMsgPush(message)));
    }
    ASSERT_EQ(ToDoCount(), 1);
    EXPECT_TRUE(ToDo.Items().GetItem(0)->Content == cut);
    ASSERT_EQ(Stored.size(), 1u);
    EXPECT_TRUE(Stored[0].CONTENT == cut);
    for (const auto &item : Host.MsgBox->HandOverList())
        EXPECT_TRUE(dynamic_cast<const TMsgBoxItem_System &>(*item).Content == cut);
}

TEST_F(SysMsgEventsTest, AMessageWithoutItsSendTimeIsNeitherKeptNorAcknowledged)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedSysMsg"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt64("sid", 5);
    top.AddInt16("msgtype", 1);
    for (const char *text : {"msgid", "caption", "category", "title", "content", "link"})
        top.AddWideString(QString::fromLatin1(text), QStringLiteral("x"));
    top.AddInt32("sender_userid", 7);
    top.AddInt32("userid", 10001);
    Events.OnServer_ReceivedSysMsgExecute(doc);
    EXPECT_EQ(ToDoCount(), 0);
    EXPECT_TRUE(Host.MsgBox->HandOverList().empty());
    EXPECT_TRUE(Acks().empty());
    EXPECT_TRUE(Topics.Hits.empty());
}

TEST_F(SysMsgEventsTest, ASidKeepsItsLowBitsInPushesAndAllSixtyFourInTheRemovalAnswer)
{
    Events.OnServer_ReceivedSysMsgExecute(
        *Doc(TestPeer::MakeReceivedSysMsgPush(Message(WideSid, 1))));
    ASSERT_EQ(ToDoCount(), 1);
    EXPECT_EQ(ToDo.Items().GetItem(0)->SId, ShortWideSid);
    EXPECT_EQ(Acks(), (std::vector<std::pair<qint64, bool>>{{ShortWideSid, true}}));

    // The answer's sid is read whole: the wide one is another message.
    Events.OnRemoveSysMsgAckExecute(*Doc(TestPeer::MakeRemoveSysMsgAnswer(WideSid)));
    EXPECT_EQ(ToDoCount(), 1);
    // A refused removal changes nothing and fires nothing.
    Topics.Hits.clear();
    Events.OnRemoveSysMsgAckExecute(*Doc(TestPeer::MakeRemoveSysMsgAnswer(ShortWideSid, 5)));
    EXPECT_EQ(ToDoCount(), 1);
    EXPECT_TRUE(Topics.Hits.empty());
    Events.OnRemoveSysMsgAckExecute(*Doc(TestPeer::MakeRemoveSysMsgAnswer(ShortWideSid)));
    EXPECT_EQ(ToDoCount(), 0);
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{
                  Hit("Client:OnRemoveToDoItem", ShortWideSid, ShortWideSid),
                  Hit("Client:OnRefreshToDoItem", 0), Hit("Client:OnRemoveSysMsg", ShortWideSid)}));

    // The push's sid counts by its low bits.
    Events.OnServer_ReceivedSysMsgExecute(
        *Doc(TestPeer::MakeReceivedSysMsgPush(Message(WideSid, 1))));
    Events.OnServer_RemoveSysMsgExecute(*Doc(TestPeer::MakeRemoveSysMsgPush(WideSid)));
    EXPECT_EQ(ToDoCount(), 0);
}

TEST_F(SysMsgEventsTest, AnAgencyAsksForTheRepresentedUsersItemsAndTakesThemWhenItEnds)
{
    const TDateTime begin = 44000.0;
    const TDateTime end = 46000.0;
    // A change to an agency not listed: nothing changes, nothing is asked.
    Events.OnServer_SetUserAgentExecute(
        *Doc(TestPeer::MakeSetUserAgentPush(WideSid, Deputised, begin, end, 0)));
    EXPECT_EQ(Agents.Items().GetCount(), 0);
    EXPECT_TRUE(Host.Sent.empty());

    Events.OnServer_SetUserAgentExecute(
        *Doc(TestPeer::MakeSetUserAgentPush(WideSid, Deputised, begin, end, 1)));
    ASSERT_EQ(Agents.Items().GetCount(), 1);
    EXPECT_EQ(Agents.Items().GetItem(0)->SId, ShortWideSid);
    EXPECT_EQ(Agents.Items().GetItem(0)->EndTime, UTCToLocal(end));
    ASSERT_EQ(Host.SentNames(), QStringList{"Agent.GetAgencyItems"});
    EXPECT_EQ(Host.Last().ReadInt32("userid"), Deputised);

    Events.OnServer_SetUserAgentExecute(
        *Doc(TestPeer::MakeSetUserAgentPush(WideSid, Deputised, begin, end + 1, 0)));
    EXPECT_EQ(Agents.Items().GetItem(0)->EndTime, UTCToLocal(end + 1));
    EXPECT_EQ(Host.Sent.size(), 1u);

    TestPeer::TPeerSysMsg first = Message(31, 0);
    first.UserId = Deputised;
    TestPeer::TPeerSysMsg second = Message(32, 0);
    second.UserId = Deputised;
    Events.OnGetAgencyItemsAckExecute(*Doc(TestPeer::MakeGetAgencyItemsAnswer({first, second})));
    ASSERT_EQ(ToDoCount(), 2);
    EXPECT_EQ(ToDo.Items().GetItem(1)->SId, 32);
    EXPECT_TRUE(ToDo.Items().GetItem(1)->MsgId.isEmpty());
    // Agency links are used as they arrive.
    EXPECT_EQ(ToDo.Items().GetItem(1)->Link, first.Link);

    Topics.Hits.clear();
    Events.OnServer_RemoveUserAgentExecute(*Doc(TestPeer::MakeRemoveUserAgentPush(Deputised)));
    EXPECT_EQ(Agents.Items().GetCount(), 0);
    EXPECT_EQ(ToDoCount(), 0);
    EXPECT_EQ(Topics.Hits.back(), Hit("Client:OnRemoveSysMsg", 32));
}

TEST_F(SysMsgEventsTest, AnAddedNumberGoesFirstAndItsTextArrivesWhole)
{
    QStringList announced;
    Topics.Listen(QStringLiteral("Client:OnAddExMobile"), 0,
                  [&](TBindingEvent *e) { announced << *static_cast<const QString *>(e->Data); });
    const TDateTime created = 45000.75;
    Events.OnAddExMobileAckExecute(
        *Doc(TestPeer::MakeAddExMobileAnswer(WideSid, QStringLiteral("13900000001"), created)));
    // A landline with a leading zero and twelve characters.
    Events.OnAddExMobileAckExecute(
        *Doc(TestPeer::MakeAddExMobileAnswer(2, QStringLiteral("010123456789"), created)));
    Events.OnAddExMobileAckExecute(
        *Doc(TestPeer::MakeAddExMobileAnswer(3, QStringLiteral("13900000001"), created + 1)));
    // A refusal changes nothing and fires nothing.
    Events.OnAddExMobileAckExecute(
        *Doc(TestPeer::MakeAddExMobileAnswer(4, QStringLiteral("13700000000"), created, 5)));

    ASSERT_EQ(Mobiles.Items().GetCount(), 2);
    const TSMSExMobilePtr front = Mobiles.Items().GetItem(0);
    EXPECT_EQ(front->Mobile, "13900000001");
    EXPECT_EQ(front->SId, WideSid); // the listed number keeps its sid
    EXPECT_EQ(front->CreateTime, UTCToLocal(created + 1));
    EXPECT_EQ(Mobiles.Items().GetItem(1)->Mobile, "010123456789");
    EXPECT_EQ(announced, (QStringList{"13900000001", "010123456789", "13900000001"}));
}
