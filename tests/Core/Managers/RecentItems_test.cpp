// The recent-item manager: the login list with its skip rules, the add
// requests that are spared for the first entry, removal topics and requests
// that leave the entry until the answer, the case-blind lookup, targets
// resolved on use, and the helpers the answer handlers use.
#include "RosterTestSupport.h"

#include "VTCore_CommonTime.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"

using namespace TestPeer;

namespace
{

TRosterRecentItem Item(qint64 sid, qint32 type, const QString &value)
{
    return {sid, type, value, 45000.5};
}

class RecentItemsTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        TRosterContactGroup group;
        for (const qint32 id : {11, 12, 13}) {
            TRosterContact c;
            c.User = RosterUser(id, 1);
            group.Contacts.append(c);
        }
        TRosterGroup g;
        g.Id = 21;
        TRosterGroup r;
        r.Id = 31;
        const auto doc = MakeAnswer([&](TBTNode20 &top) {
            AddContactGroupRows(top, {group});
            AddGroupRows(top, QStringLiteral("groups"), {g});
            AddGroupRows(top, QStringLiteral("rooms"), {r});
        });
        Contacts.InitWhenLoginSuccess(*doc);
        Groups.InitWhenLoginSuccess(*doc);
        Rooms.InitWhenLoginSuccess(*doc);
    }
    void Load(const QList<TRosterRecentItem> &items)
    {
        Recents.InitWhenLoginSuccess(
            *MakeAnswer([&](TBTNode20 &top) { AddRecentItemRows(top, items); }));
    }
    QStringList Entries()
    {
        QStringList entries;
        for (const TRecentItemPtr &item : Recents.RecentItems())
            entries.append(QStringLiteral("%1:%2").arg(item->ItemType).arg(item->ItemValue));
        return entries;
    }

    TFakeEngine Engine;
    TContactManager Contacts{Engine, Engine};
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    TRecentItemManager Recents{Engine, Contacts, Groups, Rooms};
};

TEST_F(RecentItemsTest, LoginListSkipsWhatNamesNothing)
{
    Load({
        Item(1, 1, QStringLiteral("12")),
        Item(2, 1, QStringLiteral("0")),   // no id
        Item(3, 1, QStringLiteral("abc")), // no number
        Item(4, 1, QStringLiteral("99")),  // not a contact
        Item(5, 2, QStringLiteral("21")),
        Item(6, 2, QStringLiteral("22")),  // not a group
        Item(7, 3, QStringLiteral("$1F")), // room 31, written as the server may
        Item(8, 9, QStringLiteral("5")),   // another kind: kept without a target
        Item(0x100000001LL, 1, QStringLiteral("11")),
    });
    EXPECT_EQ(Entries(), (QStringList{"1:12", "2:21", "3:$1F", "9:5", "1:11"}));
    const TRecentItemPtr last = Recents.RecentItems().GetItem(4);
    EXPECT_EQ(last->SID, 0x100000001LL);
    EXPECT_EQ(last->CreateTime, UTCToLocal(45000.5));
    // Case is ignored when an entry is looked up.
    EXPECT_EQ(Recents.FindItem(3, QStringLiteral("$1f"), true), Recents.RecentItems().GetItem(2));
    EXPECT_FALSE(Recents.FindItem(2, QStringLiteral("$1f"), true));
    EXPECT_EQ(Recents.FindItemBySID(5, true)->ItemValue, QStringLiteral("21"));
}

TEST_F(RecentItemsTest, AddRequestsAreSparedForTheFirstEntry)
{
    Load({Item(1, 1, QStringLiteral("12")), Item(2, 1, QStringLiteral("11")),
          Item(3, 2, QStringLiteral("21"))});
    Recents.AddContact(12); // already first
    EXPECT_TRUE(Engine.Sent.empty());
    Recents.AddContact(11);
    Recents.AddGroup(21);
    Recents.AddRoom(31);
    ASSERT_EQ(Engine.Sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const TBTDOC20 &doc = *Engine.Sent[i];
        EXPECT_EQ(doc.Name(), QStringLiteral("RecentItems.AddRecentItem"));
        EXPECT_EQ(doc.FindNodeByPath(QStringLiteral("itemtype"))->NodeType(), nt20_Int16);
        EXPECT_EQ(doc.ReadInt32(QStringLiteral("itemtype")), int(i) + 1);
    }
    EXPECT_EQ(Engine.Sent[0]->ReadString(QStringLiteral("itemvalue")), QStringLiteral("11"));
    // The list itself waits for the answers.
    EXPECT_EQ(Entries(), (QStringList{"1:12", "1:11", "2:21"}));

    Engine.IsLogined = false;
    Engine.Sent.clear();
    Recents.AddContact(11);
    EXPECT_TRUE(Engine.Sent.empty());
}

