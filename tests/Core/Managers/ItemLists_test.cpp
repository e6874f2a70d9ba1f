// The SMS-number, to-do and agent managers over a fake engine that records
// the requests and serves a settable server clock.
#include "VTCore_AgentItems.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_Session.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_TopicsChat.h"

#include "BTDOC20.h"
#include "DebugOutput.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_CommonTime.h"
#include "VTMainThread.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

using namespace std::chrono_literals;

namespace
{

struct TSent {
    QString Name;
    qint64 Sid = 0;
    QString Mobile;
};

// The agent thread sends too, so this session records under a lock.
class FakeServices : public ISession
{
public:
    bool Logined() const override { return LoggedIn; }
    qint32 CurrentUserId() const override { return 10001; }
    quint8 CurrentUserLoginStatus() const override { return 1; }
    QString UserRoot() const override { return {}; }
    void SendRequest(const TBTDOC20 &doc) override
    {
        if (OnSend)
            OnSend();
        {
            std::lock_guard lock(FLock);
            FSent.push_back({doc.Name(), doc.ReadInt64("sid"), doc.ReadString("mobile")});
        }
        WakeMainThreadWaiter();
    }
    TDateTime CurrentServerTime() const override { return Now; }

    std::vector<TSent> Sent() const
    {
        std::lock_guard lock(FLock);
        return FSent;
    }
    int CountSent(const QString &name, qint64 sid) const
    {
        int n = 0;
        for (const TSent &s : Sent())
            n += s.Name == name && s.Sid == sid;
        return n;
    }
    void ClearSent()
    {
        std::lock_guard lock(FLock);
        FSent.clear();
    }

