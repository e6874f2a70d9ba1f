// The contacts view: the contact order of the three sort types with online
// contacts first, the group order with a new group at count - 2, the zones
// following the manager's changes, blinking bubbling up to the group and
// how blinking rows are drawn, the menus handed the manager's groups, the
// view style saved only on a change, the face animation timer, the face
// squares opening the card, hostile names, and a view made while a login is
// reported.
#include "../Core/Managers/RecordingSession.h"
#include "../support/TestOptions.h"
#include "../support/TestSession.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "ContactRoster.h"
#include "PeerRoster.h"
#include "RecordingWizard.h"
#include "SessionParts.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_ZoneGeometry.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Contacts.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

using namespace TestPeer;
using namespace ContactRoster;
using WizardFakes::TRecordingWizard;

namespace
{

TEST(ContactSort, ThreeSortTypesThenOnlineFirst)
{
    // id, order index, name, user name, online.
    using TRow = std::tuple<qint32, qint32, QString, QString, bool>;
    const QList<TRow> rows = {
        {5, 0, "b", "u5", false}, {3, 9, "c", "u3", false}, {4, 0, "a", "u4", true},
        {1, 0, "b", "u1", false}, {2, 9, "d", "u2", true},
    };
    const struct {
        int SortType;
        std::vector<qint32> Want; // equal keys never share a place here
    } cases[] = {
        // order index larger first, then name, then user name; online first
        {0, {2, 4, 3, 1, 5}},
        {1, {2, 4, 1, 3, 5}},
        {2, {4, 2, 5, 1, 3}}, // 5 and 1 share the name: either order
        {7, {4, 2, 5, 3, 1}}, // no order: only the online partition
    };
    const TNameOrder order;
    for (const auto &c : cases) {
        std::vector<TContactSortItem> items;
        for (const auto &[id, index, name, user, online] : rows)
            items.push_back({id, index, name, user, online});
        QHash<qint32, TContactKeys> keys;
        SortContactItems(items, c.SortType, order, keys);
        std::vector<qint32> got;
        for (const TContactSortItem &item : items)
            got.push_back(item.UserId);
        if (c.SortType == 2) {
            // Equal keys are not asserted.
            EXPECT_EQ(std::vector<qint32>(got.begin(), got.begin() + 2),
                      std::vector<qint32>(c.Want.begin(), c.Want.begin() + 2));
            EXPECT_EQ(got.back(), 3);
        } else {
            EXPECT_EQ(got, c.Want) << "sort type " << c.SortType;
        }
    }
}

TEST(ContactSort, AFirstSortOfManyNamesKeepsEveryKeyItCompares)
{
    // Hundreds of keys made in one sort grow the hash while it fills.
    std::vector<TContactSortItem> items;
    for (qint32 id = 1; id <= 600; ++id)
        items.push_back({id, 0, QStringLiteral("n%1").arg(700 - id, 4, 10, QLatin1Char('0')),
                         QStringLiteral("u%1").arg(id), false});
    QHash<qint32, TContactKeys> keys;
    SortContactItems(items, 0, TNameOrder(), keys);
    ASSERT_EQ(items.size(), 600u);
    EXPECT_EQ(items.front().UserId, 600);
    EXPECT_EQ(items.back().UserId, 1);
    EXPECT_EQ(keys.size(), 600);
}

// Records what the view hands the data module's poppers.
class TRecordingMenus : public IRowMenus
{
public:
    QStringList Calls;
    TVTPopupMenu *PrepareTrayIconMenu(bool, bool) override { return nullptr; }
    TVTPopupMenu *PrepareContactsClientMenu(const TContactsViewState &view) override
    {
        Calls << QStringLiteral("client %1 %2").arg(view.StrangerShown).arg(view.BlackListShown);
        return nullptr;
    }
    TVTPopupMenu *PrepareContactGroupMenu(qint32 id, const TContactSettings &settings,
                                          const TContactsViewState &view) override
    {
        Calls << QStringLiteral("group %1 hide %2 large %3 sort %4")
                     .arg(id)
                     .arg(settings.HideWhenOnline)
                     .arg(view.LargeShow)
                     .arg(view.SortType);
        return nullptr;
    }
    TVTPopupMenu *PrepareContactMenu(const TContactRow &contact,
                                     const QList<QPair<qint32, QString>> &groups) override
    {
        QStringList names;
        for (const auto &group : groups)
            names << QStringLiteral("%1=%2").arg(group.first).arg(group.second);
        Calls << QStringLiteral("contact %1 in %2 nomsg %3: %4")
                     .arg(contact.UserId)
                     .arg(contact.ContactGroupId)
                     .arg(contact.Settings.NoMessage)
                     .arg(names.join(u' '));
        return nullptr;
    }
    TVTPopupMenu *PrepareDepartmentMenu(qint64, TDepartView) override { return nullptr; }
    TVTPopupMenu *PrepareDepartUserMenu(qint32, bool, TDepartView) override { return nullptr; }
    TVTPopupMenu *PrepareGroupsClientMenu(const TGroupsViewState &) override { return nullptr; }
    TVTPopupMenu *PrepareGroupMenu(const TGroupRow &) override { return nullptr; }
    TVTPopupMenu *PrepareRoomMenu(const TGroupRow &) override { return nullptr; }
    TVTPopupMenu *PrepareRecentContactMenu(const TContactRow &, const QString &) override
    {
        return nullptr;
    }
    TVTPopupMenu *PrepareRecentGroupMenu(const TGroupRow &, const QString &) override
    {
        return nullptr;
    }
    TVTPopupMenu *PrepareRecentRoomMenu(const TGroupRow &, const QString &) override
    {
        return nullptr;
    }
    TVTPopupMenu *PrepareAddressListMenu(TTargetKind, qint64) override { return nullptr; }
    TVTPopupMenu *PrepareWebVisitorMenu(qint32) override { return nullptr; }
    TVTPopupMenu *PrepareWebAppsMenu(TWebAppsView, TWebAppRowKind, const TWebAppsViewState &,
                                     const TWebAppRow &) override
    {
        return nullptr;
    }
};

// Groups in the login answer's order: 0, 100 "b&c", 101 "a", 102 "C",
// strangers, black list.
QList<TRosterContactGroup> Groups()
{
    TRosterContactGroup own = Group(100, QStringLiteral("b&c"),
                                    {Contact(21, "Bob"), Contact(22, "Ann", 1), Contact(23, "Cy")});
    own.HideWhenOnline = 1;
    TRosterContact quiet = Contact(31, "Dee");
    quiet.NoMessage = 1;
    return {Group(0, QStringLiteral("我的好友"), {Contact(11, "Eve", 1), Contact(12, "Al")}),
            own,
            Group(101, QStringLiteral("a"), {quiet}),
            Group(102, QStringLiteral("C")),
            Group(1, QStringLiteral("陌生人"), {Contact(41, "Stranger")}),
            Group(2, QStringLiteral("黑名单"), {Contact(51, "Black")})};
}

class ContactsView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Own.LoginStatus = 1;
        Page = View.Pages().Items(0);
        View.resize(260, 600);
        TContactsViewLinks links;
        links.Wizard = &Wizard;
        links.Menus = [this] { return &Menus; };
        Controller = new TZVS_Contacts(Session, &View, links);
        Controller->SetZonePage(Page);
        Login(Groups());
    }
    void Login(const QList<TRosterContactGroup> &groups)
    {
        TPeerRoster roster;
        roster.ContactGroups = groups;
        TBTDOC20 doc;
        doc.SetName("Users.Login[ACK]");
        AppendRosterNodes(*doc.TopNode(), roster);
        Manager.InitWhenLoginSuccess(doc);
        emit Session.LoggedIn();
    }
    // The root zones' ids; with children, the children of group in order.
    std::string Shape(qint64 group = -1)
    {
        QStringList ids;
        TZoneList *zones = View.LockZoneList(Page);
        for (int i = 0; i < zones->Count(); ++i) {
            TZone *zone = zones->Items(i);
            if (group < 0)
                ids << QString::number(zone->Data.Id);
            else if (zone->Data.Id == group)
                for (int c = 0; c < zone->Zones->Count(); ++c)
                    ids << QString::number(zone->Zones->Items(c)->Data.Id);
        }
        View.UnLockZoneList();
        return ids.join(u' ').toStdString();
    }
    TZone *Zone(qint64 group, qint64 contact = -1)
    {
        TZone *found = nullptr;
        TZoneList *zones = View.LockZoneList(Page);
        for (int i = 0; i < zones->Count(); ++i) {
            TZone *zone = zones->Items(i);
            if (zone->Data.Id != group)
                continue;
            found = zone;
            for (int c = 0; contact >= 0 && c < zone->Zones->Count(); ++c)
                if (zone->Zones->Items(c)->Data.Id == contact)
                    return View.UnLockZoneList(), zone->Zones->Items(c);
            if (contact >= 0)
                found = nullptr;
        }
        View.UnLockZoneList();
        return found;
    }
    TContactPtr Record(qint32 userId) { return Manager.FindContact(QString::number(userId), true); }
    // What drawing the zone at rect paints.
    QRect Painted(TZone *zone, const QRect &rect)
    {
        QPicture picture;
        QPainter painter(&picture);
        FireZoneEvent(&View, *Page, &TZoneEvents::OnDrawZone, TZoneSender{TZoneSender::Page, Page},
                      static_cast<QPainter &>(painter), zone, rect);
        painter.end();
        return picture.boundingRect();
    }
    void Popup(TZone *zone)
    {
        FireZoneEvent(&View, *Page, &TZoneEvents::OnZonePopup, TZoneSender{}, zone, TRect{}, 0, 0);
    }

    // The style the options hold.
    TContactsStyle Stored() const
    {
        const TGeneralOptions &options = Options.Config.GeneralOptions;
        return {options.ZVS_Contacts_LargeShow, options.ZVS_Contacts_ShowUserId,
                options.ZVS_Contacts_SortType};
    }
    bool Saved() const { return Options.Saved(); }

    TRecordingSession Engine;
    TContactManager Manager{Engine, Engine};
    TCurrentUser Own;
    SessionTest::TTestOptions Options{Own};
    // A session over the fixture's contacts, own user and options (the
    // default style); the tests emit its pushes.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.Contacts = &Manager;
        parts.CurrentUser = &Own;
        parts.SystemConfig = &Options.Config;
        return parts;
    }()};
    TRecordingWizard Wizard;
    TRecordingMenus Menus;
    TVTZoneView View;
    TVTZonePage *Page = nullptr;
    TZVS_Contacts *Controller = nullptr;
};

