// The delayed-download queue: one item per user in the order of first
// queuing, the merge rule, taking items out and clearing.
#include "VTCore_DelayDown.h"

#include <gtest/gtest.h>

namespace
{

QString Render(const TDelayDownItemList &list)
{
    QStringList items;
    for (const TDelayDownItem &i : list.Items())
        items.append(QStringLiteral("%1:%2:%3:%4")
                         .arg(i.UserId)
                         .arg(i.GetUserInfo ? 1 : 0)
                         .arg(i.FaceFile, i.PhotoFile));
    return items.join(u' ');
}

TEST(DelayDown, OneItemPerUserMergedInPlace)
{
    TDelayDownItemList list;
    list.DelayDown(1, false, QStringLiteral("f1"), QString());
    list.DelayDown(2, false, QString(), QStringLiteral("p2"));
    list.DelayDown(1, false, QString(), QStringLiteral("p1"));
    list.DelayDown(1, true, QString(), QString());
    list.DelayDown(1, false, QStringLiteral("f1b"), QString()); // never clears the flag
    EXPECT_EQ(Render(list), QStringLiteral("1:1:f1b:p1 2:0::p2"));

    const auto first = list.TakeFirst();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->UserId, 1);
    // Taken out, the user queues afresh at the end.
    list.DelayDown(1, false, QStringLiteral("f"), QString());
    EXPECT_EQ(Render(list), QStringLiteral("2:0::p2 1:0:f:"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.TakeFirst());
}

TEST(DelayDown, ManyUsersStayInOrder)
{
    TDelayDownItemList list;
    constexpr int Users = 20000;
    for (int round = 0; round < 2; ++round)
        for (int id = Users; id > 0; --id)
            list.DelayDown(id, round == 1, QStringLiteral("f"), QString());
    ASSERT_EQ(list.Count(), Users);
    for (int id = Users; id > 0; --id) {
        const auto item = list.TakeFirst();
        ASSERT_TRUE(item);
        ASSERT_EQ(item->UserId, id);
        ASSERT_TRUE(item->GetUserInfo);
    }
}

} // namespace
