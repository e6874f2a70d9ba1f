// The lookup popup: what it finds in which order under which heads, its
// height, the texts over an empty list, a pick opening the conversation
// through the facade (a double click with the real pointer: the rest of it
// never reaches the window below), and a contact removed or a user renamed
// while the popup is open.
#include "../Core/Managers/RecordingSession.h"
#include "ClientSession.h"
#include "LookupSearch.h"
#include "PeerRoster.h"
#include "PopupForm_LookupResultFrm.h"
#include "TestWait.h"
#include "TestsOnX.h"
#include "UnaskedWindows.h"
#include "VTCore_AddressList.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_SMSExMobiles.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace TestPeer;

namespace
{

TRosterUser User(qint32 id, const QString &name, qint32 depart = 0)
{
    TRosterUser u;
    u.UserId = id;
    u.UserName = QStringLiteral("u%1").arg(id);
    u.NickName = QStringLiteral("n%1").arg(id);
    u.ActualName = name;
    u.DepartId = depart;
    u.Mobile = QStringLiteral("1380000%1").arg(id, 4, 10, QChar('0'));
    u.Signature = QStringLiteral("sig %1").arg(id);
    return u;
}

TRosterGroup Group(qint32 id, const QString &name)
{
    TRosterGroup g;
    g.Id = id;
    g.Name = name;
    g.Introduction = QStringLiteral("about %1").arg(name);
    return g;
}

void AddCardRow(TBTNode20 &items, qint32 id, const QString &name, const QString &mobile)
{
    TBTNode20 *row = items.AddDirectory("row");
    row->AddInt32("itemid", id);
    row->AddInt32("categoryid", 1);
    row->AddWideString("actualname", name);
    row->AddInt16("sex", 1);
    for (const char *node :
         {"mobile", "email", "email2", "qq", "companyname", "departname", "jobtitle", "telephone",
          "fax", "zipcode", "address", "homepage", "homeaddress", "hometelephone", "homezipcode",
          "personalhomepage", "description"})
        row->AddWideString(node, QString::fromLatin1(node) == "mobile" ? mobile : QString());
}

// Two departments (user 101 sits in both), three contacts (101 among them),
// two groups, a room, an address-list card and two extra numbers, one of
// them the card's.
class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TPeerRoster roster;
        roster.Departments = {{1, "D1", 0, 0}, {2, "D2", 0, 0}};
        roster.DepartmentUsers = {User(101, "张三", 1), User(102, "李四", 1), User(103, "张伟", 2),
                                  User(101, "张三", 2)};
        TRosterContactGroup contacts;
        contacts.ContactGroupId = 0;
        contacts.ContactGroupName = "Friends";
        for (const TRosterUser &u : {User(101, "张三"), User(201, "张飞"), User(202, "王五")})
            contacts.Contacts.append({u, {}, 0, 0, 0, 0});
        contacts.Contacts[2].RemarkName = "小五";
        roster.ContactGroups = {contacts};
        roster.Groups = {Group(3001, "张家群"), Group(4500, "研发部")};
        roster.Rooms = {Group(7001, "周会")};
        Load(roster);
    }

    void Load(const TPeerRoster &roster)
    {
        TBTDOC20 doc;
        doc.SetName("Users.Login[ACK]");
        TBTNode20 &top = *doc.TopNode();
        AppendRosterNodes(top, roster);
        TBTNode20 *categories = top.AddDirectory("addresslist_categorys");
        TBTNode20 *category = categories->AddDirectory("row");
        category->AddInt32("categoryid", 1);
        category->AddWideString("categoryname", "Cards");
        category->AddInt32("parentcategoryid", 0);
        AddCardRow(*top.AddDirectory("addresslist_items"), 10, "赵六", "13900000010");
        TBTNode20 *numbers = top.AddDirectory("smsexmobiles");
        qint64 sid = 1;
        for (const char *mobile : {"13900000010", "13911112222"}) {
            TBTNode20 *row = numbers->AddDirectory("row");
            row->AddInt64("sid", sid++);
            row->AddWideString("mobile", mobile);
            row->AddDateTime("createtime", 45000);
        }
        Departments.InitWhenLoginSuccess(doc);
        Contacts.InitWhenLoginSuccess(doc);
        Groups.InitWhenLoginSuccess(doc);
        Rooms.InitWhenLoginSuccess(doc);
        AddressList.InitWhenLoginSuccess(doc);
        ExMobiles.InitWhenLoginSuccess(doc);
    }

    // In place of the roster above: count contacts "钱0", "钱1" ... with ids
    // from 500.
    void LoadNumberedContacts(int count)
    {
        TPeerRoster roster;
        TRosterContactGroup many;
        for (int i = 0; i < count; ++i)
            many.Contacts.append({User(500 + i, QStringLiteral("钱%1").arg(i)), {}, 0, 0, 0, 0});
        roster.ContactGroups = {many};
        Load(roster);
    }

    TLookupSources Sources()
    {
        return {&Departments, &Contacts, &Groups, &Rooms, &AddressList, &ExMobiles};
    }

    // The rows as "head: kind/id ..." per head zone.
    static QStringList Shape(TfrmPopupForm_LookupResult &popup)
    {
        QStringList heads;
        TVTZoneView &view = *popup.ZoneView();
        TZoneList *zones = view.LockZoneList();
        for (int i = 0; i < zones->Count(); ++i) {
            TZone *head = zones->Items(i);
            QString text = head->ZoneName() + ':';
            for (int j = 0; j < head->Zones->Count(); ++j) {
                const TLookupItem *item = popup.ItemOf(head->Zones->Items(j));
                text += QStringLiteral(" %1/%2")
                            .arg(head->Zones->Items(j)->ZoneKind)
                            .arg(item ? item->Id : -1);
            }
            heads << text;
        }
        view.UnLockZoneList();
        return heads;
    }

    // What reports the managers' changes to the popups.
    // The popups search the sources they are handed; the empty session carries only the change
    // signals.
    TClientSession ClientSession;
    TRecordingSession Session;
    TDepartmentManager Departments{Session, Session};
    TContactManager Contacts{Session, Session};
    TGroupManager Groups{Session};
    TRoomManager Rooms{Session};
    TAddressListManager AddressList{Session};
    TSMSExMobileManager ExMobiles{Session};
};