    std::atomic<bool> LoggedIn{true};
    std::atomic<double> Now{45000.5};
    std::function<void()> OnSend; // runs on the sending thread

private:
    mutable std::mutex FLock;
    std::vector<TSent> FSent;
};

// Records the to-do topics in firing order as "topic:data".
class TopicLog
{
public:
    TopicLog()
    {
        for (const char *topic : {Topics::AddToDoItem, Topics::RemoveToDoItem,
                                  Topics::RefreshToDoItem, Topics::RemoveSysMsg}) {
            const QString name = QString::fromLatin1(topic);
            FEvents.push_back(std::make_unique<TBindingEvent>(name, [this, name](TBindingEvent *e) {
                Lines << name.mid(7) + u':' +
                             QString::number(
                                 static_cast<qint32>(reinterpret_cast<intptr_t>(e->Data)));
            }));
        }
    }
    QStringList Lines;

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

// A login answer with one directory of rows.
class Answer
{
public:
    explicit Answer(const char *list) : FList(Doc.TopNode()->AddDirectory(list)) {}
    TBTNode20 *Row() { return FList->AddDirectory(QStringLiteral("item")); }
    TBTDOC20 Doc;

private:
    TBTNode20 *FList;
};

class ItemListsTest : public ::testing::Test
{
protected:
    FakeServices Services;
};

// ---- SMS numbers ------------------------------------------------------------

TEST_F(ItemListsTest, ExtraNumbersLoadFromTheLoginAnswerUntilARowIsIncomplete)
{
    Answer answer("smsexmobiles");
    const TDateTime utc = 45000.25;
    for (const char *mobile : {"13900000001", "13900000002"}) {
        TBTNode20 *row = answer.Row();
        row->AddInt64("sid", 0x100000001LL);
        row->AddWideString("mobile", mobile);
        row->AddDateTime("createtime", utc);
    }
    answer.Row()->AddInt64("sid", 3); // no mobile: loading stops here
    answer.Row()->AddInt64("sid", 4);

    TSMSExMobileManager manager(Services);
    DebugOutput::Capture capture;
    manager.InitWhenLoginSuccess(answer.Doc);
    EXPECT_TRUE(capture.Contains("TSMSExMobileManager.InitWhenLoginSuccess"));
    ASSERT_EQ(manager.Items().GetCount(), 2);
    const TSMSExMobilePtr first = manager.Items().GetItem(0);
    EXPECT_EQ(first->SId, 0x100000001LL);
    EXPECT_EQ(first->CreateTime, UTCToLocal(utc));
    EXPECT_EQ(manager.FindItem("13900000002"), manager.Items().GetItem(1));

    // A new login replaces the list; no node empties it.
    manager.InitWhenLoginSuccess(TBTDOC20());
    EXPECT_EQ(manager.Items().GetCount(), 0);
}

TEST_F(ItemListsTest, AddEXMobileAsksOnlyForANumberNotAlreadyFirst)
{
    Answer answer("smsexmobiles");
    for (const char *mobile : {"first", "second"}) {
        TBTNode20 *row = answer.Row();
        row->AddInt64("sid", 1);
        row->AddWideString("mobile", mobile);
        row->AddDateTime("createtime", 1.0);
    }
    TSMSExMobileManager manager(Services);
    manager.InitWhenLoginSuccess(answer.Doc);

    manager.AddEXMobile("FIRST");
    EXPECT_TRUE(Services.Sent().empty());
    manager.AddEXMobile("second");
    ASSERT_EQ(Services.Sent().size(), 1u);
    EXPECT_EQ(Services.Sent()[0].Name, "SMS.AddExMobile");
    EXPECT_EQ(Services.Sent()[0].Mobile, "second");
    EXPECT_EQ(manager.Items().GetItem(0)->Mobile, "first"); // changes with the answer only

    Services.LoggedIn = false;
    manager.AddEXMobile("third");
    EXPECT_EQ(Services.Sent().size(), 1u);
}

// ---- To-do items ---------------------------------------------------------------

TEST_F(ItemListsTest, ToDoItemsAreListedOncePerSidAndTellTheirChanges)
{
    TToDoItemManager manager(Services);
    TopicLog log;
    // The topics carry its low 32 bits as data and all 64 as value.
    const qint64 sid = 0x700000009LL;
    std::vector<qint64> values;
    std::vector<std::unique_ptr<TBindingEvent>> whole;
    for (const char *topic : {Topics::AddToDoItem, Topics::RemoveToDoItem})
        whole.push_back(std::make_unique<TBindingEvent>(
            QString::fromLatin1(topic), [&](TBindingEvent *e) { values.push_back(e->Value); }));
    for (int i = 0; i < 2; ++i)
        manager.AddItem("m", "cat", sid, "t", "c", "l", 5, 6, 1.0);
    EXPECT_EQ(manager.Items().GetCount(), 1);
    EXPECT_EQ(log.Lines, QStringList({"OnAddToDoItem:9", "OnRefreshToDoItem:0"}));

    log.Lines.clear();
    manager.RemoveToDoItem(sid);
    manager.RemoveToDoItem(12345); // not listed: nothing asked
    ASSERT_EQ(Services.Sent().size(), 1u);
    EXPECT_EQ(Services.Sent()[0].Name, "SysMsg.RemoveSysMsg");
    EXPECT_EQ(Services.Sent()[0].Sid, sid);
    EXPECT_EQ(manager.Items().GetCount(), 1); // until the answer

    manager.RemoveItem(sid);
    manager.RemoveItem(sid);
    EXPECT_EQ(manager.Items().GetCount(), 0);
    EXPECT_EQ(log.Lines, QStringList({"OnRemoveToDoItem:9", "OnRefreshToDoItem:0"}));
    EXPECT_EQ(values, (std::vector<qint64>{sid, sid}));

    Services.LoggedIn = false;
    manager.AddItem("m", "cat", 1, "t", "c", "l", 5, 6, 1.0);
    EXPECT_EQ(manager.Items().GetCount(), 0);
}

TEST_F(ItemListsTest, ToDoItemsLoadFromTheLoginAnswerAndAreRemovedAllAtOnce)
{
    Answer answer("todolists");
    for (qint64 sid : {11, 12, 13}) {
        TBTNode20 *row = answer.Row();
        row->AddInt64("sid", sid);
        for (const char *text : {"msgid", "category", "title", "content", "link"})
            row->AddWideString(text, QString::fromLatin1(text) + QString::number(sid));
        row->AddInt32("sender_userid", 7);
        row->AddInt32("userid", sid == 12 ? 8 : 9);
        row->AddDateTime("sendtime", 45000.0);
    }
    TToDoItemManager manager(Services);
    TopicLog log;
    manager.InitWhenLoginSuccess(answer.Doc);
    EXPECT_TRUE(log.Lines.isEmpty());
    ASSERT_EQ(manager.Items().GetCount(), 3);
    const TToDoItemPtr item = manager.FindItemBySID(12);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Title, "title12");
    EXPECT_EQ(item->Link, "link12");
    EXPECT_EQ(item->UserId, 8);
    EXPECT_EQ(item->SendTime, UTCToLocal(45000.0));

