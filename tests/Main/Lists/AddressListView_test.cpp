// The address-list view: the tree's order (categories first, the default
// category first at the top level only), the fill after a login, the
// address book's notices moving zones where the manager puts the nodes (a
// removed category's cards included), the add button, the SMS button and
// hostile names.
#include "AddressBookFixture.h"
#include "NameOrder.h"
#include "RecordingWizard.h"
#include "TestWait.h"
#include "ZVS_AddressList.h"
#include "ZVS_DepartTree.h"

#include <QPainter>
#include <gtest/gtest.h>

using WizardFakes::TRecordingWizard;

namespace
{

class AddressListView : public ::testing::Test, public AddressBookFixture
{
protected:
    void SetUp() override
    {
        Page0 = View.Pages().Items(0);
        Page1 = View.Pages().Add();
        View.SetActivePageIndex(1);
        View.resize(240, 400);
        LoadStandard();
        Controller = new TZVS_AddressList(Session, &View, Links());
        Controller->SetZonePage(Page1);
        Controller->InitWhenLoginSuccess();
    }
    TAddrLstLinks Links()
    {
        TAddrLstLinks links;
        links.Wizard = &Wizard;
        links.SelectCategory = [this](qint32 current) {
            Asked << QStringLiteral("category %1").arg(current);
            return Chosen;
        };
        links.AddItem = [this]() -> std::optional<TAddrLstCard> {
            Asked << QStringLiteral("card");
            TAddrLstCard card;
            card.ActualName = "New";
            card.Mobile = "139";
            return card;
        };
        return links;
    }
    std::string Shape() { return AddrLstShape(View, Page1); }
    TZone *Zone(int kind, qint64 id)
    {
        TZoneList *zones = View.LockZoneList(Page1);
        TZone *zone = FindAddrLstZone(*zones, kind, id);
        View.UnLockZoneList();
        return zone;
    }
    // Each category opened, so that a shape lists what is inside.
    std::string OpenShape()
    {
        TZoneList *zones = View.LockZoneList(Page1);
        std::function<void(TZoneList &)> open = [&](TZoneList &list) {
            for (int i = 0; i < list.Count(); ++i)
                if (TZone *zone = list.Items(i);
                    zone->Data.Kind == TZVS_AddressList::CategoryKind) {
                    zone->SetExpanded(true);
                    open(*zone->Zones);
                }
        };
        open(*zones);
        View.UnLockZoneList();
        return Shape();
    }
    // The shape a fresh fill from the manager gives.
    std::string FilledShape()
    {
        Controller->InitWhenLoginSuccess();
        return Shape();
    }