TEST_F(RecentItemsTest, RemovalsFireAndAskButTheEntriesStayUntilTheAnswer)
{
    Load({Item(0x100000001LL, 1, QStringLiteral("12")), Item(2, 2, QStringLiteral("21"))});
    TTopicRecorder topics({QStringLiteral("Client:OnRemoveRecentItem")});

    Recents.RemoveItem(1, QStringLiteral("13")); // not listed
    EXPECT_TRUE(topics.Fired.isEmpty());
    EXPECT_TRUE(Engine.Sent.empty());

    Recents.RemoveItem(1, QStringLiteral("12"));
    EXPECT_EQ(topics.Fired, QStringList{QStringLiteral("Client:OnRemoveRecentItem 1 12")});
    ASSERT_EQ(Engine.SentNames(), QStringList{QStringLiteral("RecentItems.RemoveRecentItem")});
    EXPECT_EQ(Engine.Last().FindNodeByPath(QStringLiteral("sid"))->NodeType(), nt20_Int64);
    EXPECT_EQ(Engine.Last().ReadInt64(QStringLiteral("sid")), 0x100000001LL);
    EXPECT_EQ(Entries().size(), 2);

    topics.Fired.clear();
    Engine.Sent.clear();
    Recents.RemoveAllItems();
    EXPECT_EQ(topics.Fired, (QStringList{QStringLiteral("Client:OnRemoveRecentItem 1 12"),
                                         QStringLiteral("Client:OnRemoveRecentItem 2 21")}));
    ASSERT_EQ(Engine.Sent.size(), 2u);
    EXPECT_EQ(Engine.Sent[1]->ReadInt64(QStringLiteral("sid")), 2);
    EXPECT_EQ(Entries().size(), 2);

    Engine.IsLogined = false;
    topics.Fired.clear();
    Recents.RemoveItem(1, QStringLiteral("12"));
    Recents.RemoveAllItems();
    EXPECT_TRUE(topics.Fired.isEmpty());
}

TEST_F(RecentItemsTest, TargetsAreResolvedOnUseAndNeverDangle)
{
    Load({Item(1, 1, QStringLiteral("12")), Item(2, 2, QStringLiteral("21")),
          Item(3, 3, QStringLiteral("31"))});
    const TRecentItemPtr contactItem = Recents.RecentItems().GetItem(0);
    ASSERT_TRUE(Recents.ItemContact(*contactItem));
    EXPECT_EQ(Recents.ItemContact(*contactItem)->UserId, 12);
    EXPECT_FALSE(Recents.ItemGroup(*contactItem));
    EXPECT_EQ(Recents.ItemGroup(*Recents.RecentItems().GetItem(1))->GroupId, 21);
    EXPECT_EQ(Recents.ItemRoom(*Recents.RecentItems().GetItem(2))->RoomId, 31);

    Contacts.TakeOutContact(12);
    Groups.TakeOutRecord(21);
    EXPECT_FALSE(Recents.ItemContact(*contactItem));
    EXPECT_FALSE(Recents.ItemGroup(*Recents.RecentItems().GetItem(1)));
}

TEST_F(RecentItemsTest, AnswerHelpersMoveOrAddAtTheTop)
{
    Load({Item(1, 1, QStringLiteral("12")), Item(2, 2, QStringLiteral("21"))});
    // Known entry: new time, to the top, its sid kept.
    EXPECT_TRUE(Recents.TouchItem(77, 2, QStringLiteral("21"), 46000.0));
    EXPECT_EQ(Entries(), (QStringList{"2:21", "1:12"}));
    EXPECT_EQ(Recents.RecentItems().GetItem(0)->SID, 2);
    EXPECT_EQ(Recents.RecentItems().GetItem(0)->CreateTime, 46000.0);
    // New entry of a known target: inserted at the top.
    EXPECT_TRUE(Recents.TouchItem(78, 1, QStringLiteral("13"), 46001.0));
    EXPECT_EQ(Entries(), (QStringList{"1:13", "2:21", "1:12"}));
    // Unknown target, or no number: nothing.
    EXPECT_FALSE(Recents.TouchItem(79, 1, QStringLiteral("99"), 0));
    EXPECT_FALSE(Recents.TouchItem(80, 1, QStringLiteral("x"), 0));
    EXPECT_EQ(Entries().size(), 3);

    EXPECT_EQ(Recents.TakeOutItemBySID(2)->ItemValue, QStringLiteral("21"));
    EXPECT_FALSE(Recents.TakeOutItemBySID(2));
    EXPECT_EQ(Entries(), (QStringList{"1:13", "1:12"}));
}

TEST(RecentItemNumbers, ValuesAreReadAsTheSystemReadsIntegers)
{
    const std::pair<const char *, qint64> cases[] = {
        {"1001", 1001},
        {"  42", 42},
        {"-7", -7},
        {"+8", 8},
        {"$1F", 31},
        {"0x1f", 31},
        {"", 0},
        {"abc", 0},
        {"12 ", 0},
        {"1e3", 0},
        {"$", 0},
        {"4294967297", 4294967297LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", 0},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(TRecentItemManager::ItemNumber(QString::fromLatin1(text)), number) << text;
}

} // namespace
