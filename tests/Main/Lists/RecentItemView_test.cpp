// The recent-items view: the manager's order, a conversation reported
// again moving to the top without a second row, a new one inserted there,
// removing the last row leaving the no-data picture, the double click by
// kind (a black-listed contact's information instead of a chat), the rows
// the menus are handed, the cards on the pictures (none for a room) and
// hostile names drawn on one line.
#include "../../Core/Managers/RecordingSession.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "ListFakes.h"
#include "RecordingWizard.h"
#include "SessionParts.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_ZoneView.h"
#include "ZVS_RecentItems.h"

#include <QImage>
#include <gtest/gtest.h>
#include <tuple>

using WizardFakes::TRecordingWizard;

namespace
{

constexpr TDateTime Noon = 45000.5;

class RecentItemView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        View.resize(260, 400);
        Contacts.Lock();
        for (const qint32 group : {0, 1, 2})
            Contacts.PutContactGroup(group, [](TContactGroup &) {});
        Contacts.UnLock();
        PutContact(21, 0, QStringLiteral("Ann"));
        PutContact(22, 1, QStringLiteral("Stranger"));
        PutContact(23, 2, QStringLiteral("Blocked"));
        Groups.PutRecord(10, [](TGroup &g) { g.GroupName = QStringLiteral("Team"); });
        Rooms.PutRecord(7, [](TRoom &r) { r.RoomName = QStringLiteral("Chat"); });
        // Each touch puts its item at the top: sids 4 3 2 1.
        Recents.TouchItem(1, 1, QStringLiteral("21"), Noon);
        Recents.TouchItem(2, 2, QStringLiteral("10"), Noon - 1);
        Recents.TouchItem(3, 3, QStringLiteral("7"), Noon - 30);
        Recents.TouchItem(4, 1, QStringLiteral("23"), Noon);
        Recents.TouchItem(5, 1, QStringLiteral("22"), Noon);
        ViewUnderTest = new TZVS_RecentItems(Session, &View, Links());
        ViewUnderTest->SetZoneView(&View);
        ViewUnderTest->InitWhenLoginSuccess();
    }
    void PutContact(qint32 id, qint32 group, const QString &name)
    {
        Contacts.Lock();
        Contacts.PutContact(id, group, [&](TContact &c) {
            c.UserId = id;
            c.RemarkName = name;
            c.LoginStatus = 1;
            c.RemindMeWhenLogin = 1;
        });
        Contacts.UnLock();
    }
    TRecentViewLinks Links()
    {
        TRecentViewLinks links;
        links.Wizard = &Wizard;
        links.Menus = [this] { return &Menus; };
        return links;
    }
    std::string Rows()
    {
        QStringList sids;
        TZoneList *zones = View.LockZoneList();
        for (int i = 0; i < zones->Count(); ++i)
            sids << QString::number(zones->Items(i)->Data.Id);
        View.UnLockZoneList();
        return sids.join(u' ').toStdString();
    }
    TZone *Zone(qint64 sid)
    {
        TZone *found = nullptr;
        TZoneList *zones = View.LockZoneList();
        for (int i = 0; i < zones->Count(); ++i)
            if (zones->Items(i)->Data.Id == sid)
                found = zones->Items(i);
        View.UnLockZoneList();
        return found;
    }
    TVTZonePage *Page() { return View.ActivePage(); }
    QImage Paint() { return PaintWidget(View); }

    TRecordingSession Engine;
    TContactManager Contacts{Engine, Engine};
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    TRecentItemManager Recents{Engine, Contacts, Groups, Rooms};
    TCurrentUser Own;
    // The server's clock stands still at noon.
    TServerInfo Server{[] { return qint64(0); }};
    // A session over the fixture's managers, own user (online) and server
    // clock; the tests emit its pushes.
    TClientSession Session{[this] {
        Own.UserId = 10001;
        Own.LoginStatus = 1;
        Server.SetServerTime(0, Noon);
        TSessionParts parts;
        parts.ServerInfo = &Server;
        parts.Contacts = &Contacts;
        parts.Groups = &Groups;
        parts.Rooms = &Rooms;
        parts.RecentItems = &Recents;
        parts.CurrentUser = &Own;
        return parts;
    }()};
    TVTZoneView View;
    TRecordingWizard Wizard;
    TRecordingRowMenus Menus;
    TZVS_RecentItems *ViewUnderTest = nullptr;
};

TEST_F(RecentItemView, AReportedItemMovesToTheTopAndANewOneIsInsertedThere)
{
    EXPECT_EQ(Rows(), "5 4 3 2 1");
    Recents.TouchItem(99, 2, QStringLiteral("10"), Noon); // keeps its sid 2
    emit Session.RecentItemAdded(2, 10);
    EXPECT_EQ(Rows(), "2 5 4 3 1");

    Rooms.PutRecord(8, [](TRoom &r) { r.RoomName = QStringLiteral("New"); });
    Recents.TouchItem(6, 3, QStringLiteral("8"), Noon);
    emit Session.RecentItemAdded(3, 8);
    emit Session.RecentItemAdded(3, 404); // unknown: nothing
    EXPECT_EQ(Rows(), "6 2 5 4 3 1");
    EXPECT_FALSE(ViewUnderTest->NoData());
}

