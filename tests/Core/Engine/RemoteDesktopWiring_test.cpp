// The engine's remote-desktop manager on the login road: a request arrives
// through the event bus from a user who is not a contact yet, and the
// refusal goes back to the server.
#include "LoginFixture.h"
#include "PeerRoster.h"
#include "VTCore_RemoteDesktop.h"

using namespace LoginFixture;

namespace
{

using RemoteDesktopWiringTest = TLoginFixture;

TEST_F(RemoteDesktopWiringTest, RequestArrivesThroughTheBusAndTheRefusalGoesBack)
{
    // The strangers group takes a sender who is not a contact.
    TestPeer::TLoginScript script;
    script.Answer.AddSection([](TBTNode20 &top) {
        TestPeer::AddContactGroupRows(top, {{0, QStringLiteral("Friends")},
                                            {1, QStringLiteral("Strangers")},
                                            {2, QStringLiteral("Black list")}});
    });
    ASSERT_TRUE(LogIn(script));
    TTopicLog topics({"RemoteDesktopRequest"}, {"RemoteDesktopRequest"});
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:RemoteDesktopRequest"));
    TBTNode20 &top = *push.TopNode();
    top.AddInt32(QStringLiteral("sender_userid"), 20002);
    top.AddWideString(QStringLiteral("sender_nickname"), QStringLiteral("Bob"));
    top.AddWideString(QStringLiteral("sender_actualname"), QStringLiteral("B. Ma"));
    ASSERT_TRUE(Server.SendDocument(push));

    TRemoteDesktopManager &manager = *Client->RemoteDesktopManager();
    ASSERT_TRUE(
        WaitUntil([&] { return topics.Has(QStringLiteral("RemoteDesktopRequest 20002")); }));
    EXPECT_TRUE(manager.FindSession(20002, true));

    manager.Accept(20002, false, nullptr, 0, 0, 0);
    EXPECT_FALSE(manager.FindSession(20002, true));
    ASSERT_TRUE(
        WaitUntil([&] { return Received(QStringLiteral("RemoteDesktop.Accept")) != nullptr; }));
    const auto answer = Received(QStringLiteral("RemoteDesktop.Accept"));
    EXPECT_EQ(answer->ReadInt32(QStringLiteral("userid")), 20002);
    EXPECT_FALSE(answer->ReadBool(QStringLiteral("accept")));
}

} // namespace
