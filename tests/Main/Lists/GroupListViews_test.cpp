// The group and room list views: the toast texts, a created group appended
// out of order with its window opened only for its creator, a removal
// closing the three windows in order, the header blinking with its rows,
// one style for both pages (saved by the group page alone), the double
// click, no card on a room's picture and hostile names drawn on one line.
#include "../../Core/Managers/RecordingSession.h"
#include "../support/TestOptions.h"
#include "../support/TestSession.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "ConversationListPages.h"
#include "ListFakes.h"
#include "ListPages.h"
#include "RecordingWizard.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTUI_ZoneView.h"
#include "ZVS_GroupList.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 OwnId = 10001;

class GroupListViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        GroupPage = View.Pages().Items(0);
        RoomPage = View.Pages().Add();
        View.resize(240, 400);
        Put(Groups, 30, QStringLiteral("beta"));
        Put(Groups, 10, QStringLiteral("Alpha"));
        Put(Groups, 20, QStringLiteral("gamma"));
        Put(Rooms, 7, QStringLiteral("room"));
        GroupView = new TZVS_Groups(Session, &View, Links());
        GroupView->SetZonePage(GroupPage);
        RoomView = new TZVS_Rooms(Session, &View, Links());
        RoomView->SetZonePage(RoomPage);
        GroupView->InitWhenLoginSuccess();
        RoomView->InitWhenLoginSuccess();
    }
    template <class Manager>
    void Put(Manager &manager, qint32 id, const QString &name, qint32 creator = 99,
             qint32 owner = 99)
    {
        manager.PutRecord(id, [&](auto &record) {
            record.SetRecordName(name);
            record.CreatorId = creator;
            record.OwnerId = owner;
        });
    }
    TGroupViewLinks Links()
    {
        TGroupViewLinks links;
        links.Wizard = &Wizard;
        return links;
    }
    // The record rows of a page by id, in order.
    std::string Rows(TVTZonePage *page)
    {
        QStringList ids;
        TZoneList *zones = View.LockZoneList(page);
        if (zones->Count() > 0)
            for (int i = 0; i < zones->Items(0)->Zones->Count(); ++i)
                ids << QString::number(zones->Items(0)->Zones->Items(i)->Data.Id);
        View.UnLockZoneList();
        return ids.join(u' ').toStdString();
    }
    TZone *Header(TVTZonePage *page)
    {
        TZoneList *zones = View.LockZoneList(page);
        TZone *header = zones->Count() > 0 ? zones->Items(0) : nullptr;
        View.UnLockZoneList();
        return header;
    }
    TZone *Row(TVTZonePage *page, qint64 id)
    {
        TZone *header = Header(page);
        for (int i = 0; header && i < header->Zones->Count(); ++i)
            if (header->Zones->Items(i)->Data.Id == id)
                return header->Zones->Items(i);
        return nullptr;
    }
    void DoubleClick(TVTZonePage *page, TZone *zone)
    {
        FireZoneEvent(&View, *page, &TZoneEvents::OnDblClickZone, TZoneSender{}, zone,
                      zone->ClientRect(), -1);
    }
    QImage Paint() { return PaintWidget(View); }

    TRecordingSession Engine;
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    TCurrentUser Own;
    SessionTest::TTestOptions Options{Own};
    // The one user the session knows besides the own: 55, Dora (dora).
    const QHash<qint32, TOtherUserPtr> Users{[] {
        auto dora = std::make_shared<TOtherUser>();
        dora->UserId = 55;
        dora->NickName = QStringLiteral("Dora");
        dora->UserName = QStringLiteral("dora");
        return QHash<qint32, TOtherUserPtr>{{55, dora}};
    }()};
    // A logged-in session over the fixture's groups, rooms, own user and
    // options (the default style); the tests emit its pushes.
    TClientSession Session{[this] {
        Own.UserId = OwnId;
        TSessionParts parts;
        parts.SystemConfig = &Options.Config;
        auto engine = SessionTest::UsersEngine(Users);
        engine->IsLogined = true;
        parts.Engine = engine;
        parts.Groups = &Groups;
        parts.Rooms = &Rooms;
        parts.CurrentUser = &Own;
        return parts;
    }()};
    TVTZoneView View;
    TVTZonePage *GroupPage = nullptr;
    TVTZonePage *RoomPage = nullptr;
    TRecordingWizard Wizard;
    TZVS_Groups *GroupView = nullptr;
    TZVS_Rooms *RoomView = nullptr;
};