TEST_F(LookupTest, GroupsInOrderOnceEachWithHeadsAndHeight)
{
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    popup.SetInputText("zh");
    // 101 is a colleague twice and a contact: listed once, as the colleague.
    EXPECT_EQ(Shape(popup), QStringList({"联系人(3): 1/101 1/103 2/201", "群组(1): 3/3001",
                                         "讨论组(1): 4/7001"}));
    EXPECT_EQ(popup.height(), 22 + 60 + 30 + 52 + 52 + 4);
    EXPECT_TRUE(popup.ZoneView()->isVisibleTo(&popup));
    EXPECT_EQ(popup.HintText(), "");
    (void)popup.grab(); // every kind of row drawn

    popup.SetInputText("450"); // the digits of a group id
    EXPECT_EQ(Shape(popup), QStringList({"群组(1): 3/4500"}));
    popup.SetInputText("xiao"); // a remark name
    EXPECT_EQ(Shape(popup), QStringList({"联系人(1): 2/202"}));
}

TEST_F(LookupTest, FlagsSwitchCategoriesAndNumbersOfCardsAreNoOthers)
{
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    popup.SetInputText("139");
    EXPECT_TRUE(Shape(popup).isEmpty()); // address list and others are off by default

    popup.SetIncludeAddressList(true);
    popup.SetIncludeOthers(true);
    popup.SetInputText("139");
    EXPECT_EQ(Shape(popup), QStringList({"通讯录(1): 5/10", "其他(1): 6/2"}));
    EXPECT_EQ(popup.Results().Others[0].Mobile, "13911112222");
    (void)popup.grab();

    popup.SetIncludeGroups(false);
    popup.SetIncludeRooms(false);
    popup.SetInputText("zh");
    EXPECT_EQ(Shape(popup), QStringList({"联系人(3): 1/101 1/103 2/201", "通讯录(1): 5/10"}));
}