    TVTZoneView View;
    TVTZonePage *Page0 = nullptr;
    TVTZonePage *Page1 = nullptr;
    TZVS_AddressList *Controller = nullptr;
    TRecordingWizard Wizard;
    QStringList Asked;
    std::optional<qint32> Chosen = 3;
};

TEST_F(AddressListView, AFillSortsEachLevelCategoriesFirstAllCollapsed)
{
    EXPECT_EQ(Shape(), "C3[I14] C1[C2[I11] I10] I13 I12");
    EXPECT_EQ(Controller->Tree().Categories.at(1).ItemCount, 2);
    // Rows for a script: every card at any depth, by key.
    std::vector<std::string> rows;
    for (const TVTActivationRow &row : Controller->ActivationRows())
        rows.push_back((row.Key + u'=' + row.Text).toStdString());
    EXPECT_EQ(rows, (std::vector<std::string>{"1:14=Dan", "1:11=Ann", "1:10=bob", "1:13=Carl",
                                              "1:12=zed"}));
    EXPECT_TRUE(Controller->RowsShown());
    View.SetActivePageIndex(0);
    EXPECT_FALSE(Controller->RowsShown());
}

TEST(AddressListSort, TheDefaultCategoryFirstOnlyAtTheTopCategoriesBeforeCards)
{
    TVTZoneView view;
    TAddrLstTreeCopy tree;
    tree.Categories = {{0, {"Zulu"}}, {5, {"Alpha"}}, {6, {"Mike"}}};
    tree.Items = {{20, {"carl"}}, {21, {"Bea"}}};
    const TNameOrder order;
    TZoneList *zones = view.LockZoneList(nullptr);
    const auto add = [](TZoneList &list, int kind, qint64 id) {
        TZone *zone = list.Add();
        zone->Data = {kind, id};
        return zone;
    };
    for (const auto &[kind, id] :
         {std::pair{1, 20}, std::pair{0, 6}, std::pair{1, 21}, std::pair{0, 0}, std::pair{0, 5}})
        add(*zones, kind, id);
    TZone *parent = zones->Items(1);
    for (const auto &[kind, id] :
         {std::pair{1, 20}, std::pair{0, 6}, std::pair{0, 0}, std::pair{0, 5}})
        add(*parent->Zones, kind, id);
    SortAddrLstZones(*zones, tree, order);
    SortAddrLstZones(*parent->Zones, tree, order);
    view.UnLockZoneList();
    EXPECT_EQ(AddrLstShape(view, nullptr), "C0[] C5[] C6[C5[] C6[] C0[] I20] I21 I20");
}

TEST_F(AddressListView, RemovingACategoryPutsItsCardsWhereTheManagerDoes)
{
    for (const bool withDefault : {false, true}) {
        SCOPED_TRACE(withDefault);
        LoadStandard();
        Controller->InitWhenLoginSuccess();
        if (withDefault) {
            // A default category the server confirms goes first at the top.
            TBTDOC20 ack;
            ack.SetName("AddressList.AddAddrLstCategory[ACK]");
            ack.TopNode()->AddInt32("errorcode", 0);
            ack.TopNode()->AddInt32("categoryid", 0);
            ack.TopNode()->AddWideString("categoryname", QStringLiteral(u"默认"));
            ack.TopNode()->AddInt32("parentcategoryid", 0);
            List.OnAddAddrLstCategoryAckExecute(ack);
            EXPECT_EQ(Shape(), "C0[] C3[I14] C1[C2[I11] I10] I13 I12");
        }
        Confirm("RemoveAddrLstCategory", [](TBTNode20 &top) { top.AddInt32("categoryid", 1); });
        const std::string moved = OpenShape();
        EXPECT_EQ(moved,
                  withDefault ? "C0+[I11 I10] C3+[I14] I13 I12" : "C3+[I14] I11 I10 I13 I12");
        // What a fill from the manager gives now.
        EXPECT_EQ(FilledShape(),
                  withDefault ? "C0[I11 I10] C3[I14] I13 I12" : "C3[I14] I11 I10 I13 I12");
    }
}

TEST_F(AddressListView, NoticesMoveZonesEvenWhileAnotherPageShows)
{
    View.SetActivePageIndex(0);
    Confirm("AddAddrLstItem", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 3);
        top.AddWideString("actualname", "Abe");
        top.AddInt16("sex", 0);
        top.AddWideString("mobile", "137");
    });
    Confirm("AddAddrLstCategory", [](TBTNode20 &top) {
        top.AddWideString("categoryname", "Aaa");
        top.AddInt32("parentcategoryid", 1);
    });
    const qint32 added = Book.NextId - 1;
    EXPECT_EQ(
        OpenShape(),
        QStringLiteral("C3+[I1000 I14] C1+[C%1+[] C2+[I11] I10] I13 I12").arg(added).toStdString());
    Confirm("ChangeAddrLstItemCategory", [](TBTNode20 &top) {
        top.AddInt32("itemid", 13);
        top.AddInt32("old_categoryid", 0);
        top.AddInt32("new_categoryid", 2);
    });
    Confirm("RemoveAddrLstItem", [](TBTNode20 &top) { top.AddInt32("itemid", 12); });
    Confirm("ModifyAddrLstCategory", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 3);
        top.AddWideString("categoryname", "Zoo");
    });
    EXPECT_EQ(
        OpenShape(),
        QStringLiteral("C3+[I1000 I14] C1+[C%1+[] C2+[I11 I13] I10]").arg(added).toStdString());
    EXPECT_EQ(Controller->Tree().Categories.at(3).Name, "Zoo");
    EXPECT_EQ(Controller->Tree().Categories.at(1).ItemCount, 3);
}

TEST_F(AddressListView, TheAddButtonAsksForACategoryOnlyWithTwoTopNodesOrMore)
{
    const struct {
        int categories;
        std::optional<qint32> chosen;
        QStringList asked;
        int sent;
        qint32 category;
    } cases[] = {
        {0, 3, {"card"}, 1, 0},
        {1, 3, {"card"}, 1, 0},
        {2, 3, {"category -1", "card"}, 1, 3},
        {2, std::nullopt, {"category -1"}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.categories);
        TestPeer::TPeerAddressBook book;
        for (int i = 1; i <= c.categories; ++i)
            book.Categories.append({i, QStringLiteral("C%1").arg(i), 0});
        Load(book);
        Engine.Sent.clear();
        Asked.clear();
        Chosen = c.chosen;
        Page1->Events.OnAddBtnClick(TZoneSender{});
        EXPECT_EQ(Asked, c.asked);
        const auto sent = Engine.SentNamed("AddressList.AddAddrLstItem");
        ASSERT_EQ(int(sent.size()), c.sent);
        if (c.sent) {
            EXPECT_EQ(sent[0]->ReadInt32("categoryid"), c.category);
            EXPECT_EQ(sent[0]->ReadString("actualname"), "New");
        }
    }
}

