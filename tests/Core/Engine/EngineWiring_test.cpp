// The engine's own managers on the login road: the history database of the
// user root opens with the login and takes the chat's writes until logout;
// the agent, to-do and SMS-number managers are filled from the login answer;
// the chat host reaches the SMS-number manager.
#include "LoginFixture.h"
#include "VTCore_AgentItems.h"
#include "VTCore_Chat.h"
#include "VTCore_CommonTime.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_MsgId.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_USERDB.h"

#include <QFileInfo>

using namespace LoginFixture;

namespace
{

class EngineWiringTest : public TLoginFixture
{
protected:
    TUSERDBManager &Database() const { return *Client->USERDBManager(); }
    QString DatabaseFile() const
    {
        return Client->CurrentUser().GetUserRoot() +
               QLatin1String(TUSERDBManager::DatabaseFileName);
    }
};

// A login answer with two extra numbers, one running agency and two to-do
// items.
TestPeer::TLoginScript ScriptWithItemLists()
{
    TestPeer::TLoginScript script;
    const TDateTime nowUtc = LocalToUTC(DateTime::Now());
    script.Answer.AddSection([nowUtc](TBTNode20 &top) {
        TBTNode20 *mobiles = top.AddDirectory(QStringLiteral("smsexmobiles"));
        for (const char *mobile : {"13900000001", "13900000002"}) {
            TBTNode20 *row = mobiles->AddDirectory(QStringLiteral("item"));
            row->AddInt64(QStringLiteral("sid"), 1);
            row->AddWideString(QStringLiteral("mobile"), QLatin1String(mobile));
            row->AddDateTime(QStringLiteral("createtime"), nowUtc);
        }
        TBTNode20 *agency =
            top.AddDirectory(QStringLiteral("agentitems"))->AddDirectory(QStringLiteral("item"));
        agency->AddInt64(QStringLiteral("sid"), 0x100000005LL);
        agency->AddInt32(QStringLiteral("userid"), 42);
        agency->AddDateTime(QStringLiteral("begintime"), nowUtc - 1);
        agency->AddDateTime(QStringLiteral("endtime"), nowUtc + 10);
        TBTNode20 *toDos = top.AddDirectory(QStringLiteral("todolists"));
        for (const qint64 sid : {11, 12}) {
            TBTNode20 *row = toDos->AddDirectory(QStringLiteral("item"));
            row->AddInt64(QStringLiteral("sid"), sid);
            for (const char *text : {"msgid", "category", "title", "content", "link"})
                row->AddWideString(QLatin1String(text), QLatin1String(text));
            row->AddInt32(QStringLiteral("sender_userid"), 7);
            row->AddInt32(QStringLiteral("userid"), 42);
            row->AddDateTime(QStringLiteral("sendtime"), nowUtc);
        }
    });
    return script;
}

} // namespace

TEST_F(EngineWiringTest, HistoryDatabaseOfTheUserRootTakesTheChatsWritesFromLoginToLogout)
{
    EXPECT_FALSE(Database().Connected());
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Database().Connected());
    EXPECT_EQ(Database().DBFileName(), DatabaseFile());
    EXPECT_TRUE(DatabaseFile().startsWith(Root.path()));
    EXPECT_TRUE(QFileInfo::exists(DatabaseFile()));

    const qint32 self = Client->CurrentUser().UserId;
    const QString msgId = NewMsgId();
    Client->ChatManager()->SendMessage(20002, msgId, 0, 0, QStringLiteral("hello"), QString(),
                                       QString(), DateTime::Now());
    std::vector<TDB_Message> rows;
    int pages = 0;
    Database().GetMessages(self, 20002, 10, 0, rows, pages);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MSGID, msgId);
    EXPECT_EQ(rows[0].CONTENT, QStringLiteral("hello"));

    Client->Logout();
    EXPECT_FALSE(Client->Logined());
    EXPECT_FALSE(Database().Connected());
    EXPECT_TRUE(QFileInfo::exists(DatabaseFile()));
}

TEST_F(EngineWiringTest, ItemListsComeFromTheLoginAnswerAndTheChatReachesTheNumbers)
{
    ASSERT_TRUE(LogIn(ScriptWithItemLists()));
    EXPECT_EQ(Client->SMSExMobileManager()->Items().GetCount(), 2);
    EXPECT_EQ(Client->ToDoItemManager()->Items().GetCount(), 2);
    ASSERT_EQ(Client->AgentItemManager()->Items().GetCount(), 1);
    EXPECT_TRUE(Client->AgentItemManager()->FindItemByUserId(42));
    EXPECT_TRUE(Client->AgentItemManager()->CheckThreadRunning());

    // An SMS to a bare number that is not first moves it up on the server
    // and lands in the history.
    const QString msgId = NewMsgId();
    Client->ChatManager()->SendSMS(0, msgId, QStringLiteral("13900000002"), QStringLiteral("hi"),
                                   DateTime::Now());
    ASSERT_TRUE(WaitUntil([&] { return Received(QStringLiteral("SMS.AddExMobile")) != nullptr; }));
    EXPECT_EQ(Received(QStringLiteral("SMS.AddExMobile"))->ReadString(QStringLiteral("mobile")),
              QStringLiteral("13900000002"));
    std::vector<TDB_SMSMsg> rows;
    int pages = 0;
    Database().GetSMSMsgs(0, QStringLiteral("13900000002"), 10, 0, rows, pages);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MSGID, msgId);

    // The agency's checks stop with the session; the lists stay until the
    // next login.
    Client->Logout();
    EXPECT_FALSE(Client->AgentItemManager()->CheckThreadRunning());
    EXPECT_EQ(Client->ToDoItemManager()->Items().GetCount(), 2);
}