TEST_F(LookupTest, EmptyTextsAndTheCutAt21)
{
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    popup.SetInputText("");
    EXPECT_EQ(popup.HintText(), "请输入关键字");
    EXPECT_EQ(popup.height(), TfrmPopupForm_LookupResult::EmptyClientHeight);
    EXPECT_FALSE(popup.ZoneView()->isVisibleTo(&popup));
    popup.SetInputText("qqqq");
    EXPECT_EQ(popup.HintText(), "没有找到相关项");
    EXPECT_EQ(popup.height(), TfrmPopupForm_LookupResult::EmptyClientHeight);
    (void)popup.grab();

    LoadNumberedContacts(30);
    popup.SetInputText("qian");
    EXPECT_EQ(popup.Results().Contacts.size(), 21u);
    EXPECT_EQ(Shape(popup).value(0).left(8), "联系人(21):");
    EXPECT_EQ(popup.height(), 304);
}

// The owner gives the popup its search bar's width: the list fills the
// frame whatever the rows, its bar shows only when they pass the room, and
// a user's row shows the name and the account apart.
TEST_F(LookupTest, TheListFillsTheFrameAtTheOwnersWidth)
{
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    popup.resize(268, popup.height());
    TVTListView &view = *popup.ZoneView();
    popup.SetInputText("zhangfei");
    EXPECT_EQ(view.geometry(), QRect(2, 2, 264, popup.height() - 4));
    (void)view.grab();
    EXPECT_FALSE(view.ActivePage()->VertBarVisible);
    const TZone *row = view.ZoneOf({int(TLookupItemType::Contact), 0});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(view.RowOf(row)->Text, QStringLiteral("张飞 (u201)"));

    LoadNumberedContacts(30);
    popup.SetInputText("qian");
    EXPECT_EQ(view.geometry(), QRect(2, 2, 264, 300));
    (void)view.grab();
    EXPECT_TRUE(view.ActivePage()->VertBarVisible);
}

// Records the conversations the facade is asked to open.
struct TRecordingWizard {
    TDialogWizard Wizard;
    QStringList Opened;
    TRecordingWizard()
    {
        Wizard.Slots.OpenChatForm = [this](qint32 id, bool shake) {
            Opened << QStringLiteral("chat %1 %2").arg(id).arg(shake);
        };
        Wizard.Slots.OpenGroupChatForm = [this](qint32 id) {
            Opened << QStringLiteral("group %1").arg(id);
        };
        Wizard.Slots.OpenRoomChatForm = [this](qint32 id) {
            Opened << QStringLiteral("room %1").arg(id);
        };
        Wizard.Slots.OpenSMSChatForm = [this](qint32 id, const QString &mobile) {
            Opened << QStringLiteral("sms %1 %2").arg(id).arg(mobile);
        };
    }
};

TEST_F(LookupTest, AClickOnARowPicksOnceAndClosesThePopup)
{
    TRecordingWizard wizard;
    QPointer<TfrmPopupForm_LookupResult> popup =
        new TfrmPopupForm_LookupResult(ClientSession, nullptr, Sources());
    popup->SetIncludeAddressList(true);
    int picks = 0;
    popup->OnSelectItem = [&](TfrmPopupForm_LookupResult *, TLookupItemType type,
                              const TLookupItem &item) {
        ++picks;
        OpenLookupItem(wizard.Wizard, type, item);
        throw std::runtime_error("handler fails"); // the popup still closes
    };
    popup->SetInputText("zh");
    popup->show();
    TZoneList *zones = popup->ZoneView()->LockZoneList();
    TZone *head = zones->Items(0);
    popup->ZoneView()->UnLockZoneList();

    popup->zvItemsClickZone(head);
    EXPECT_EQ(picks, 0);
    popup->zvItemsClickZone(head->Zones->Items(0));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(wizard.Opened, QStringList({"chat 101 0"}));
    ASSERT_TRUE(popup);
    // It stays, deaf, for the rest of a double click, then closes.
    EXPECT_TRUE(popup->Picked());
    EXPECT_TRUE(popup->isVisible());
    popup->zvItemsClickZone(head->Zones->Items(1));
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return popup.isNull(); }));

    // The other kinds through the same answer.
    OpenLookupItem(wizard.Wizard, TLookupItemType::Group, {TLookupItemType::Group, 3001});
    OpenLookupItem(wizard.Wizard, TLookupItemType::AddrLstItem,
                   {TLookupItemType::AddrLstItem, 10, "13900000010"});
    OpenLookupItem(wizard.Wizard, TLookupItemType::Other, {TLookupItemType::Other, 2, "1391"});
    EXPECT_EQ(wizard.Opened, QStringList({"chat 101 0", "group 3001", "sms 0 13900000010"}));
}