TEST_F(ContactsView, AViewMadeWhileALoginIsReportedShowsThatLogin)
{
    // The main window and its pages are made inside LoggedIn when an
    // automatic login ends before the login window's first paint; Qt does
    // not call the view's own connection for that signal.
    const std::string shown = Shape();
    TSessionParts parts;
    parts.Engine = std::make_shared<SessionTest::TRecordingEngine>();
    parts.Contacts = &Manager;
    parts.CurrentUser = &Own;
    parts.SystemConfig = &Options.Config;
    TClientSession session(parts);
    Page = View.Pages().Add();
    QObject::connect(&session, &TClientSession::LoggedIn, &session,
                     [&] { InitZVS_Contacts(session, Page, {}); });
    emit session.LoggedIn();
    EXPECT_EQ(Shape(), shown);
    EXPECT_EQ(Shape(100), "22 21 23");
}

TEST_F(ContactsView, GroupOrderAndANewGroupAtCountMinusTwo)
{
    // Positions 2 to count - 2 by name, ordinally ("C" < "a" < "陌").
    EXPECT_EQ(Shape(), "0 100 102 101 1 2");
    // Online first, then by name.
    EXPECT_EQ(Shape(100), "22 21 23");
    EXPECT_EQ(Shape(0), "11 12");
    {
        TManagerLock lock(Manager);
        Manager.PutContactGroup(103, [](TContactGroup &g) { g.ContactGroupName = "B"; });
    }
    emit Session.ContactGroupsChanged({103});
    EXPECT_EQ(Shape(), "0 100 103 102 101 1 2");
}

