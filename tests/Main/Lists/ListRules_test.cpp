// The rules every list shares: who is shown online in each of its three
// variants, and the one name order (locale and ordinal, keys kept per name).
#include "NameOrder.h"
#include "OnlineRule.h"
#include "VTCore_OtherUser.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

TEST(OnlineRule, ThreeVariants)
{
    using V = TOnlineVariant;
    const struct {
        quint8 Login, Mobile, Ext, Own;
        bool Lists, Members, MultiSend;
    } cases[] = {
        {1, 0, 0, 1, true, true, true},    // online on the desktop
        {3, 0, 0, 0, false, true, true},   // own user offline: the desktop greys in lists
        {0, 0, 0, 1, false, false, false}, // offline
        {5, 0, 0, 1, false, false, false}, // hidden
        {5, 1, 0, 0, true, true, false},   // hidden on the desktop, online on a phone
        {0, 0, 1, 0, true, true, false},   // a third client
        {0, 2, 2, 1, false, false, false}, // other values are not online
        {4, 1, 0, 1, true, true, true},
    };
    for (const auto &c : cases) {
        TOtherUser user;
        user.LoginStatus = c.Login;
        user.MobileLoginStatus = c.Mobile;
        user.ExtLoginStatus = c.Ext;
        const QString at =
            QStringLiteral("%1/%2/%3 own %4").arg(c.Login).arg(c.Mobile).arg(c.Ext).arg(c.Own);
        EXPECT_EQ(IsShownOnline(user, c.Own, V::Lists), c.Lists) << qPrintable(at);
        EXPECT_EQ(IsShownOnline(user, c.Own, V::MemberList), c.Members) << qPrintable(at);
        EXPECT_EQ(IsShownOnline(user, c.Own, V::MultiSend), c.MultiSend) << qPrintable(at);
    }
}

QStringList Sorted(const TNameOrder &order, const QStringList &names)
{
    std::vector<TNameKey> keys;
    for (const QString &name : names)
        keys.push_back(order.Key(name));
    TNameOrder::StableSort(keys, [](const TNameKey &key) -> const TNameKey & { return key; });
    QStringList sorted;
    for (const TNameKey &key : keys)
        sorted << key.Name();
    return sorted;
}

TEST(NameOrder, LocaleAndOrdinal)
{
    const QStringList names{
        "b", "B", "a", QStringLiteral("张三"), QStringLiteral("李四"), "A", QStringLiteral("阿")};
    const QStringList locale = Sorted(TNameOrder(TNameOrder::Locale), names);
    // Case-sensitive: the two cases of a letter are apart, never equal;
    // Chinese names in their pinyin order (阿 a, 李 li, 张 zhang).
    EXPECT_LT(locale.indexOf("a"), locale.indexOf("b"));
    EXPECT_NE(TNameOrder().Compare("a", "A"), 0);
    EXPECT_LT(locale.indexOf(QStringLiteral("阿")), locale.indexOf(QStringLiteral("李四")));
    EXPECT_LT(locale.indexOf(QStringLiteral("李四")), locale.indexOf(QStringLiteral("张三")));
    // Ordinal: the code units.
    EXPECT_EQ(Sorted(TNameOrder(TNameOrder::Ordinal), names),
              QStringList({"A", "B", "a", "b", QStringLiteral("张三"), QStringLiteral("李四"),
                           QStringLiteral("阿")}));
}

TEST(NameOrder, KeysAreMadeAgainOnlyForAChangedNameAndSortsAreStable)
{
    const TNameOrder order;
    TNameKey key = order.Key("alpha");
    const TNameKey same = key;
    order.Refresh(key, "alpha");
    EXPECT_EQ(key.Compare(same), 0);
    order.Refresh(key, "omega");
    EXPECT_EQ(key.Name(), "omega");
    EXPECT_GT(key.Compare(same), 0);

    // Equal names keep the order they came in.
    struct TItem {
        TNameKey Key;
        int Tag;
    };
    std::vector<TItem> items;
    for (int i = 0; i < 6; ++i)
        items.push_back({order.Key(i % 2 ? "x" : "y"), i});
    TNameOrder::StableSort(items, [](const TItem &item) -> const TNameKey & { return item.Key; });
    std::vector<int> tags;
    for (const TItem &item : items)
        tags.push_back(item.Tag);
    EXPECT_EQ(tags, std::vector<int>({1, 3, 5, 0, 2, 4}));
}

} // namespace
