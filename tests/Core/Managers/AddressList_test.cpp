// The address-list manager: the tree from the login answer (levels, orphans,
// card placement, bad rows), the seven requests with their cutting, the
// server's confirmations applied through the bus with their topics, lookups.
#include "RosterTestSupport.h"

#include "VTCore_AddressList.h"

namespace
{

// The card's text nodes after "actualname" and "sex", in document order.
const QStringList CardTextNodes{"mobile",      "email",         "email2",      "qq",
                                "companyname", "departname",    "jobtitle",    "telephone",
                                "fax",         "zipcode",       "address",     "homepage",
                                "homeaddress", "hometelephone", "homezipcode", "personalhomepage",
                                "description"};

struct TRowValues {
    qint32 ItemId;
    qint32 CategoryId;
    qint16 Sex = 1;
    QString Name = {};
    QString Mobile = {};
    QString Omit = {}; // a node left out of the row
};

// The card nodes of one row or answer; texts other than name and mobile are
// "<node><item id>".
void AddCard(TBTNode20 &row, const TRowValues &values)
{
    auto text = [&](const QString &node, const QString &value) {
        if (node != values.Omit)
            row.AddWideString(node, value);
    };
    text("actualname",
         values.Name.isNull() ? QStringLiteral("Name%1").arg(values.ItemId) : values.Name);
    if (values.Omit != "sex")
        row.AddInt16("sex", values.Sex);
    for (const QString &node : CardTextNodes)
        text(node, node == "mobile" ? values.Mobile : node + QString::number(values.ItemId));
}

void AddCategoryRow(TBTNode20 &dir, qint32 id, const QString &name, qint32 parent,
                    bool omitName = false)
{
    TBTNode20 *row = dir.AddDirectory("row");
    row->AddInt32("categoryid", id);
    if (!omitName)
        row->AddWideString("categoryname", name);
    row->AddInt32("parentcategoryid", parent);
}

void AddItemRow(TBTNode20 &dir, const TRowValues &values)
{
    TBTNode20 *row = dir.AddDirectory("row");
    row->AddInt32("itemid", values.ItemId);
    row->AddInt32("categoryid", values.CategoryId);
    AddCard(*row, values);
}

// "C<id>[...]" for a category with its sub-nodes, "I<id>" for a card.
QString Shape(const TAddrLstNodeList &list)
{
    QStringList parts;
    for (const TAddrLstNodePtr &node : list) {
        if (node->NodeType == TAddrLstNode::CategoryType) {
            const auto &category = static_cast<const TAddrLstNode_Category &>(*node);
            parts << QStringLiteral("C%1:%2[%3]")
                         .arg(node->NodeId)
                         .arg(category.ItemCount)
                         .arg(Shape(category.SubNodes));
        } else {
            parts << QStringLiteral("I%1").arg(node->NodeId);
        }
    }
    return parts.join(' ');
}

qint64 Ptr(const void *p)
{
    return qint64(reinterpret_cast<intptr_t>(p));
}

QStringList NodeNames(const TBTDOC20 &doc)
{
    QStringList names;
    for (const TBTNode20 *node : doc.Nodes())
        names << node->NodeName();
    return names;
}

const QStringList AllTopics{"Client:OnAddAddrLstCategory",        "Client:OnAddAddrLstItem",
                            "Client:OnModifyAddrLstCategory",     "Client:OnModifyAddrLstItem",
                            "Client:OnChangeAddrLstItemCategory", "Client:OnRemoveAddrLstCategory",
                            "Client:OnRemoveAddrLstItem",         "Client:OnRefreshAddrLstStatus"};

class AddressListTest : public ::testing::Test
{
protected:
    // Categories 1 > (2, card 10), card 14; 3 > card 13; top cards 11, 12.
    void LoadStandard()
    {
        const auto doc = MakeAnswer([](TBTNode20 &top) {
            TBTNode20 *categories = top.AddDirectory("addresslist_categorys");
            AddCategoryRow(*categories, 1, "Friends", 0);
            AddCategoryRow(*categories, 2, "School", 1);
            AddCategoryRow(*categories, 0, "Ignored", 0);
            AddCategoryRow(*categories, 5, "Lost child", 4);
            AddCategoryRow(*categories, 3, "Work", 0);
            AddCategoryRow(*categories, 4, "Lost", 99);
            TBTNode20 *items = top.AddDirectory("addresslist_items");
            AddItemRow(*items, {10, 2, 2, "Alice", "13800000010"});
            AddItemRow(*items, {11, 0, 1, "Bob"});
            AddItemRow(*items, {12, 4, 3});
            AddItemRow(*items, {13, 3, 7});
            AddItemRow(*items, {14, 1});
        });
        Manager.InitWhenLoginSuccess(*doc);
    }