// ---- A double click on a result, with the real pointer on a private X
// server without a window manager: the first click opens the chat, which
// comes forward with the keyboard; no part of the double click reaches the
// window under the popup (in the program, the main window's tabs).

constexpr const char *OnXVariable = "VT_LOOKUP_ON_X";

// Counts the mouse presses, releases and double clicks that reach any
// widget of one window.
class TMouseWitness : public QObject
{
public:
    explicit TMouseWitness(QWidget &window) : FWindow(window) { qApp->installEventFilter(this); }
    ~TMouseWitness() override { qApp->removeEventFilter(this); }
    int Seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        auto *widget = qobject_cast<QWidget *>(watched);
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick) &&
            widget && widget->window() == &FWindow)
            ++Seen;
        return false;
    }

private:
    QWidget &FWindow;
};

// Run by the test below as a child on the xcb platform; skipped otherwise.
TEST_F(LookupTest, OnXADoubleClickOnAResultOpensTheChatAndNothingElse)
{
    if (qEnvironmentVariableIsEmpty(OnXVariable) ||
        QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "run by LookupDoubleClickXvfb";
    // The main window with its search box, active.
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.setGeometry(0, 0, 400, 500);
    auto *search = new QLineEdit(&main);
    search->setGeometry(10, 10, 200, 24);
    main.show();
    main.activateWindow();
    search->setFocus();
    ASSERT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }));
    // The chat the pick opens, asked for.
    QWidget chat;
    chat.setGeometry(450, 40, 300, 200);
    auto *input = new QLineEdit(&chat);
    input->setGeometry(10, 10, 200, 24);
    int picks = 0;
    QPointer<TfrmPopupForm_LookupResult> popup =
        new TfrmPopupForm_LookupResult(ClientSession, &main, Sources());
    popup->OnSelectItem = [&](TfrmPopupForm_LookupResult *, TLookupItemType, const TLookupItem &) {
        ++picks;
        input->setFocus();
        ShowAsked(chat);
    };
    popup->move(main.mapToGlobal(QPoint(10, 40)));
    popup->resize(200, popup->height());
    popup->SetInputText("zh");
    popup->show();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return popup->windowHandle()->isExposed(); }));
    TMouseWitness below(main);

    // The first result row, under the head row. A slow double click (the
    // user's setting): its second click comes only once the first one
    // opened the chat, however loaded the machine.
    QApplication::setDoubleClickInterval(4000);
    const QPoint row = popup->ZoneView()->mapToGlobal(
        QPoint(popup->ZoneView()->width() / 2, LookupHeadHeight + LookupRowHeight / 2));
    ASSERT_TRUE(
        XDo({"mousemove", QString::number(row.x()), QString::number(row.y()), "click", "1"}));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return picks == 1 && chat.isVisible(); }));
    ASSERT_TRUE(XDo({"click", "1"}));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return popup.isNull(); }));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(below.Seen, 0);
    EXPECT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == chat.windowHandle(); }));
    ASSERT_TRUE(XDo({"type", "abc"}));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return input->text() == QStringLiteral("abc"); }));
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(below.Seen, 0);
}

TEST(LookupDoubleClickXvfb, RealPointerWithoutAWindowManager)
{
    ExpectPassOnX("LookupTest.OnX*", OnXVariable, 1, TWindowManager::None,
                  QStringLiteral("800x600x24"));
}

TEST_F(LookupTest, AContactRemovedWhileOpenLeavesNoRowBehind)
{
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    popup.SetInputText("zhangfei");
    ASSERT_EQ(Shape(popup), QStringList({"联系人(1): 2/201"}));
    Contacts.Lock();
    Contacts.TakeOutContact(201);
    Contacts.UnLock();
    // Until the report arrives the row draws from a reference that is gone.
    (void)popup.grab();
    emit ClientSession.ContactsChanged({201});
    EXPECT_TRUE(TestWait::WaitUntil([&] { return popup.Results().Contacts.empty(); }));
    EXPECT_EQ(popup.HintText(), "没有找到相关项");
}

