// The conversation router: a message goes to the open window of its kind
// and id, or to nobody (the message box then keeps it).
#include "ConversationRouter.h"

#include "VTCore_MsgBox.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

TEST(ConversationRouter, DeliversToTheOpenWindowOfKindAndIdOnly)
{
    TConversationRouter router;
    const auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    int first = 0, second = 0;
    const int a = 0, b = 0;
    router.Open(TConversationKind::Chat, 7, &a, [&](const auto &) { return ++first, true; });

    EXPECT_TRUE(router.Deliver(TConversationKind::Chat, 7, item));
    // The same id of another kind, another id, no item: nobody takes it.
    EXPECT_FALSE(router.Deliver(TConversationKind::Group, 7, item));
    EXPECT_FALSE(router.Deliver(TConversationKind::Chat, 8, item));
    EXPECT_FALSE(router.Deliver(TConversationKind::Chat, 7, nullptr));
    EXPECT_EQ(first, 1);

    // A second window replaces the first; the first's close leaves it open.
    router.Open(TConversationKind::Chat, 7, &b, [&](const auto &) { return ++second, true; });
    router.Close(TConversationKind::Chat, 7, &a);
    EXPECT_TRUE(router.IsOpen(TConversationKind::Chat, 7));
    EXPECT_TRUE(router.Deliver(TConversationKind::Chat, 7, item));
    EXPECT_EQ(second, 1);
    router.Close(TConversationKind::Chat, 7, &b);
    EXPECT_FALSE(router.Deliver(TConversationKind::Chat, 7, item));
    EXPECT_EQ(router.OpenCount(), 0);
}

TEST(ConversationRouter, AWindowThatFailsOrRefusesLeavesTheItemToTheMessageBox)
{
    TConversationRouter router;
    const auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    const int owner = 0;
    router.Open(TConversationKind::Room, 3, &owner,
                [](const auto &) -> bool { throw std::runtime_error("window gone wrong"); });
    EXPECT_FALSE(router.Deliver(TConversationKind::Room, 3, item));
    router.Open(TConversationKind::Room, 3, &owner, [](const auto &) { return false; });
    EXPECT_FALSE(router.Deliver(TConversationKind::Room, 3, item));
}

TEST(ConversationRouter, AWindowMayCloseWhileItTakesTheItem)
{
    TConversationRouter router;
    const int owner = 0;
    router.Open(TConversationKind::SMS, 1, &owner, [&](const auto &) {
        router.Close(TConversationKind::SMS, 1, &owner);
        return true;
    });
    EXPECT_TRUE(router.Deliver(TConversationKind::SMS, 1, std::make_shared<TMsgBoxItem_ChatMsg>()));
    EXPECT_FALSE(router.IsOpen(TConversationKind::SMS, 1));
}

} // namespace