    // A confirmation with "errorcode" first, handed to its row of the
    // manager's route table as the dispatcher does.
    template <class Write> void Answer(const QString &name, Write &&write, qint32 errorCode = 0)
    {
        TBTDOC20 doc;
        doc.SetName(name);
        doc.TopNode()->AddInt32("errorcode", errorCode);
        write(*doc.TopNode());
        const auto *route = FindServerRoute(TAddressListManager::Routes(), name);
        ASSERT_TRUE(route) << name.toStdString();
        (Manager.*route->Handler)(doc);
    }

    TFakeEngine Engine;
    TAddressListManager Manager{Engine};
};

TEST_F(AddressListTest, LoginBuildsTheTreeLevelByLevelAndPlacesCards)
{
    LoadStandard();
    // Row 0 skipped; 4 and its child 5 have no built parent: dropped, and
    // card 12 of category 4 lands at the top level after the categories.
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "C1:2[C2:1[I10] I14] C3:1[I13] I11 I12");
    const TAddrLstItemPtr alice = Manager.FindItem(10);
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->ActualName, "Alice");
    EXPECT_EQ(alice->Sex, 2);
    EXPECT_EQ(alice->CategoryId, 2);
    EXPECT_EQ(alice->Description, "description10");
    EXPECT_EQ(alice->PersonalHomePage, "personalhomepage10");
    EXPECT_EQ(Manager.FindItem(12)->Sex, 3);
    EXPECT_EQ(Manager.FindItem(13)->Sex, 0); // unknown sexes become 0
    EXPECT_EQ(Manager.FindCategory(2)->CategoryName, "School");
    EXPECT_EQ(Manager.FindCategory(2)->ParentCategoryId, 1);
    EXPECT_FALSE(Manager.FindCategory(4));

    TAddrLstNodeList all;
    Manager.FindCategory(1)->GetAllItems(all);
    EXPECT_EQ(Shape(all), "I10 I14");

    // Logout keeps the tree; the next login without categories clears it
    // and reads no cards either.
    Manager.UpdateDataWhenLogout();
    EXPECT_EQ(Manager.AddrLstNodes().GetCount(), 4);
    const auto noCategories = MakeAnswer([](TBTNode20 &top) {
        AddItemRow(*top.AddDirectory("addresslist_items"), {20, 0});
    });
    Manager.InitWhenLoginSuccess(*noCategories);
    EXPECT_EQ(Manager.AddrLstNodes().GetCount(), 0);
}

TEST_F(AddressListTest, BadRowsNeverLeaveAHalfReadRecord)
{
    // A card row lacking a node ends the reading there: the cards before it
    // stay, counted; the bad one is not added.
    const auto badCard = MakeAnswer([](TBTNode20 &top) {
        AddCategoryRow(*top.AddDirectory("addresslist_categorys"), 1, "A", 0);
        TBTNode20 *items = top.AddDirectory("addresslist_items");
        AddItemRow(*items, {10, 1});
        AddItemRow(*items, {11, 1, 1, {}, {}, "fax"});
        AddItemRow(*items, {12, 1});
    });
    Manager.InitWhenLoginSuccess(*badCard);
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "C1:1[I10]");

    // A category row lacking its name: nothing is built from the rows.
    const auto badCategory = MakeAnswer([](TBTNode20 &top) {
        TBTNode20 *categories = top.AddDirectory("addresslist_categorys");
        AddCategoryRow(*categories, 1, "A", 0);
        AddCategoryRow(*categories, 2, "B", 0, true);
        AddItemRow(*top.AddDirectory("addresslist_items"), {10, 1});
    });
    Manager.InitWhenLoginSuccess(*badCategory);
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "");

    // An answer lacking a node changes nothing and fires nothing.
    LoadStandard();
    TTopicRecorder topics(AllTopics);
    Answer("AddressList.ModifyAddrLstItem[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 10);
        AddCard(top, {10, 0, 1, "Changed", {}, "email2"});
    });
    Answer("AddressList.AddAddrLstItem[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 30);
        top.AddInt32("categoryid", 0);
        AddCard(top, {30, 0, 1, {}, {}, "sex"});
    });
    EXPECT_EQ(Manager.FindItem(10)->ActualName, "Alice");
    EXPECT_FALSE(Manager.FindItem(30));
    EXPECT_TRUE(topics.Fired.isEmpty());
}