    QStringList sids{"13"};
    manager.GetSIdsByUserId(9, sids);
    EXPECT_EQ(sids, QStringList({"13", "11"}));

    manager.RemoveAllToDoItems();
    const auto sent = Services.Sent();
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].Sid, 11 + i);
}

TEST_F(ItemListsTest, AgentToDoItemsGoWithTheirFullSid)
{
    TToDoItemManager manager(Services);
    const qint64 wide = 0x500000003LL;
    manager.AddItem("m", "c", wide, "t", "c", "l", 1, 42, 1.0);
    manager.AddItem("m", "c", 4, "t", "c", "l", 1, 42, 1.0);
    manager.AddItem("m", "c", 5, "t", "c", "l", 1, 43, 1.0);
    TopicLog log;
    manager.RemoveAgentToDoItem(42);
    EXPECT_EQ(manager.Items().GetCount(), 1);
    EXPECT_EQ(log.Lines,
              QStringList({"OnRemoveToDoItem:3", "OnRefreshToDoItem:0", "OnRemoveSysMsg:3",
                           "OnRemoveToDoItem:4", "OnRefreshToDoItem:0", "OnRemoveSysMsg:4"}));
}

// ---- Agencies ----------------------------------------------------------------

class AgentItemsTest : public ItemListsTest
{
protected:
    AgentItemsTest() { Agents.SetCheckInterval(10ms); }
    ~AgentItemsTest() override { Agents.UpdateDataWhenLogout(); }

    static void AddRow(Answer &answer, qint64 sid, qint32 userId, TDateTime begin, TDateTime end)
    {
        TBTNode20 *row = answer.Row();
        row->AddInt64("sid", sid);
        row->AddInt32("userid", userId);
        row->AddDateTime("begintime", LocalToUTC(begin));
        row->AddDateTime("endtime", LocalToUTC(end));
    }
    bool WaitForRequests(qint64 sid, int count)
    {
        return MainThreadWaitUntil(
            [&] { return Services.CountSent("Agent.RemoveUserAgentItem", sid) >= count; },
            TestWait::Patience);
    }
    void Ack(int errorcode, qint64 sid, bool wide = true)
    {
        TBTDOC20 doc;
        doc.SetName(TAgentItemManager::RemoveAgentItemAck);
        doc.TopNode()->AddInt32("errorcode", errorcode);
        if (wide)
            doc.TopNode()->AddInt64("sid", sid);
        else
            doc.TopNode()->AddInt32("sid", qint32(sid));
        BindingEventManager().Fire(0, doc.Name(), &doc, 0);
    }

    TToDoItemManager ToDos{Services};
    TAgentItemManager Agents{Services, &ToDos};
};