TEST_F(ContactsView, ZonesFollowTheManager)
{
    {
        TManagerLock lock(Manager);
        Manager.MoveContactToGroup(21, 101);
        Manager.TakeOutContact(23);
    }
    emit Session.ContactsChanged({});
    EXPECT_EQ(Shape(100), "22");
    EXPECT_EQ(Shape(101), "21 31");
    // A removed group's contacts go to the end of the default group.
    {
        TManagerLock lock(Manager);
        Manager.TakeOutContactGroup(101);
    }
    emit Session.ContactsChanged({101});
    EXPECT_EQ(Shape(), "0 100 102 1 2");
    EXPECT_EQ(Shape(0), "11 12 21 31");
    // Presence moves a contact to the front, sorted once before the paint.
    Record(12)->LoginStatus = 2;
    emit Session.PresenceChanged({12});
    emit Session.PresenceChanged({12, 11});
    Controller->SortMarkedGroups();
    EXPECT_EQ(Shape(0), "12 11 21 31");
}

TEST_F(ContactsView, ARemovedGroupWithoutADefaultGroupDropsItsContacts)
{
    QList<TRosterContactGroup> groups = Groups();
    groups.removeFirst(); // no group 0
    Login(groups);
    {
        TManagerLock lock(Manager);
        Manager.TakeOutContactGroup(100);
    }
    emit Session.ContactsChanged({100});
    EXPECT_EQ(Shape(), "101 102 1 2");
    // Nothing of the dropped contacts answers.
    emit Session.UserFaceBlinking(21, true);
    for (const TVTActivationRow &row : Controller->ActivationRows())
        EXPECT_NE(row.Key, RowKeyText(TZVS_Contacts::ContactKind, 21));
}