// Each change the session reports makes the popup search again, checking
// what it prepared: a contact renamed without being named is found by the
// new name after any of them. A login or a logout drops what was prepared.
TEST_F(LookupTest, EveryReportOfTheSessionRunsTheSearchAgain)
{
    TClientSession &s = ClientSession;
    const std::pair<const char *, std::function<void()>> reports[] = {
        {"contacts", [&] { emit s.ContactsChanged({}); }},
        {"other users", [&] { emit s.OtherUsersChanged({}); }},
        {"groups", [&] { emit s.GroupsChanged({}); }},
        {"rooms", [&] { emit s.RoomsChanged({}); }},
        {"address list", [&] { emit s.AddressListChanged({}); }},
        {"extra numbers", [&] { emit s.ExMobilesChanged({}); }},
        {"login", [&] { emit s.LoggedIn(); }},
        {"logout", [&] { emit s.LoggedOut(); }},
    };
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    int round = 0;
    for (const auto &[what, report] : reports) {
        const QString remark = QStringLiteral("mark%1x").arg(round++);
        popup.SetInputText(remark);
        ASSERT_TRUE(Shape(popup).isEmpty()) << what;
        Contacts.Lock();
        Contacts.FindContact("202", false)->RemarkName = remark;
        Contacts.UnLock();
        report();
        EXPECT_TRUE(TestWait::WaitUntil([&] {
            return Shape(popup) == QStringList({"联系人(1): 2/202"});
        })) << what;
    }
}

QStringList Ids(const TLookupResults &results)
{
    QStringList list;
    for (int kind = 1; kind <= 6; ++kind)
        for (const TLookupItem &item : results.OfKind(TLookupItemType(kind)))
            list << QStringLiteral("%1/%2").arg(kind).arg(item.Id);
    return list;
}

// A search that keeps its texts prepared finds what a fresh one finds, also
// after a list changed without a report.
TEST_F(LookupTest, PreparedSearchFindsWhatAFreshSearchFinds)
{
    const auto ids = Ids;
    TLookupSearch search(Sources());
    const TLookupOptions all{true, true, true, true};
    const char *const keywords[] = {"z", "zh", "zhang", "zhangfei", "1", "139", "xiao", "ww"};
    for (int round = 0; round < 2; ++round) {
        for (const char *keyword : keywords)
            EXPECT_EQ(ids(search.Run(all, keyword)), ids(RunLookup(Sources(), all, keyword)))
                << keyword << " round " << round;
        Contacts.Lock();
        Contacts.TakeOutContact(101);
        Contacts.UnLock();
    }
}

// After a reported change the search keeps what it prepared: it spells only
// the texts of records added or named by the report (a rename it is not
// told of by id is found by comparing every text), and finds what a fresh
// search finds.
TEST_F(LookupTest, AChangeReportedSpellsOnlyWhatChanged)
{
    const TLookupOptions all{true, true, true, true};
    const char *const keywords[] = {"zhang",  "zhouwei", "zq",      "xiaowu", "zhangfei",
                                    "wangwu", "139",     "zhoujia", "1"};
    TLookupSearch search(Sources());
    search.Run(all, "xyzzy"); // prepares every list
    const TDepartNodePtr added = std::make_shared<TDepartNode>();
    added->NodeType = TDepartNode::UserNode;
    added->UserId = 104;
    added->ActualName = QStringLiteral("张强");
    struct TChange {
        const char *What;
        std::function<void()> Apply;
        std::vector<qint64> Ids;
        size_t Spelled; // texts: 5 per colleague, 6 per contact, 1 per group
    };
    const TChange changes[] = {
        {"colleague renamed",
         [&] { Departments.FindDepartUser("103")->ActualName = "周伟"; },
         {103},
         5},
        {"contact's remark",
         [&] { Contacts.FindContact("202", false)->RemarkName = "老王"; },
         {202},
         6},
        {"colleague added", [&] { Departments.FindDepartNode(1)->SubNodes.Add(added); }, {104}, 5},
        {"contact removed", [&] { Contacts.TakeOutContact(201); }, {201}, 0},
        {"group renamed, no id told",
         [&] { Groups.FindGroup(3001, false)->GroupName = "周家群"; },
         {},
         1},
    };
    for (const TChange &change : changes) {
        Departments.Lock();
        Contacts.Lock();
        Groups.Lock();
        change.Apply();
        Groups.UnLock();
        Contacts.UnLock();
        Departments.UnLock();
        search.Recheck(change.Ids);
        const size_t before = search.SpelledTexts();
        for (const char *keyword : keywords)
            EXPECT_EQ(Ids(search.Run(all, keyword)), Ids(RunLookup(Sources(), all, keyword)))
                << change.What << ", " << keyword;
        EXPECT_EQ(search.SpelledTexts() - before, change.Spelled) << change.What;
    }
}

