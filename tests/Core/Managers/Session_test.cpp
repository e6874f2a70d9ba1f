// The one way a manager sends: ISession::Request builds and sends only while
// logged in, under the given name, with what fill writes.
#include "RecordingSession.h"

#include <gtest/gtest.h>

TEST(SessionTest, RequestSendsOnlyWhileLoggedIn)
{
    TRecordingSession session;
    int fills = 0;
    const auto fill = [&](TBTNode20 &top) {
        ++fills;
        top.AddInt32(QStringLiteral("userid"), 7);
    };

    session.IsLogined = false;
    EXPECT_FALSE(session.Request(u"Users.GetUserInfo", fill));
    EXPECT_EQ(fills, 0); // nothing is built while logged out
    EXPECT_TRUE(session.Sent.empty());

    session.IsLogined = true;
    EXPECT_TRUE(session.Request(u"Users.GetUserInfo", fill));
    EXPECT_TRUE(session.Request(u"MsgBox.GetUserSysMsgs")); // no nodes
    ASSERT_EQ(session.SentNames(), QStringList({"Users.GetUserInfo", "MsgBox.GetUserSysMsgs"}));
    EXPECT_EQ(session.Sent[0]->ReadInt32(QStringLiteral("userid")), 7);
    EXPECT_EQ(session.Sent[1]->TopNode()->ChildCount(), 0);
}