TEST_F(AgentItemsTest, AnAgencyOutsideItsPeriodIsAskedToEndEachPassUntilTheAnswer)
{
    const TDateTime now = Services.Now;
    const qint64 ended = 0x200000001LL;
    Answer answer("agentitems");
    AddRow(answer, ended, 42, now - 2, now - 1); // over
    AddRow(answer, 2, 43, now + 1, now + 2);     // not begun
    AddRow(answer, 3, 44, now - 1, now + 1);     // running
    ToDos.AddItem("m", "c", 0x300000007LL, "t", "c", "l", 1, 42, 1.0);
    ToDos.AddItem("m", "c", 8, "t", "c", "l", 1, 44, 1.0);

    Agents.InitWhenLoginSuccess(answer.Doc);
    ASSERT_TRUE(Agents.CheckThreadRunning());
    ASSERT_EQ(Agents.Items().GetCount(), 3);
    EXPECT_EQ(Agents.FindItem(2)->BeginTime, now + 1);
    ASSERT_TRUE(WaitForRequests(ended, 2));
    ASSERT_TRUE(WaitForRequests(2, 2));
    EXPECT_EQ(Services.CountSent("Agent.RemoveUserAgentItem", 3), 0);

    TopicLog log;
    Ack(1, ended); // refused: stays
    EXPECT_TRUE(Agents.FindItem(ended));
    Ack(0, ended);
    EXPECT_FALSE(Agents.FindItem(ended));
    EXPECT_EQ(log.Lines,
              QStringList({"OnRemoveToDoItem:7", "OnRefreshToDoItem:0", "OnRemoveSysMsg:7"}));
    EXPECT_EQ(ToDos.Items().GetCount(), 1);

    Ack(0, 2, false); // a 32-bit sid
    EXPECT_FALSE(Agents.FindItem(2));
    EXPECT_EQ(Agents.Items().GetCount(), 1);
}

TEST_F(AgentItemsTest, PushedAgenciesAreCheckedAndModifiedInPlace)
{
    Agents.InitWhenLoginSuccess(TBTDOC20()); // no agencies: no thread yet
    EXPECT_FALSE(Agents.CheckThreadRunning());

    const TDateTime now = Services.Now;
    Agents.AddAgentItem(42, 5, now - 1, now + 1);
    Agents.AddAgentItem(42, 5, now - 1, now + 1);
    EXPECT_TRUE(Agents.CheckThreadRunning());
    Agents.ModifyAgentItem(5, now - 2, now - 1);
    ASSERT_EQ(Agents.Items().GetCount(), 1);
    EXPECT_EQ(Agents.FindItemByUserId(42)->EndTime, now - 1);
    EXPECT_TRUE(WaitForRequests(5, 1));

    Agents.RemoveItemByUserId(42);
    EXPECT_EQ(Agents.Items().GetCount(), 0);
    Agents.UpdateDataWhenLogout();
    EXPECT_FALSE(Agents.CheckThreadRunning());
    EXPECT_EQ(Agents.Items().GetCount(), 0);
}

TEST_F(AgentItemsTest, AFailedServerClockEndsNothing)
{
    Services.Now = 0;
    Agents.AddAgentItem(42, 5, 45000, 45001);
    Agents.CheckExpiredItems();
    EXPECT_TRUE(Services.Sent().empty());
}

// Logout while a pass is sending and that send waits for a main-thread
// hand-off: stopping the thread runs the hand-off instead of deadlocking.
TEST_F(AgentItemsTest, LogoutStopsTheCheckWhileItsSendWaitsForTheMainThread)
{
    std::atomic<int> handed{0};
    TBindingEvent onSent(QStringLiteral("Test:OnSent"), [&](TBindingEvent *) { ++handed; });
    std::promise<void> entered;
    std::atomic<bool> once{false};
    Services.OnSend = [&] {
        if (!once.exchange(true))
            entered.set_value();
        BindingEventManager().Fire(0, QStringLiteral("Test:OnSent"), nullptr, 0);
    };
    const TDateTime now = Services.Now;
    Agents.AddAgentItem(42, 5, now + 1, now + 2);
    // A plain wait: the worker's hand-off stays pending meanwhile.
    ASSERT_EQ(entered.get_future().wait_for(TestWait::Patience), std::future_status::ready);
    Agents.UpdateDataWhenLogout();
    EXPECT_FALSE(Agents.CheckThreadRunning());
    EXPECT_GE(handed.load(), 1);
    Services.OnSend = nullptr;
}

} // namespace