TEST_F(AddressListTest, RequestsCarryTheirNodesInOrderTrimmedAndCut)
{
    TAddrLstCard card;
    card.ActualName = "  " + QString(30, 'n') + " ";
    card.Sex = 2;
    card.Mobile = " 13800000000 ";
    card.Description = QString(300, 'd');
    card.HomePage = QString(100, 'h');
    card.ZipCode = "123456789012";
    Manager.AddAddrLstCategory("  " + QString(60, 'c'), 7);
    Manager.ModifyAddrLstCategory(8, " Work ");
    Manager.RemoveAddrLstCategory(9);
    Manager.AddAddrLstItem(3, card);
    Manager.ModifyAddrLstItem(44, card);
    Manager.ChangeAddrLstItemCategory(44, 3, 0);
    Manager.RemoveAddrLstItem(45);
    ASSERT_EQ(Engine.SentNames(),
              QStringList({"AddressList.AddAddrLstCategory", "AddressList.ModifyAddrLstCategory",
                           "AddressList.RemoveAddrLstCategory", "AddressList.AddAddrLstItem",
                           "AddressList.ModifyAddrLstItem", "AddressList.ChangeAddrLstItemCategory",
                           "AddressList.RemoveAddrLstItem"}));
    const auto &sent = Engine.Sent;
    EXPECT_EQ(NodeNames(*sent[0]), QStringList({"categoryname", "parentcategoryid"}));
    EXPECT_EQ(sent[0]->TopNode()->ReadString("categoryname"), QString(50, 'c'));
    EXPECT_EQ(sent[0]->TopNode()->ReadInt32("parentcategoryid"), 7);
    EXPECT_EQ(NodeNames(*sent[1]), QStringList({"categoryid", "categoryname"}));
    EXPECT_EQ(sent[1]->TopNode()->ReadString("categoryname"), "Work");
    EXPECT_EQ(NodeNames(*sent[2]), QStringList({"categoryid"}));
    EXPECT_EQ(sent[2]->TopNode()->ReadInt32("categoryid"), 9);

    const QStringList cardNodes = QStringList({"actualname", "sex"}) + CardTextNodes;
    EXPECT_EQ(NodeNames(*sent[3]), QStringList({"categoryid"}) + cardNodes);
    EXPECT_EQ(NodeNames(*sent[4]), QStringList({"itemid"}) + cardNodes);
    EXPECT_EQ(sent[4]->TopNode()->ReadInt32("itemid"), 44);
    for (int i : {3, 4}) {
        const TBTNode20 &top = *sent[size_t(i)]->TopNode();
        EXPECT_EQ(top.ReadString("actualname"), QString(20, 'n'));
        EXPECT_EQ(top.FindNodeByPath("sex")->NodeType(), nt20_Int16);
        EXPECT_EQ(top.ReadInt32("sex"), 2);
        EXPECT_EQ(top.ReadString("mobile"), "13800000000");
        EXPECT_EQ(top.ReadString("description"), QString(255, 'd'));
        EXPECT_EQ(top.ReadString("homepage"), QString(80, 'h'));
        EXPECT_EQ(top.ReadString("zipcode"), "1234567890");
    }
    EXPECT_EQ(NodeNames(*sent[5]), QStringList({"itemid", "old_categoryid", "new_categoryid"}));
    EXPECT_EQ(sent[5]->TopNode()->ReadInt32("old_categoryid"), 3);
    EXPECT_EQ(NodeNames(*sent[6]), QStringList({"itemid"}));

    Engine.IsLogined = false;
    Manager.AddAddrLstCategory("x", 0);
    Manager.ModifyAddrLstCategory(1, "x");
    Manager.RemoveAddrLstCategory(1);
    Manager.AddAddrLstItem(1, card);
    Manager.ModifyAddrLstItem(1, card);
    Manager.ChangeAddrLstItemCategory(1, 1, 2);
    Manager.RemoveAddrLstItem(1);
    EXPECT_EQ(Engine.Sent.size(), 7u);
}