TEST_F(ContactsView, MenusGetTheManagersGroupsWithAmpersandsDoubled)
{
    Popup(Zone(100, 21));
    Popup(Zone(100));
    Popup(Zone(101, 31));
    FireZoneEvent(&View, *Page, &TZoneEvents::OnClientPopup, TZoneSender{}, 0, 0);
    const QString all = QStringLiteral("0=我的好友 100=b&&c 101=a 102=C 1=陌生人 2=黑名单");
    EXPECT_EQ(Menus.Calls,
              QStringList({"contact 21 in 100 nomsg 0: " + all, "group 100 hide 1 large 1 sort 0",
                           "contact 31 in 101 nomsg 1: " + all, "client 1 1"}));
    EXPECT_EQ(Controller->PopupZone(), std::nullopt);
    Controller->ToggleStrangerGroup();
    Menus.Calls.clear();
    FireZoneEvent(&View, *Page, &TZoneEvents::OnClientPopup, TZoneSender{}, 0, 0);
    EXPECT_EQ(Menus.Calls, QStringList{"client 0 1"});
}

TEST_F(ContactsView, AnEndedLoginLeavesNoRowForALeftOverMenuToActOn)
{
    Popup(Zone(100, 21));
    ASSERT_NE(Controller->PopupZone(), std::nullopt);
    EXPECT_EQ(Controller->PopupZone()->Id, 21);
    emit Session.LoggedOut();
    EXPECT_EQ(Controller->PopupZone(), std::nullopt);
}

TEST_F(ContactsView, TheStyleIsSavedOnlyWhenItChanges)
{
    Controller->SetSortType(0);
    Controller->SetLargeShow(true);
    Controller->SetShowUserId(false);
    EXPECT_FALSE(Saved());
    Controller->SetSortType(1);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored(), (TContactsStyle{true, false, 1}));
    EXPECT_EQ(Shape(100), "22 21 23"); // by id, online first
    Controller->SetLargeShow(false);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Stored(), (TContactsStyle{false, false, 1}));
    EXPECT_EQ(Zone(100, 21)->Height(), TZVS_Contacts::SmallHeight);
    // A style read at login takes effect there.
    TGeneralOptions &options = Options.Config.GeneralOptions;
    options.ZVS_Contacts_ShowUserId = true;
    options.ZVS_Contacts_SortType = 2;
    options.ZVS_Contacts_LargeShow = true;
    Login(Groups());
    EXPECT_EQ(Controller->Style(), (TContactsStyle{true, true, 2}));
    EXPECT_FALSE(Saved());
}