TEST_F(AddressListView, TheSmsButtonAndADoubleClickOpenAnSmsWindow)
{
    TZone *zone = Zone(TZVS_AddressList::ItemKind, 13);
    ASSERT_TRUE(zone);
    const TRect rect{0, 0, 240, 28};
    const TRect sms = TZVS_DepartTree::SmsButtonRect(rect);
    int hit = -1;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect,
                  sms.Left + 2, sms.Top + 2, hit);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(View.toolTip(), QStringLiteral(u"发送短信\r\n   138000013"));
    zone->HitTestIndex = hit;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnClickZone, TZoneSender{}, zone, rect, hit);
    EXPECT_TRUE(zone->Selected());
    hit = -1;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect, 40, 10,
                  hit);
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(View.toolTip(), QString());
    zone->HitTestIndex = -1;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnClickZone, TZoneSender{}, zone, rect, -1);
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnDblClickZone, TZoneSender{}, zone, rect, -1);
    EXPECT_TRUE(Controller->ActivateRow("1:12"));
    EXPECT_FALSE(Controller->ActivateRow("1:99"));
    EXPECT_EQ(Wizard.Calls,
              QStringList({"OpenSMSChatForm 0 \"138000013\"", "OpenSMSChatForm 0 \"138000013\"",
                           "OpenSMSChatForm 0 \"138000012\""}));
    // A click on a category opens it and takes the selection off its rows.
    TZone *work = Zone(TZVS_AddressList::CategoryKind, 1);
    work->SetExpanded(true);
    work->Zones->Items(1)->SetSelected(true);
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnClickZone, TZoneSender{}, work, rect, -1);
    EXPECT_FALSE(work->Expanded());
    EXPECT_FALSE(work->Zones->Items(1)->Selected());
}

TEST_F(AddressListView, HostileNamesStayPlainTextOnOneLineInTheirRow)
{
    const QString hostile =
        QStringLiteral("<b>x</b>\n\u202Egnp.exe\r\n") + QString(10000, QChar(u'名'));
    TestPeer::TPeerAddressBook book = StandardBook();
    book.Categories[0].CategoryName = hostile;
    book.Items[3].ActualName = hostile;
    book.Items[3].Texts = {hostile};
    Load(book);
    Controller->InitWhenLoginSuccess();
    const auto rows = Controller->ActivationRows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TVTActivationRow &row) {
        return row.Key == "1:13" && row.Text == hostile;
    }));
    for (const auto &[kind, id] : {std::pair{0, 1}, std::pair{1, 13}}) {
        TZone *zone = Zone(kind, id);
        ASSERT_TRUE(zone);
        zone->MouseOver = true;
        QImage image(240, 28, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        FireZoneEvent(&View, *Page1, &TZoneEvents::OnDrawZone, TZoneSender{}, painter, zone,
                      image.rect());
        painter.end();
        zone->MouseOver = false;
        // A card's text keeps off the SMS button's 40 pixels (the icon is
        // drawn inside the button's rect only).
        bool inked = false;
        for (int x = 240 - TZVS_AddressList::SmsReserve + 1; x < 240 - 36 && kind == 1; ++x)
            for (int y = 0; y < 28; ++y)
                inked = inked || image.pixelColor(x, y).lightness() < 200;
        EXPECT_FALSE(inked) << id;
    }
    int hit = -1;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnZoneHitTest, TZoneSender{},
                  Zone(TZVS_AddressList::ItemKind, 13), TRect{0, 0, 240, 28}, 206, 6, hit);
    EXPECT_TRUE(View.toolTip().endsWith(hostile));
    EXPECT_FALSE(View.grab().isNull());
}

} // namespace

namespace
{

TEST_F(AddressListView, TheSessionTellsIdsNeverRecordAddresses)
{
    QList<TChangedIds> changed;
    QStringList notices;
    QObject::connect(&Session, &TClientSession::AddressListChanged,
                     [&](const TChangedIds &ids) { changed << ids; });
    QObject::connect(
        &Session, &TClientSession::AddressListNotice,
        [&](TAddrLstNotice notice, qint32 id, const TChangedIds &cards) {
            QStringList ids;
            for (const qint64 card : cards)
                ids << QString::number(card);
            notices << QStringLiteral("%1 %2 [%3]").arg(int(notice)).arg(id).arg(ids.join(u' '));
        });
    Confirm("AddAddrLstItem", [](TBTNode20 &top) {
        top.AddInt32("categoryid", 0);
        top.AddWideString("actualname", "Abe");
        top.AddWideString("mobile", "137");
    });
    Confirm("RemoveAddrLstCategory", [](TBTNode20 &top) { top.AddInt32("categoryid", 1); });
    // A removal's report comes once the manager has moved the cards out.
    EXPECT_EQ(changed, (QList<TChangedIds>{{1000}}));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return changed.size() == 2; }));
    EXPECT_EQ(changed, (QList<TChangedIds>{{1000}, {11, 10}}));
    using N = TAddrLstNotice;
    EXPECT_EQ(notices, QStringList({QStringLiteral("%1 1000 []").arg(int(N::ItemAdded)),
                                    QStringLiteral("%1 0 []").arg(int(N::StatusRefreshed)),
                                    QStringLiteral("%1 1 [11 10]").arg(int(N::CategoryRemoved)),
                                    QStringLiteral("%1 0 []").arg(int(N::StatusRefreshed))}));
}

} // namespace