TEST_F(AddressListTest, AddAndModifyAnswersChangeTheTreeThenFire)
{
    LoadStandard();
    TTopicRecorder topics(AllTopics);
    QString shapeSeen;
    topics.OnFire = [&] { shapeSeen = Shape(Manager.AddrLstNodes()); };

    Answer("AddressList.AddAddrLstCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 6);
        top.AddWideString("categoryname", "Club");
        top.AddInt32("parentcategoryid", 3);
        top.AddInt32("ordervalue", 1);
    });
    EXPECT_EQ(shapeSeen, "C1:2[C2:1[I10] I14] C3:1[I13 C6:0[]] I11 I12");
    const TAddrLstCategoryPtr club = Manager.FindCategory(6);
    ASSERT_TRUE(club);
    // A parent that is not there puts the category at the end of the top level.
    Answer("AddressList.AddAddrLstCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 7);
        top.AddWideString("categoryname", "Loose");
        top.AddInt32("parentcategoryid", 99);
    });
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "C1:2[C2:1[I10] I14] C3:1[I13 C6:0[]] I11 I12 C7:0[]");

    Answer("AddressList.AddAddrLstItem[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 30);
        top.AddInt32("categoryid", 6);
        AddCard(top, {30, 6, 0x0102, "Carol"});
    });
    const TAddrLstItemPtr carol = Manager.FindItem(30);
    ASSERT_TRUE(carol);
    EXPECT_EQ(carol->Sex, 2); // the low byte
    EXPECT_EQ(carol->CategoryId, 6);
    EXPECT_EQ(club->ItemCount, 1);
    EXPECT_EQ(Manager.FindCategory(3)->ItemCount, 2);

    Answer("AddressList.ModifyAddrLstCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 6);
        top.AddWideString("categoryname", "Chess club");
    });
    EXPECT_EQ(club->CategoryName, "Chess club");
    Answer("AddressList.ModifyAddrLstItem[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 30);
        AddCard(top, {31, 0, 1, "Caroline", "139"});
    });
    EXPECT_EQ(carol->ActualName, "Caroline");
    EXPECT_EQ(carol->Mobile, "139");
    EXPECT_EQ(carol->Fax, "fax31");
    EXPECT_EQ(carol->CategoryId, 6); // the card's place is not part of the change
    EXPECT_EQ(carol->NodeId, 30);

    // Unknown ids and refusals change nothing and fire nothing.
    Answer("AddressList.ModifyAddrLstCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 77);
        top.AddWideString("categoryname", "x");
    });
    Answer("AddressList.ModifyAddrLstItem[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 77);
        AddCard(top, {77, 0});
    });
    Answer(
        "AddressList.AddAddrLstItem[ACK]",
        [](TBTNode20 &top) {
            top.AddInt32("itemid", 40);
            top.AddInt32("categoryid", 0);
            AddCard(top, {40, 0});
        },
        5);
    EXPECT_FALSE(Manager.FindItem(40));

    EXPECT_EQ(
        topics.Fired,
        QStringList({QStringLiteral("Client:OnAddAddrLstCategory %1 0").arg(Ptr(club.get())),
                     QStringLiteral("Client:OnAddAddrLstCategory %1 0")
                         .arg(Ptr(Manager.FindCategory(7).get())),
                     QStringLiteral("Client:OnAddAddrLstItem %1 0").arg(Ptr(carol.get())),
                     "Client:OnRefreshAddrLstStatus 0 0", "Client:OnModifyAddrLstCategory 6 0",
                     "Client:OnModifyAddrLstItem 30 0"}));
}

