// The conversation windows of one kind: a window made through the registry
// receives its conversation's messages while it exists, however it closes.
#include "ConversationWindows.h"

#include "VTCore_MsgBox.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace
{

struct TFakeChat : QWidget {
    int Taken = 0;
};

struct TChats {
    TConversationRouter Router;
    TConversationWindows<TFakeChat> Windows{"FakeChatFrm", Router, TConversationKind::Chat,
                                            [](TFakeChat &form, const auto &) {
                                                ++form.Taken;
                                                return true;
                                            }};
    bool Deliver(qint32 id)
    {
        return Router.Deliver(TConversationKind::Chat, id, std::make_shared<TMsgBoxItem_ChatMsg>());
    }
};

TEST(ConversationWindows, OneWindowPerConversationTakesItsMessages)
{
    TChats chats;
    int made = 0;
    const auto factory = [&] { return ++made, new TFakeChat; };
    TFakeChat *seven = chats.Windows.Open(7, factory);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(chats.Windows.Open(7, factory), seven);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(chats.Windows.Open(9, [] { return nullptr; }), nullptr);

    EXPECT_TRUE(chats.Deliver(7));
    EXPECT_FALSE(chats.Deliver(9));
    EXPECT_EQ(seven->Taken, 1);
}

TEST(ConversationWindows, AClosedWindowTakesNothingMoreHoweverItCloses)
{
    TChats chats;
    chats.Windows.Open(1, [] { return new TFakeChat; });
    TFakeChat *two = chats.Windows.Open(2, [] { return new TFakeChat; });
    chats.Windows.Open(3, [] { return new TFakeChat; });

    EXPECT_TRUE(chats.Windows.Close(1));
    delete two; // the user closed it
    EXPECT_FALSE(chats.Deliver(1));
    EXPECT_FALSE(chats.Deliver(2));
    EXPECT_EQ(chats.Windows.Find(2), nullptr);
    EXPECT_TRUE(chats.Deliver(3));

    chats.Windows.CloseAll();
    EXPECT_FALSE(chats.Deliver(3));
    EXPECT_EQ(chats.Router.OpenCount(), 0);
}

} // namespace