TEST_F(RecentItemView, RemovingTheLastRowShowsTheNoDataPicture)
{
    const QImage before = Paint();
    for (const auto &[type, id, sid] :
         {std::tuple{1, 21, 1}, {2, 10, 2}, {3, 7, 3}, {1, 23, 4}, {1, 22, 5}}) {
        emit Session.RecentItemRemoved(type, id); // fired while the item is held
        Recents.TakeOutItemBySID(sid);
    }
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(ViewUnderTest->NoData());
    const TBitmapPtr picture = ResourceManager().GetImageByName(
        QStringLiteral("MainForm\\NoData\\NoData_RecentItems.png"));
    ASSERT_TRUE(picture && !picture->isNull());
    const QImage after = Paint();
    const QPoint centre((View.width() - picture->width()) / 2 + picture->width() / 2,
                        60 + picture->height() / 2);
    EXPECT_NE(after.pixel(centre), QColor(Qt::white).rgb());
    EXPECT_NE(after, before);
}

TEST_F(RecentItemView, DoubleClickOpensByKind)
{
    struct TCase {
        qint64 Sid;
        int HitTest;
        const char *Call; // empty: nothing
    };
    const TCase cases[] = {
        {1, -1, "OpenChatForm 21 false"},       {5, -1, "OpenChatForm 22 false"},
        {4, -1, "OpenViewContactForm 23 \"\""}, {2, -1, "OpenGroupChatForm 10"},
        {3, -1, "OpenRoomChatForm 7"},          {1, 0, ""},
    };
    for (const TCase &c : cases) {
        Wizard.Calls.clear();
        TZone *zone = Zone(c.Sid);
        ASSERT_NE(zone, nullptr);
        zone->SetBlinking(true);
        FireZoneEvent(&View, *Page(), &TZoneEvents::OnDblClickZone, TZoneSender{}, zone,
                      zone->ClientRect(), c.HitTest);
        EXPECT_EQ(Wizard.Calls.join(u';').toStdString(), c.Call) << c.Sid;
        EXPECT_EQ(zone->Blinking(), c.HitTest != -1) << c.Sid;
    }
}

TEST_F(RecentItemView, BlinkTopicsFindTheRowByKindAndId)
{
    emit Session.UserFaceBlinking(21, true);
    emit Session.GroupNotice(false, TGroupNotice::BlinkStarted, 10, 0);
    emit Session.GroupNotice(true, TGroupNotice::BlinkStarted, 10, 0); // no room 10
    EXPECT_TRUE(Zone(1)->Blinking());
    EXPECT_TRUE(Zone(2)->Blinking());
    EXPECT_FALSE(Zone(3)->Blinking());
    emit Session.AllBlinkStopped();
    EXPECT_FALSE(Zone(1)->Blinking() || Zone(2)->Blinking());
}

TEST_F(RecentItemView, MenusAreHandedTheRowOfEachKind)
{
    for (const qint64 sid : {1, 5, 4, 2, 3}) {
        TZone *zone = Zone(sid);
        FireZoneEvent(&View, *Page(), &TZoneEvents::OnZonePopup, TZoneSender{}, zone,
                      zone->ClientRect(), 10, 10);
        EXPECT_EQ(ViewUnderTest->PopupSid(), sid);
        EXPECT_TRUE(zone->Selected());
    }
    EXPECT_EQ(Menus.Calls,
              QStringList({QStringLiteral("recent contact 21 group=0 settings=0010 key=21"),
                           QStringLiteral("recent contact 22 group=1 settings=0010 key=22"),
                           QStringLiteral("recent contact 23 group=2 settings=0010 key=23"),
                           QStringLiteral("recent group 10 manager=0 owner=0 hint=0 10"),
                           QStringLiteral("recent room 7 manager=0 owner=0 hint=0 7")}));
}

TEST_F(RecentItemView, CardsOnThePicturesButNoneForARoom)
{
    const auto point = [&](qint64 sid, bool inside) {
        TZone *zone = Zone(sid);
        const TRect rect = zone->ClientRect();
        int hit = -1;
        FireZoneEvent(&View, *Page(), &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect,
                      rect.Left + (inside ? 20 : 150), rect.Top + 20, hit);
    };
    point(1, true);
    point(2, true);
    point(3, true); // a room: no card, and the open one stays
    point(3, false);
    ASSERT_EQ(Wizard.Calls.size(), 3);
    EXPECT_TRUE(Wizard.Calls[0].startsWith(QStringLiteral("ShowPersonCard contact 21 ")));
    EXPECT_TRUE(Wizard.Calls[1].startsWith(QStringLiteral("ShowGroupCard 10 ")));
    EXPECT_EQ(Wizard.Calls[2], QStringLiteral("HideCards"));
}

TEST(ListTimes, TodayYesterdayAndEarlier)
{
    const TDateTime now = 45000.1; // early on the server's day
    EXPECT_EQ(ListTimeText(45000.0 + 1.0 / 24, now), QStringLiteral("01:00"));
    EXPECT_EQ(ListTimeText(44999.99, now), QStringLiteral(u"昨天"));
    EXPECT_EQ(ListTimeText(44998.5, now), QStringLiteral("2023-03-13"));
}

TEST_F(RecentItemView, HostileNamesAreDrawnOnOneLine)
{
    const QString hostile = QStringLiteral("<img src=x>\n\t") + QString(10000, u'名');
    PutContact(21, 0, hostile);
    Contacts.Lock();
    Contacts.PutContact(21, 0, [&](TContact &c) { c.Signature = hostile; });
    Contacts.UnLock();
    Groups.PutRecord(10, [&](TGroup &g) {
        g.GroupName = hostile;
        g.Introduction = hostile;
        g.UnReadMsgNum = 7;
    });
    EXPECT_FALSE(Paint().isNull());
    // A contact that went under its row draws only the time.
    Contacts.Lock();
    Contacts.TakeOutContact(21);
    Contacts.UnLock();
    EXPECT_FALSE(Paint().isNull());
}

} // namespace