TEST_F(ContactsView, BlinkingBubblesUpAndHowBlinkingRowsAreDrawn)
{
    emit Session.UserFaceBlinking(21, true);
    emit Session.UserFaceBlinking(23, true);
    TZone *group = Zone(100);
    TZone *contact = Zone(100, 21);
    EXPECT_TRUE(group->Blinking());
    emit Session.UserFaceBlinking(21, false);
    EXPECT_TRUE(group->Blinking()); // 23 still blinks
    emit Session.UserFaceBlinking(21, true);

    const QRect row(0, 100, 260, TZVS_Contacts::LargeHeight);
    const QRect head(0, 0, 260, TZVS_Contacts::GroupHeight);
    // Each tick flips the state: the header vanishes in state 1, the
    // contact row moves a pixel up and left in state 0 and never vanishes.
    QRect inPlace;
    for (int tick = 0; tick < 4; ++tick) {
        group->BlinkTick = true;
        contact->BlinkTick = true;
        const QRect painted = Painted(group, head);
        EXPECT_EQ(painted.isEmpty(), group->BlinkState == 1) << tick;
        const QRect drawn = Painted(contact, row);
        ASSERT_FALSE(drawn.isEmpty()) << tick;
        contact->BlinkTick = false;
        EXPECT_EQ(Painted(contact, row), drawn) << "no tick, no flip";
        if (contact->BlinkState == 1)
            inPlace = drawn;
        else
            EXPECT_EQ(drawn, inPlace.translated(-1, -1)) << tick;
    }
    // A double click stops the contact; the group blinks on for 23.
    FireZoneEvent(&View, *Page, &TZoneEvents::OnDblClickZone, TZoneSender{}, contact, TRect{}, -1);
    EXPECT_FALSE(contact->Blinking());
    EXPECT_TRUE(group->Blinking());
    emit Session.AllBlinkStopped();
    EXPECT_FALSE(group->Blinking());
    EXPECT_FALSE(Zone(100, 23)->Blinking());
}

TEST_F(ContactsView, DoubleClicksOpenChatsOrTheBlackListsInformation)
{
    FireZoneEvent(&View, *Page, &TZoneEvents::OnDblClickZone, TZoneSender{}, Zone(100, 22), TRect{},
                  -1);
    FireZoneEvent(&View, *Page, &TZoneEvents::OnDblClickZone, TZoneSender{}, Zone(2, 51), TRect{},
                  -1);
    EXPECT_TRUE(Controller->ActivateRow(RowKeyText(TZVS_Contacts::ContactKind, 11)));
    EXPECT_FALSE(Controller->ActivateRow(QStringLiteral("1:999")));
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenChatForm 22 false", "OpenViewContactForm 51 \"\"",
                                         "OpenChatForm 11 false"}));
}

TEST_F(ContactsView, ThePaintTimerRunsOnlyForASelectedAnimatedFace)
{
    // Contact 22 (online) with a two-frame animation.
    const TContactPtr ann = Record(22);
    ann->Face = std::make_shared<TOtherUserFace>();
    ann->Face->FaceImageBuilt = true;
    ann->Face->FaceAnimated = true;
    ann->Face->Frames = {QImage(40, 40, QImage::Format_ARGB32),
                         QImage(40, 40, QImage::Format_ARGB32)};
    ann->Face->FrameDelays = {10, 10};
    ann->Face->FrameCount = 2;
    qint64 now = 0;
    SetFaceTickSource([&now] { return now; });
    const struct {
        qint32 UserId;
        bool Selected;
        quint8 Status;
        bool Handled, Moves; // Moves: the timer waits for the next frame
    } cases[] = {
        {22, true, 1, true, true},    // selected, online: moves on
        {22, true, 5, true, false},   // hidden: kept going, not moved
        {22, false, 1, false, false}, // not selected
        {21, true, 1, false, false},  // no animated face
    };
    for (const auto &c : cases) {
        TZone *zone = Zone(100, c.UserId);
        zone->SetSelected(c.Selected);
        Record(c.UserId)->LoginStatus = c.Status;
        now += 1000; // the frame's delay has passed
        View.ClosePaintTimer();
        bool handle = false, redraw = false;
        FireZoneEvent(&View, *Page, &TZoneEvents::OnPaintTimer, TZoneSender{}, zone, TRect{},
                      handle, redraw);
        EXPECT_EQ(handle, c.Handled) << c.UserId << ' ' << int(c.Status);
        // A new frame repaints the face, never the whole row.
        EXPECT_FALSE(redraw) << c.UserId << ' ' << int(c.Status);
        EXPECT_EQ(View.PaintTimerEnable(), c.Moves) << c.UserId << ' ' << int(c.Status);
        if (c.Moves) {
            EXPECT_EQ(View.PaintTimerWait(), 70); // the frame's delay, 10 x 7 ms
        }
    }
    View.ClosePaintTimer();
    SetFaceTickSource({});
    // Drawing a selected online animated face starts the timer.
    Record(22)->LoginStatus = 1;
    Zone(100, 22)->SetSelected(true);
    View.ClosePaintTimer();
    Painted(Zone(100, 22), QRect(0, 0, 260, 56));
    EXPECT_TRUE(View.PaintTimerEnable());
    View.ClosePaintTimer();
    Record(22)->LoginStatus = 0;
    Painted(Zone(100, 22), QRect(0, 0, 260, 56));
    EXPECT_FALSE(View.PaintTimerEnable());
}

