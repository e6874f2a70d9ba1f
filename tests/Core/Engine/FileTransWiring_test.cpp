// The engine's file-transfer manager on the login road: its pushes arrive
// through the event bus, the user's safety level refuses an offer unseen,
// another offer opens a session, and logout ends every session.
#include "LoginFixture.h"
#include "VTCore_FileTrans.h"
#include "VTCore_MsgId.h"

using namespace LoginFixture;

namespace
{

using FileTransWiringTest = TLoginFixture;

TEST_F(FileTransWiringTest, OffersArriveThroughTheBusAndLogoutEndsTheSessions)
{
    ASSERT_TRUE(LogIn());
    Client->SystemConfig().FileTransOptions.SafeLevel = 1;
    TTopicLog topics({"NewFileTransSession", "ActiveFileTransMng"});
    const auto offer = [&](const char *name, const QString &sid) {
        TBTDOC20 push;
        push.SetName(QStringLiteral("Server:SendFile"));
        TBTNode20 &top = *push.TopNode();
        top.AddInt32(QStringLiteral("sender_userid"), 20002);
        top.AddWideString(QStringLiteral("sender_nickname"), QStringLiteral("Bob"));
        top.AddWideString(QStringLiteral("sender_actualname"), QStringLiteral("B. Ma"));
        top.AddAnsiString(QStringLiteral("sid"), sid);
        top.AddWideString(QStringLiteral("filename"), QLatin1String(name));
        top.AddBool32(QStringLiteral("isdir"), false);
        top.AddInt64(QStringLiteral("allfilesize"), 5);
        return Server.SendDocument(push);
    };

    const QString refused = NewMsgId();
    ASSERT_TRUE(offer("setup.exe", refused));
    ASSERT_TRUE(
        WaitUntil([&] { return Received(QStringLiteral("FileTrans.AcceptFile")) != nullptr; }));
    const auto answer = Received(QStringLiteral("FileTrans.AcceptFile"));
    EXPECT_EQ(answer->ReadString(QStringLiteral("sid")), refused);
    EXPECT_EQ(answer->ReadInt32(QStringLiteral("sender_userid")), 20002);
    EXPECT_TRUE(answer->ReadBool(QStringLiteral("refusebysafelevel")));

    TFileTransManager &manager = *Client->FileTransManager();
    const QString opened = NewMsgId();
    ASSERT_TRUE(offer("notes.txt", opened));
    ASSERT_TRUE(WaitUntil([&] { return manager.FindSessionBySID(opened, true) != nullptr; }));
    EXPECT_FALSE(manager.FindSessionBySID(refused, true));
    EXPECT_TRUE(WaitUntil([&] { return topics.Has(QStringLiteral("ActiveFileTransMng")); }));
    EXPECT_TRUE(topics.Has(QStringLiteral("NewFileTransSession")));

    Client->Logout();
    EXPECT_FALSE(manager.FindSessionBySID(opened, true));
}

} // namespace