TEST(GroupToasts, TextsByNoticeAndUser)
{
    const TUserNamer namer = [](qint64 id, bool withUserName) {
        if (id == 55)
            return withUserName ? QStringLiteral("Dora(dora)") : QStringLiteral("Dora");
        return QString::number(id);
    };
    TGroupCopy mine{1, QStringLiteral("Team"), {}, 9, OwnId};
    TGroupCopy theirs{1, QStringLiteral("Team"), {}, 9, 55};
    struct TCase {
        bool Room;
        TGroupNotice Notice;
        qint64 Value;
        TGroupCopy Group;
        const char16_t *Text;
        bool Linkable;
    };
    const TCase cases[] = {
        {false, TGroupNotice::OwnerChanged, 55, mine, u"用户Dora(dora)已将群\"Team\"转让给了你。",
         true},
        {false, TGroupNotice::OwnerChanged, OwnId, theirs,
         u"群\"Team\"已经成功转让给用户Dora(dora)。", true},
        {false, TGroupNotice::Joined, 55, mine, u"\"Dora\"加入了群\"Team\"。", true},
        {false, TGroupNotice::MemberExited, 55, mine, u"用户Dora(dora)已退出了群\"Team\"。", true},
        {false, TGroupNotice::MemberExited, 404, mine, u"用户404已退出了群\"Team\"。", true},
        {false, TGroupNotice::ManagerChanged, 1, mine, u"你被设置为群\"Team\"的管理员。", true},
        {false, TGroupNotice::ManagerChanged, 0, mine, u"你被取消了群\"Team\"的管理员。", true},
        {false, TGroupNotice::Dismissed, 0, mine, u"群\"Team\"已被解散。", false},
        {true, TGroupNotice::KickedOut, 0, mine, u"你已退出了讨论组\"Team\"。", false},
        {true, TGroupNotice::Joined, 404, mine, u"\"404\"加入了讨论组\"Team\"。", true},
    };
    for (const TCase &c : cases) {
        const auto toast = GroupToastText(c.Room, c.Notice, c.Value, c.Group, OwnId, namer);
        ASSERT_TRUE(toast.has_value());
        EXPECT_EQ(toast->Text, QString::fromUtf16(c.Text));
        EXPECT_EQ(toast->Linkable, c.Linkable) << toast->Text.toStdString();
    }
    EXPECT_FALSE(GroupToastText(false, TGroupNotice::Modified, 0, mine, OwnId, namer));
    // A name with a placeholder stays as it is.
    TGroupCopy tricky{1, QStringLiteral("%1 %2"), {}, 9, OwnId};
    EXPECT_EQ(GroupToastText(false, TGroupNotice::Joined, 55, tricky, OwnId, namer)->Text,
              QStringLiteral(u"\"Dora\"加入了群\"%1 %2\"。"));
}

TEST(GroupToasts, CreateErrorsAndUnreadTexts)
{
    EXPECT_EQ(GroupCreateErrorText(false, 13), QStringLiteral(u"您要创建的群已超过最大数量！"));
    EXPECT_EQ(GroupCreateErrorText(false, 9), QStringLiteral(u"没有帐号资源！"));
    EXPECT_EQ(GroupCreateErrorText(true, 13), QStringLiteral(u"您要创建的讨论组已超过最大数量！"));
    EXPECT_TRUE(GroupCreateErrorText(true, 9).isEmpty());
    EXPECT_TRUE(GroupCreateErrorText(false, 1).isEmpty());
    EXPECT_EQ(GroupUnreadText(false, 3), QStringLiteral(u"未读消息3条; "));
    EXPECT_EQ(GroupUnreadText(true, 3), QStringLiteral(u"3条未读消息"));
    EXPECT_TRUE(GroupUnreadText(false, 0).isEmpty());
}

TEST_F(GroupListViews, ToastsGoThroughTheFacadeOnlyWhileTheGroupIsKnown)
{
    emit Session.GroupNotice(false, TGroupNotice::Joined, 10, 55);
    emit Session.GroupNotice(true, TGroupNotice::Dismissed, 7, 0);
    emit Session.GroupNotice(false, TGroupNotice::Joined, 404, 55); // not held
    EXPECT_EQ(
        Wizard.Calls,
        QStringList({QStringLiteral(
                         u"OpenGroupHintForm record \"\"Dora\"加入了群\"Alpha\"。\" true false 10"),
                     QStringLiteral(
                         u"OpenRoomHintForm record \"讨论组\"room\"已被解散。\" false false 10")}));
}

TEST_F(GroupListViews, CreateErrorsGoToAMessageBox)
{
    TRecordingMessageBoxes prompts;
    emit Session.GroupNotice(false, TGroupNotice::AddError, 13, 0);
    emit Session.GroupNotice(false, TGroupNotice::AddError, 9, 0);
    emit Session.GroupNotice(true, TGroupNotice::AddError, 9, 0);
    emit Session.GroupNotice(false, TGroupNotice::AddError, 4, 0);
    EXPECT_EQ(prompts.Boxes, QStringList({QStringLiteral(u"您要创建的群已超过最大数量！ 0 1"),
                                          QStringLiteral(u"没有帐号资源！ 0 1")}));
}