TEST_F(ContactsView, FaceSquaresOpenTheCard)
{
    const int c = Controller->FrameCornerSize;
    const TRect rect = TRect::FromBounds(0, 100, 260, 56);
    const struct {
        bool Large;
        int X, Y;
        QString Call;
    } cases[] = {
        {true, 6, 104, "ShowPersonCard contact 21"},
        {true, 2 * c + 45, 2 * c + 143, "ShowPersonCard contact 21"},
        {true, 2 * c + 47, 110, "HideCards"},
        {false, 2 * c + 25, 110, "ShowPersonCard contact 21"},
        {false, 2 * c + 27, 110, "HideCards"},
        {false, 5, 110, "HideCards"},
    };
    for (const auto &k : cases) {
        Controller->SetLargeShow(k.Large);
        Wizard.Calls.clear();
        int hit = -1;
        FireZoneEvent(&View, *Page, &TZoneEvents::OnZoneHitTest, TZoneSender{}, Zone(100, 21), rect,
                      k.X, k.Y, hit);
        ASSERT_EQ(Wizard.Calls.size(), 1);
        EXPECT_TRUE(Wizard.Calls[0].startsWith(k.Call)) << Wizard.Calls[0].toStdString();
    }
    Wizard.Calls.clear();
    int hit = -1;
    FireZoneEvent(&View, *Page, &TZoneEvents::OnZoneHitTest, TZoneSender{}, Zone(100), rect, 8, 110,
                  hit);
    EXPECT_EQ(Wizard.Calls, QStringList{"HideCards"});
}

TEST_F(ContactsView, HostileNamesStayInTheirRows)
{
    const QString hostile = QStringLiteral("<b>x</b>\n\r\u202E&amp;") + QString(10000, u'長');
    for (const qint32 id : {21, 22}) {
        const TContactPtr record = Record(id);
        record->ActualName = hostile;
        record->NickName = hostile;
        record->Signature = hostile;
    }
    Record(22)->LoginStatus = 0;
    {
        TManagerLock lock(Manager);
        Manager.ContactGroups().GetItem(1)->ContactGroupName = hostile + "&";
    }
    Controller->SetShowUserId(true);
    for (const bool large : {true, false}) {
        Controller->SetLargeShow(large);
        for (TZone *zone : {Zone(100), Zone(100, 21), Zone(100, 22)}) {
            const QRect row(0, 200, 260, zone->Height());
            const QRect painted = Painted(zone, row);
            EXPECT_TRUE(row.adjusted(-1, -1, 1, 1).contains(painted))
                << large << ' ' << zone->Data.Id;
        }
    }
    QImage image(260, 600, QImage::Format_ARGB32);
    View.render(&image);
    Popup(Zone(100, 21));
    EXPECT_TRUE(Menus.Calls.last().contains(QString(hostile + u'&').replace(u'&', "&&")));
}

} // namespace

TEST_F(ContactsView, ANewLoginsListOpensAtItsTop)
{
    View.resize(200, 60);
    View.EnsureBuilt();
    ASSERT_TRUE(ScrollVertBy(*Page, 40));
    ASSERT_GT(Page->VertPos, 0);
    Login(Groups());
    View.EnsureBuilt();
    EXPECT_EQ(Page->VertPos, 0);
    EXPECT_EQ(Shape(), "0 100 102 101 1 2");
}