// The popup prepares its texts in slices while the main thread is idle,
// before the first keystroke; a search between two slices finds what a
// fresh search finds, and the one after the last spells nothing.
TEST_F(LookupTest, TextsArePreparedAheadInSlices)
{
    LoadNumberedContacts(300);
    const TLookupOptions all{true, true, true, true};

    const auto none = std::chrono::microseconds(0); // each slice prepares a few records
    TLookupSearch search(Sources());
    int slices = 1;
    while (!search.Prepare(all, none))
        ++slices;
    EXPECT_GE(slices, 3);
    const size_t prepared = search.SpelledTexts();
    EXPECT_EQ(prepared, 300u * 6 + 2 + 2); // six texts a contact, the card's two, two numbers
    EXPECT_EQ(Ids(search.Run(all, "q1")), Ids(RunLookup(Sources(), all, "q1")));
    EXPECT_EQ(search.SpelledTexts(), prepared);

    // A keystroke before the last slice prepares the rest.
    TLookupSearch early(Sources());
    EXPECT_FALSE(early.Prepare(all, none));
    EXPECT_EQ(Ids(early.Run(all, "qian299")), QStringList({"2/799"}));
    EXPECT_TRUE(early.Prepare(all, none));
    EXPECT_EQ(early.SpelledTexts(), prepared);

    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    EXPECT_TRUE(popup.PreparingAhead());
    EXPECT_TRUE(TestWait::WaitUntil([&] { return !popup.PreparingAhead(); }));
    // Its categories: department users, contacts, groups and rooms.
    EXPECT_EQ(popup.Search().SpelledTexts(), 300u * 6);
    popup.SetInputText("xyzzy");
    EXPECT_EQ(popup.Search().SpelledTexts(), 300u * 6);
}

TEST_F(LookupTest, ARenamedUserIsFoundByTheNewNameOnly)
{
    TfrmPopupForm_LookupResult popup(ClientSession, nullptr, Sources());
    popup.SetInputText("zhangwei"); // spells every name
    ASSERT_EQ(Shape(popup), QStringList({"联系人(1): 1/103"}));
    Departments.Lock();
    Departments.FindDepartUser("103")->ActualName = "周伟";
    Departments.UnLock();
    emit ClientSession.OtherUsersChanged({103});
    EXPECT_TRUE(TestWait::WaitUntil([&] { return popup.Results().Empty(); }));
    popup.SetInputText("zhouwei");
    EXPECT_EQ(Shape(popup), QStringList({"联系人(1): 1/103"}));
    popup.SetInputText("zhangwei");
    EXPECT_TRUE(Shape(popup).isEmpty());
}

} // namespace

// The user's own account (here a colleague twice and a contact) is never
// among the people found, by the fresh search nor by the prepared one.
TEST_F(LookupTest, OnesOwnAccountIsNotAmongThePeopleFound)
{
    TLookupSources sources = Sources();
    sources.OwnUserId = 101;
    const TLookupOptions options;
    TLookupSearch prepared(sources);
    for (const char *keyword : {"zh", "101", "zhangsan"}) {
        SCOPED_TRACE(keyword);
        const QStringList fresh = Ids(RunLookup(sources, options, keyword));
        EXPECT_FALSE(fresh.contains("1/101") || fresh.contains("2/101"))
            << fresh.join(' ').toStdString();
        EXPECT_EQ(Ids(prepared.Run(options, keyword)), fresh);
    }
    EXPECT_EQ(Ids(RunLookup(sources, options, "zh")),
              QStringList({"1/103", "2/201", "3/3001", "4/7001"}));
}