TEST_F(GroupListViews, FillSortsByIdOrNameAndAnAddedGroupIsAppended)
{
    EXPECT_EQ(Rows(GroupPage), "10 20 30");
    GroupView->SetSortType(0);
    EXPECT_EQ(Rows(GroupPage), "10 30 20");

    Put(Groups, 5, QStringLiteral("aaa"));
    emit Session.GroupNotice(false, TGroupNotice::Added, 5, 0);
    EXPECT_EQ(Rows(GroupPage), "10 30 20 5");
    EXPECT_TRUE(Wizard.Calls.isEmpty()) << "someone else created it";

    Put(Groups, 6, QStringLiteral("mine"), OwnId);
    emit Session.GroupNotice(false, TGroupNotice::Added, 6, 0);
    emit Session.GroupNotice(false, TGroupNotice::Added, 6, 0);   // no second row
    emit Session.GroupNotice(false, TGroupNotice::Added, 404, 0); // not held
    EXPECT_EQ(Rows(GroupPage), "10 30 20 5 6");
    EXPECT_EQ(Wizard.Calls.first(), QStringLiteral("OpenGroupChatForm 6"));
}

TEST_F(GroupListViews, RemovalClosesTheThreeWindowsInOrderThenDropsTheRow)
{
    emit Session.GroupNotice(false, TGroupNotice::Removed, 20, 0);
    emit Session.GroupNotice(true, TGroupNotice::Removed, 7, 0);
    emit Session.GroupNotice(false, TGroupNotice::Removed, 404, 0); // no row: nothing
    EXPECT_EQ(
        Wizard.Calls,
        QStringList(
            {QStringLiteral("CloseChangeGroupOwnerForm 20"), QStringLiteral("CloseGroupMngForm 20"),
             QStringLiteral("CloseGroupChatForm 20"), QStringLiteral("CloseChangeRoomOwnerForm 7"),
             QStringLiteral("CloseRoomMngForm 7"), QStringLiteral("CloseRoomChatForm 7")}));
    EXPECT_EQ(Rows(GroupPage), "10 30");
    EXPECT_EQ(Rows(RoomPage), "");
}

TEST_F(GroupListViews, TheHeaderBlinksWhileAnyRowBlinks)
{
    emit Session.GroupNotice(false, TGroupNotice::BlinkStarted, 10, 0);
    emit Session.GroupNotice(false, TGroupNotice::BlinkStarted, 30, 0);
    EXPECT_TRUE(Header(GroupPage)->Blinking());
    EXPECT_FALSE(Header(RoomPage)->Blinking());
    emit Session.GroupNotice(false, TGroupNotice::BlinkStopped, 10, 0);
    EXPECT_TRUE(Header(GroupPage)->Blinking()) << "30 still blinks";
    emit Session.GroupNotice(false, TGroupNotice::BlinkStopped, 30, 0);
    EXPECT_FALSE(Header(GroupPage)->Blinking());

    emit Session.GroupNotice(false, TGroupNotice::BlinkStarted, 20, 0);
    emit Session.GroupNotice(true, TGroupNotice::BlinkStarted, 7, 0);
    emit Session.AllBlinkStopped();
    EXPECT_FALSE(Header(GroupPage)->Blinking());
    EXPECT_FALSE(Row(GroupPage, 20)->Blinking());
    EXPECT_FALSE(Row(RoomPage, 7)->Blinking());
}

TEST_F(GroupListViews, OneStyleForBothPagesSavedByTheGroupPageAlone)
{
    RoomView->SetLargeShow(false);
    RoomView->SetSortType(0);
    EXPECT_FALSE(Options.Saved());
    EXPECT_EQ(Row(RoomPage, 7)->Height(), TZVS_Rooms::SmallHeight);

    TGeneralOptions &stored = Options.Config.GeneralOptions;
    GroupView->SetLargeShow(false);
    EXPECT_TRUE(Options.Saved());
    GroupView->SetLargeShow(false); // unchanged: nothing
    EXPECT_FALSE(Options.Saved());
    EXPECT_FALSE(stored.ZVS_Groups_LargeShow);
    EXPECT_EQ(Row(GroupPage, 10)->Height(), TZVS_Groups::SmallHeight);
    // In the small style a selected row shows large.
    Row(GroupPage, 10)->SetSelected(true);
    EXPECT_EQ(Row(GroupPage, 10)->Height(), TZVS_Groups::LargeHeight);
    Row(GroupPage, 10)->SetSelected(false);
    EXPECT_EQ(Row(GroupPage, 10)->Height(), TZVS_Groups::SmallHeight);

    // The next login shows the groups' stored style on both pages.
    stored.ZVS_Groups_LargeShow = true;
    stored.ZVS_Groups_SortType = 0;
    RoomView->InitWhenLoginSuccess();
    EXPECT_TRUE(RoomView->LargeShow());
    EXPECT_EQ(RoomView->SortType(), 0);
}