TEST_F(AddressListTest, MoveAndRemoveAnswers)
{
    LoadStandard();
    TTopicRecorder topics(AllTopics);
    QStringList seen; // the tree, and the cards handed over, at each topic
    topics.OnFire = [&] { seen << Shape(Manager.AddrLstNodes()); };
    QString handedOver;
    qint64 handedOverList = 0;
    TBindingEvent removeWatcher("Client:OnRemoveAddrLstCategory", [&](TBindingEvent *sender) {
        handedOverList = sender->Value;
        handedOver = Shape(*reinterpret_cast<const TAddrLstNodeList *>(sender->Value));
    });
    const TAddrLstItemPtr alice = Manager.FindItem(10);

    // To category 0: the top level. The old id need not match the card's place.
    Answer("AddressList.ChangeAddrLstItemCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 10);
        top.AddInt32("old_categoryid", 3);
        top.AddInt32("new_categoryid", 0);
    });
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "C1:1[C2:0[] I14] C3:1[I13] I11 I12 I10");
    EXPECT_EQ(alice->CategoryId, 0);
    Answer("AddressList.ChangeAddrLstItemCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("itemid", 10);
        top.AddInt32("old_categoryid", 0);
        top.AddInt32("new_categoryid", 2);
    });

    // Removing category 1 hands its cards (sub-categories included) to the
    // windows first, then moves them to the top level.
    Answer("AddressList.RemoveAddrLstCategory[ACK]",
           [](TBTNode20 &top) { top.AddInt32("categoryid", 1); });
    EXPECT_EQ(handedOver, "I10 I14");
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "C3:1[I13] I11 I12 I10 I14");
    EXPECT_EQ(alice->CategoryId, 0);
    EXPECT_FALSE(Manager.FindCategory(2));

    Answer("AddressList.RemoveAddrLstItem[ACK]",
           [](TBTNode20 &top) { top.AddInt32("itemid", 11); });
    EXPECT_FALSE(Manager.FindItem(11));

    const QString before = "C1:1[C2:0[] I14] C3:1[I13] I11 I12 I10";
    EXPECT_EQ(topics.Fired,
              QStringList(
                  {QStringLiteral("Client:OnChangeAddrLstItemCategory %1 3").arg(Ptr(alice.get())),
                   "Client:OnRefreshAddrLstStatus 0 0",
                   QStringLiteral("Client:OnChangeAddrLstItemCategory %1 0").arg(Ptr(alice.get())),
                   "Client:OnRefreshAddrLstStatus 0 0",
                   QStringLiteral("Client:OnRemoveAddrLstCategory 1 %1").arg(handedOverList),
                   "Client:OnRefreshAddrLstStatus 0 0", "Client:OnRemoveAddrLstItem 11 0",
                   "Client:OnRefreshAddrLstStatus 0 0"}));
    // Topics about a removal come before it; the others after the change.
    ASSERT_EQ(seen.size(), 8);
    EXPECT_EQ(seen[1], before);
    EXPECT_EQ(seen[4], "C1:2[C2:1[I10] I14] C3:1[I13] I11 I12");
    EXPECT_EQ(seen[6], "C3:1[I13] I11 I12 I10 I14");
    EXPECT_EQ(seen[7], "C3:1[I13] I12 I10 I14");

    // A category 0, when there is one, receives the cards of a removed one;
    // category 0 itself is never removed.
    Answer("AddressList.AddAddrLstCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 0);
        top.AddWideString("categoryname", "Unsorted");
        top.AddInt32("parentcategoryid", 0);
    });
    Answer("AddressList.RemoveAddrLstCategory[ACK]",
           [](TBTNode20 &top) { top.AddInt32("categoryid", 3); });
    Answer("AddressList.RemoveAddrLstCategory[ACK]",
           [](TBTNode20 &top) { top.AddInt32("categoryid", 0); });
    EXPECT_EQ(Shape(Manager.AddrLstNodes()), "I12 I10 I14 C0:1[I13]");
}

TEST_F(AddressListTest, NestingDeeperThanAHundredLevelsIsCut)
{
    // A chain 1 > 2 > ... > 120: the first hundred levels are built, the
    // rest dropped like orphans, their cards going to the top level.
    const auto doc = MakeAnswer([](TBTNode20 &top) {
        TBTNode20 *categories = top.AddDirectory("addresslist_categorys");
        for (qint32 id = 1; id <= 120; ++id)
            AddCategoryRow(*categories, id, "c", id - 1);
        TBTNode20 *items = top.AddDirectory("addresslist_items");
        AddItemRow(*items, {1000, 100});
        AddItemRow(*items, {1001, 101});
    });
    Manager.InitWhenLoginSuccess(*doc);
    EXPECT_TRUE(Manager.FindCategory(100));
    EXPECT_FALSE(Manager.FindCategory(101));
    EXPECT_EQ(Manager.FindCategory(1)->ItemCount, 1);
    ASSERT_EQ(Manager.AddrLstNodes().GetCount(), 2);
    EXPECT_EQ(Manager.AddrLstNodes().GetItem(1)->NodeId, 1001);

    Answer("AddressList.AddAddrLstCategory[ACK]", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 200);
        top.AddWideString("categoryname", "deep");
        top.AddInt32("parentcategoryid", 100);
    });
    EXPECT_EQ(Manager.AddrLstNodes().GetItem(2)->NodeId, 200);
}

TEST_F(AddressListTest, LookupsByNameAndMobileSkipTheEditedCard)
{
    LoadStandard();
    EXPECT_FALSE(Manager.FindItemByActualName("  ", 0));
    EXPECT_EQ(Manager.FindItemByActualName(" aLiCe ", 0), Manager.FindItem(10));
    EXPECT_FALSE(Manager.FindItemByActualName("Alice", 10));
    EXPECT_EQ(Manager.FindItemByMobile("13800000010", 0), Manager.FindItem(10));
    EXPECT_FALSE(Manager.FindItemByMobile("13800000010", 10));
    EXPECT_FALSE(Manager.FindItemByMobile("", 0)); // cards without a mobile never match
    EXPECT_FALSE(Manager.FindItem(2));             // a category id is no card id
}

} // namespace