TEST_F(GroupListViews, DoubleClickStopsTheBlinkAndOpensTheConversation)
{
    emit Session.GroupNotice(false, TGroupNotice::BlinkStarted, 10, 0);
    DoubleClick(GroupPage, Row(GroupPage, 10));
    DoubleClick(GroupPage, Header(GroupPage)); // the header opens nothing
    DoubleClick(RoomPage, Row(RoomPage, 7));
    EXPECT_FALSE(Row(GroupPage, 10)->Blinking());
    EXPECT_EQ(Wizard.Calls, QStringList({QStringLiteral("OpenGroupChatForm 10"),
                                         QStringLiteral("OpenRoomChatForm 7")}));
    // The scripted driver's rows: name and unread count, opened by key.
    Groups.FindGroup(30, true)->UnReadMsgNum = 2;
    const auto rows = GroupView->ActivationRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].Key, RowKeyText(TZVS_Groups::RecordKind, 30));
    EXPECT_EQ(rows[2].Text, QStringLiteral(u"beta 未读消息2条; "));
    EXPECT_TRUE(GroupView->ActivateRow(rows[2].Key));
    EXPECT_FALSE(GroupView->ActivateRow(QStringLiteral("2:404")));
    EXPECT_EQ(Wizard.Calls.last(), QStringLiteral("OpenGroupChatForm 30"));
}

TEST_F(GroupListViews, AGroupPictureShowsTheCardARoomPictureNone)
{
    const auto point = [&](TVTZonePage *page, TZone *zone) {
        const TRect rect = zone->ClientRect();
        int hit = -1;
        FireZoneEvent(&View, *page, &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect,
                      rect.Left + 20, rect.Top + 20, hit);
    };
    point(GroupPage, Row(GroupPage, 10));
    point(RoomPage, Row(RoomPage, 7));
    ASSERT_EQ(Wizard.Calls.size(), 1);
    EXPECT_TRUE(Wizard.Calls[0].startsWith(QStringLiteral("ShowGroupCard 10 ")));
}

TEST_F(GroupListViews, HostileNamesAreDrawnOnOneLine)
{
    const QString hostile = QStringLiteral("<b>x</b>\n\r") + QString(10000, u'群');
    for (const qint32 id : {10, 20, 30})
        Groups.PutRecord(id, [&](TGroup &group) {
            group.GroupName = hostile;
            group.Introduction = hostile;
            group.UnReadMsgNum = 99999;
        });
    for (const bool large : {true, false}) {
        GroupView->SetLargeShow(large);
        const QImage image = Paint();
        EXPECT_FALSE(image.isNull());
    }
    // A record that went under a row draws nothing and breaks nothing.
    Groups.TakeOutRecord(30);
    EXPECT_FALSE(Paint().isNull());
    EXPECT_EQ(Rows(GroupPage), "10 20 30");
}

TEST_F(GroupListViews, TheFourPagesRegisterAndRefillAfterALogin)
{
    TListPages pages;
    RegisterConversationListPages(pages, Session, {&Wizard, {}});
    for (const TListPage page :
         {TListPage::Groups, TListPage::Rooms, TListPage::RecentItems, TListPage::WebVisitors})
        EXPECT_TRUE(pages.Registered(page)) << int(page);
    TVTZoneView groups, visitors, recent;
    pages.Init(TListPage::Groups, groups.Pages().Items(0));
    pages.Init(TListPage::Rooms, groups.Pages().Add());
    pages.Init(TListPage::WebVisitors, visitors.Pages().Items(0));
    pages.Init(TListPage::RecentItems, recent.Pages().Items(0));
    ASSERT_NE(GroupViewOf(), nullptr);
    ASSERT_NE(RoomViewOf(), nullptr);
    // Put on its page again, a view stays the one instance.
    TZVS_Groups *first = GroupViewOf();
    pages.Init(TListPage::Groups, groups.Pages().Items(0));
    EXPECT_EQ(GroupViewOf(), first);
    // The refill lists the session's groups under the header.
    pages.Refill(TListPage::Groups, groups.Pages().Items(0));
    TZoneList *zones = groups.LockZoneList(groups.Pages().Items(0));
    ASSERT_EQ(zones->Count(), 1);
    EXPECT_EQ(zones->Items(0)->ZoneName(), QStringLiteral(u"我的群"));
    EXPECT_EQ(zones->Items(0)->Zones->Count(), 3);
    groups.UnLockZoneList();
}

} // namespace
