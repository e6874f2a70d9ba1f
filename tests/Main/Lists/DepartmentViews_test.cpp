// The department tree views: users first on each level by order index and
// name, the own unit found by climbing to the department heading it, the
// no-data picture, one instance per view however often it is put on a page,
// what a click, a double click, a hit on the face or the SMS button opens,
// presence pushes redrawing counts without moving rows, hostile names, the
// paint timer, which runs only for a selected animated face, and pages made
// while a login is reported.
#include "../Core/Managers/RecordingSession.h"
#include "../support/TestSession.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "PeerRoster.h"
#include "RecordingWizard.h"
#include "SessionParts.h"
#include "TestWait.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Departments.h"
#include "ZVS_MyDeparts.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <gtest/gtest.h>

using namespace TestPeer;
using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 OwnId = 31;

TRosterUser User(qint32 id, qint32 depart, const QString &name, qint32 order = 0)
{
    TRosterUser u = MakeRosterUser(id, depart, name);
    u.OrderValue = order;
    u.Mobile = QStringLiteral("1390000%1").arg(id);
    return u;
}

// 1 总部 (heads a unit) > 2 研发 > 3 测试; 4 分公司 at the top without a
// unit; 5 (a unit) > 6 under 4. Users sit in 2, 3 and 6.
TPeerRoster Roster()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral("总部"), 0, 1}, {2, QStringLiteral("研发"), 1, 0},
                          {3, QStringLiteral("测试"), 2, 0}, {4, QStringLiteral("分公司"), 0, 0},
                          {5, QStringLiteral("华东"), 4, 1}, {6, QStringLiteral("上海"), 5, 0}};
    roster.DepartmentUsers = {
        User(21, 2, QStringLiteral("Bob")),     User(22, 2, QStringLiteral("alice")),
        User(23, 2, QStringLiteral("Carl"), 9), User(OwnId, 3, QStringLiteral("Own")),
        User(32, 3, QStringLiteral("Dora")),    User(61, 6, QStringLiteral("Eve"))};
    return roster;
}

class DepartmentViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Load(Roster());
        Own.UserId = OwnId;
        Own.DepartId = 3;
        Own.LoginStatus = 1;
        Page0 = View.Pages().Items(0);
        Page1 = View.Pages().Add();
        View.resize(240, 400);
    }
    void TearDown() override { ::EnableSMS = false; }

    void Load(const TPeerRoster &roster)
    {
        TBTDOC20 doc;
        doc.SetName("Users.Login[ACK]");
        AppendRosterNodes(*doc.TopNode(), roster);
        Departs.InitWhenLoginSuccess(doc);
    }
    TDepartViewLinks Links()
    {
        TDepartViewLinks links;
        links.Wizard = &Wizard;
        return links;
    }
    // The zones of the page as "kind:id", depth first, children after
    // their parent in brackets when it is expanded.
    std::string Shape(TVTZonePage *page)
    {
        QString text;
        std::function<void(TZoneList &)> walk = [&](TZoneList &zones) {
            for (int i = 0; i < zones.Count(); ++i) {
                TZone *zone = zones.Items(i);
                text += QStringLiteral("%1:%2 ").arg(zone->Data.Kind).arg(zone->Data.Id);
                if (zone->Zones->Count() > 0 && zone->Expanded()) {
                    text += u"[ ";
                    walk(*zone->Zones);
                    text += u"] ";
                }
            }
        };
        TZoneList *zones = View.LockZoneList(page);
        walk(*zones);
        View.UnLockZoneList();
        return text.trimmed().toStdString();
    }
    TZone *ZoneOf(TVTZonePage *page, int kind, qint64 id)
    {
        TZone *found = nullptr;
        TZoneList *zones = View.LockZoneList(page);
        EachDepartZone(*zones, [&](TZone *zone) {
            found = zone->Data == TZoneData{kind, id} ? zone : nullptr;
            return found != nullptr;
        });
        View.UnLockZoneList();
        return found;
    }
    void ExpandAll(TVTZonePage *page)
    {
        TZoneList *zones = View.LockZoneList(page);
        EachDepartZone(*zones, [](TZone *zone) {
            zone->SetExpanded(true);
            return false;
        });
        View.UnLockZoneList();
    }

    TRecordingSession Engine;
    TDepartmentManager Departs{Engine, Engine};
    TCurrentUser Own;
    // A session over the fixture's organisation and own user; the tests emit
    // its pushes.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.Departments = &Departs;
        parts.CurrentUser = &Own;
        return parts;
    }()};
    TRecordingWizard Wizard;
    TVTZoneView View;
    TVTZonePage *Page0 = nullptr;
    TVTZonePage *Page1 = nullptr;
};

TEST_F(DepartmentViews, TheWholeTreeUsersFirstCollapsedAfterAFill)
{
    TZVS_Departments *view = InitZVS_Departments(Session, Page1, Links());
    EXPECT_TRUE(view->NoData());
    emit Session.LoggedIn();
    EXPECT_FALSE(view->NoData());
    EXPECT_EQ(Shape(Page1), "0:1 0:4"); // all collapsed
    // A department's rows are made when it first opens.
    TZoneList *roots = View.LockZoneList(Page1);
    EXPECT_EQ(roots->Items(0)->Zones->Count(), 0);
    View.UnLockZoneList();
    ExpandAll(Page1);
    // In 研发: Carl (order 9), then alice before Bob (the locale's order),
    // then the sub-department.
    EXPECT_EQ(Shape(Page1), "0:1 [ 0:2 [ 1:23 1:22 1:21 0:3 [ 1:32 1:31 ] ] ] "
                            "0:4 [ 0:5 [ 0:6 [ 1:61 ] ] ]");
}

TEST(DepartmentSort, UsersFirstByOrderIndexThenNameDepartmentsKeepTheirPlace)
{
    const struct {
        QList<std::tuple<qint64, qint32, QString>> Users; // id, order index, name
        std::vector<qint64> Want;                         // departments negative
    } cases[] = {
        {{{1, 0, "b"}, {2, 0, "a"}, {3, 0, "a"}}, {2, 3, 1, -10, -11}}, // equal names stay
        {{{1, 0, "a"}, {2, 5, "z"}, {3, 5, "b"}}, {3, 2, 1, -10, -11}},
        {{{1, 0, "B"}, {2, 0, "a"}}, {2, 1, -10, -11}},
        {{{1, 3, QStringLiteral("张")}, {2, 3, QStringLiteral("李")}}, {2, 1, -10, -11}},
        {{}, {-10, -11}},
    };
    for (const auto &c : cases) {
        TDepartTreeCopy tree;
        // The tree's order: departments first, then users.
        std::vector<TDepartShapeNode> level{{false, 10, {}}, {false, 11, {}}};
        for (const auto &[id, order, name] : c.Users) {
            level.push_back({true, id, {}});
            tree.Users[qint32(id)].OrderIndex = order;
            tree.Users[qint32(id)].Name = name;
        }
        std::vector<TDepartShapeNode> roots{{false, 99, level}};
        SortDepartUserList(roots, tree);
        std::vector<qint64> got;
        for (const TDepartShapeNode &node : roots[0].Children)
            got.push_back(node.User ? node.Id : -node.Id);
        EXPECT_EQ(got, c.Want);
    }
}

TEST_F(DepartmentViews, TheOwnUnitWalk)
{
    TZVS_MyDeparts *view = InitZVS_MyDeparts(Session, Page0, Links());
    const struct {
        qint32 Own, Linked;
        QString Roots;
    } cases[] = {
        {3, 0, "0:1"},     // 3 > 2 > 1, which heads a unit
        {4, 0, "0:4"},     // no unit above: the department itself
        {6, 0, "0:5"},     // 6 > 5 heads a unit
        {3, 3, "0:1"},     // the linked department is the own one
        {3, 4, "0:1 0:4"}, // and another one
        {99, 4, "0:4"},    // a department the tree lacks adds nothing
        {0, 0, ""},        // none at all
    };
    for (const auto &c : cases) {
        Own.DepartId = c.Own;
        Own.LinkDepartId = c.Linked;
        view->InitWhenLoginSuccess();
        QStringList roots;
        TZoneList *zones = View.LockZoneList(Page0);
        for (int i = 0; i < zones->Count(); ++i)
            roots << QStringLiteral("0:%1").arg(zones->Items(i)->Data.Id);
        View.UnLockZoneList();
        EXPECT_EQ(roots.join(u' '), c.Roots) << c.Own << ' ' << c.Linked;
        EXPECT_EQ(view->NoData(), c.Roots.isEmpty());
    }
    // The tree opens down to the own user only.
    Own.DepartId = 3;
    Own.LinkDepartId = 0;
    emit Session.DepartmentsChanged({});
    EXPECT_EQ(Shape(Page0), "0:1 [ 0:2 [ 1:23 1:22 1:21 0:3 [ 1:32 1:31 ] ] ]");
}

TEST_F(DepartmentViews, NoDataShowsThePackagesPicture)
{
    Own.DepartId = 0;
    InitZVS_MyDeparts(Session, Page0, Links());
    emit Session.LoggedIn();
    const TBitmapPtr picture = ResourceManager().GetImageByName(
        QStringLiteral("MainForm\\NoData\\NoData_Departments.png"));
    ASSERT_TRUE(picture && !picture->isNull());
    View.SetActivePageIndex(0);
    const QImage shown = View.grab().toImage();
    // Centred, 60 pixels below the top: the picture's middle pixel is there.
    const QPoint middle((View.width() - picture->width()) / 2 + picture->width() / 2,
                        60 + picture->height() / 2);
    const QColor want = picture->pixelColor(picture->width() / 2, picture->height() / 2);
    if (want.alpha() == 255) {
        EXPECT_EQ(shown.pixelColor(middle), want);
    }
    EXPECT_NE(shown.pixelColor(middle), shown.pixelColor(2, View.height() - 2));
}

TEST_F(DepartmentViews, InitAgainKeepsOneInstanceAndMovesIt)
{
    TZVS_Departments *first = InitZVS_Departments(Session, Page1, Links());
    TZVS_Departments *second = InitZVS_Departments(Session, Page0, Links());
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->ZonePage(), Page0);
    EXPECT_EQ(View.findChildren<TZVS_Departments *>().size(), 1);
    EXPECT_FALSE(Page1->Events.OnDrawZone); // page 1 has its own (none) back
}

TEST_F(DepartmentViews, PagesMadeWhileALoginIsReportedShowThatLogin)
{
    // The main window and its pages are made inside LoggedIn when an
    // automatic login ends before the login window's first paint; Qt does
    // not call the views' own connections for that signal.
    TSessionParts parts;
    parts.Engine = std::make_shared<SessionTest::TRecordingEngine>();
    parts.Departments = &Departs;
    parts.CurrentUser = &Own;
    TClientSession session(parts);
    QObject::connect(&session, &TClientSession::LoggedIn, &session, [&] {
        InitZVS_MyDeparts(session, Page0, Links());
        InitZVS_Departments(session, Page1, Links());
    });
    emit session.LoggedIn();
    EXPECT_EQ(Shape(Page0), "0:1 [ 0:2 [ 1:23 1:22 1:21 0:3 [ 1:32 1:31 ] ] ]");
    EXPECT_EQ(Shape(Page1), "0:1 0:4");
}

TEST_F(DepartmentViews, DoubleClickOpensTheProfileOrAChatAndTheFaceOpensTheCard)
{
    TZVS_Departments *view = InitZVS_Departments(Session, Page1, Links());
    emit Session.LoggedIn();
    ExpandAll(Page1);
    const TRect rect{0, 0, 240, 28};
    for (const qint32 id : {OwnId, 32}) {
        TZone *zone = ZoneOf(Page1, TZVS_DepartTree::UserKind, id);
        ASSERT_TRUE(zone);
        FireZoneEvent(&View, *Page1, &TZoneEvents::OnDblClickZone, TZoneSender{}, zone, rect, -1);
    }
    TZone *depart = ZoneOf(Page1, TZVS_DepartTree::DepartKind, 2);
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnDblClickZone, TZoneSender{}, depart, rect, -1);
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenUserProfileForm \"\"", "OpenChatForm 32 false"}));

    // The face square (indent + 6, top + 4, side 2C + 20) opens the card;
    // elsewhere the card is asked to hide.
    Wizard.Calls.clear();
    TZone *zone = ZoneOf(Page1, TZVS_DepartTree::UserKind, 32);
    const TRect face = TZVS_DepartTree::FaceSquare(rect, zone->Level, view->FrameCornerSize);
    EXPECT_EQ(face.Left, zone->Level * 10 + 4 + 6);
    int hit = -1;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect,
                  face.Left + 1, face.Top + 1, hit);
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect, 200, 10,
                  hit);
    const QRect screen(View.mapToGlobal(QPoint(face.Left, face.Top)),
                       QSize(face.Width(), face.Height()));
    // The card opens beside the window holding the list (the main window).
    EXPECT_EQ(Wizard.Calls,
              QStringList({WizardFakes::Call("ShowPersonCard", TPersonCardKind::DepartNode,
                                             qint32(32), View.frameGeometry(), screen),
                           "HideCards"}));
    EXPECT_EQ(hit, -1);
    // Scripts reach the rows by key while the page shows.
    View.SetActivePageIndex(1);
    EXPECT_TRUE(view->RowsShown());
    Wizard.Calls.clear();
    EXPECT_TRUE(view->ActivateRow(RowKeyText(TZVS_DepartTree::UserKind, 21)));
    EXPECT_FALSE(view->ActivateRow(RowKeyText(TZVS_DepartTree::DepartKind, 2)));
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenChatForm 21 false"}));
}

// The row of user 32 drawn hovered, with the pointer on the SMS button.
QImage HoveredRow(TVTZoneView &view, TVTZonePage *page, TZone *zone, int hit)
{
    zone->MouseOver = true;
    zone->HitTestIndex = hit;
    QImage image(240, 28, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FireZoneEvent(&view, *page, &TZoneEvents::OnDrawZone, TZoneSender{TZoneSender::Page, page},
                  painter, zone, image.rect());
    painter.end();
    zone->MouseOver = false;
    zone->HitTestIndex = -1;
    return image;
}

TEST_F(DepartmentViews, TheSmsButtonOnlyWithTheSwitch)
{
    InitZVS_Departments(Session, Page1, Links());
    emit Session.LoggedIn();
    ExpandAll(Page1);
    TZone *zone = ZoneOf(Page1, TZVS_DepartTree::UserKind, 32);
    ASSERT_TRUE(zone);
    const TRect rect{0, 0, 240, 28};
    const TRect sms = TZVS_DepartTree::SmsButtonRect(rect);
    EXPECT_EQ(sms, TRect::FromBounds(204, 4, 18, 18));
    for (const bool on : {false, true}) {
        ::EnableSMS = on;
        Wizard.Calls.clear();
        View.setToolTip("old");
        int hit = -1;
        FireZoneEvent(&View, *Page1, &TZoneEvents::OnZoneHitTest, TZoneSender{}, zone, rect,
                      sms.Left + 2, sms.Top + 2, hit);
        EXPECT_EQ(hit, on ? 0 : -1);
        EXPECT_EQ(View.toolTip(), on ? QStringLiteral(u"发送短信\r\n   139000032") : QString());
        zone->HitTestIndex = hit;
        FireZoneEvent(&View, *Page1, &TZoneEvents::OnClickZone, TZoneSender{}, zone, rect, hit);
        const QStringList opened =
            on ? QStringList({"HideCards", "OpenSMSChatForm 32 \"139000032\""})
               : QStringList({"HideCards"});
        EXPECT_EQ(Wizard.Calls, opened);
        zone->HitTestIndex = -1;
    }
    EXPECT_EQ(TZVS_DepartTree::SmsHint(QString()), QStringLiteral(u"发送短信"));
    // Hostile markup in the number stays text (the hint window draws plain text).
    EXPECT_EQ(TZVS_DepartTree::SmsHint("<b>1</b>"), QStringLiteral(u"发送短信\r\n   <b>1</b>"));
}

TEST_F(DepartmentViews, ThePresencePushRedrawsCountsAndMovesNothing)
{
    TZVS_Departments *view = InitZVS_Departments(Session, Page1, Links());
    emit Session.LoggedIn();
    ExpandAll(Page1);
    const std::string before = Shape(Page1);
    EXPECT_EQ(view->Tree().Departs.at(2).Online, 0);
    EXPECT_EQ(view->Tree().Departs.at(2).Users, 5);
    Departs.Lock();
    Departs.UpdateUserLoginStatus(32, 3, 0);
    Departs.UpdateUserLoginStatus(61, 1, 1); // on a phone
    Departs.UpdateOnlineCount();
    Departs.UnLock();
    emit Session.PresenceChanged({32, 61});
    EXPECT_EQ(view->Tree().Users.at(32).LoginStatus, 3);
    EXPECT_EQ(view->Tree().Users.at(61).MobileStatus, 1);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return view->Tree().Departs.at(2).Online == 1; }));
    EXPECT_EQ(view->Tree().Departs.at(4).Online, 1);
    EXPECT_EQ(Shape(Page1), before);
}

TEST_F(DepartmentViews, ANewLoginsTreeReplacesTheOldOneUnderTheRows)
{
    TZVS_Departments *view = InitZVS_Departments(Session, Page1, Links());
    emit Session.LoggedIn();
    ExpandAll(Page1);
    View.SetActivePageIndex(1);
    // The manager takes a new login's tree before the session reports it:
    // the rows hold ids and weak references only, so they draw and read on.
    TPeerRoster next;
    next.Departments = {{8, QStringLiteral("新部门"), 0, 0}};
    next.DepartmentUsers = {User(81, 8, QStringLiteral("Neo"))};
    Load(next);
    emit Session.PresenceChanged({32});
    EXPECT_FALSE(View.grab().isNull());
    EXPECT_EQ(view->Tree().Users.at(32).Name, QStringLiteral("Dora"));
    emit Session.LoggedIn();
    EXPECT_EQ(Shape(Page1), "0:8");
    ExpandAll(Page1);
    EXPECT_EQ(Shape(Page1), "0:8 [ 1:81 ]");
}

TEST_F(DepartmentViews, HostileNamesStayOneLineInsideTheirRow)
{
    const QString hostile =
        QStringLiteral("<b>x</b>\n\u202Egnp.exe\r\n") + QString(10000, QChar(u'名'));
    TPeerRoster roster = Roster();
    roster.Departments[1].DepartName = hostile;
    roster.DepartmentUsers[4].ActualName = hostile;
    roster.DepartmentUsers[4].Signature = hostile;
    Load(roster);
    ::EnableSMS = true;
    InitZVS_Departments(Session, Page1, Links());
    emit Session.LoggedIn();
    ExpandAll(Page1);
    for (const auto &[kind, id] : {std::pair{0, 2}, std::pair{1, 32}}) {
        TZone *zone = ZoneOf(Page1, kind, id);
        ASSERT_TRUE(zone);
        // Hovered with the pointer off the button: the 40 pixels at the
        // right stay free of text; the row's text stays in its 28 pixels.
        const QImage row = HoveredRow(View, Page1, zone, -1);
        bool inked = false;
        for (int x = 240 - TZVS_DepartTree::SmsReserve + 1; x < 238 && kind == 1; ++x)
            for (int y = 0; y < 28; ++y)
                inked = inked || row.pixelColor(x, y).lightness() < 200;
        EXPECT_FALSE(inked) << id;
    }
    // The whole view paints.
    View.SetActivePageIndex(1);
    EXPECT_FALSE(View.grab().isNull());
    // Elided, the two texts end in an ellipsis before the edge.
    QImage image(200, 28, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TTextPair pair{hostile, TVTRowPainter::Font({}, clBlack),
                   hostile, TVTRowPainter::Font({}, 0x7F7F7F),
                   0,       true};
    TVTRowPainter::DrawTextPair(painter, image.rect(), 10, 150, pair);
    painter.end();
    for (int x = 151; x < 200; ++x)
        for (int y = 0; y < 28; ++y)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << ',' << y;
    EXPECT_EQ(TVTRowPainter::OneLine(QStringLiteral("a\nb\r\tc\u2028")), QStringLiteral("a b  c "));
}

// The rectangles of the paints a widget gets.
class PaintRecorder : public QObject
{
public:
    std::vector<QRect> Rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

} // namespace

TEST_F(DepartmentViews, ThePaintTimerRunsOnlyForASelectedAnimatedFace)
{
    TZVS_Departments *view = InitZVS_Departments(Session, Page1, Links());
    emit Session.LoggedIn();
    ExpandAll(Page1);
    View.SetActivePageIndex(1);
    // 21, 22 and 32 online; 22 with a two-frame animation, 21 with a still
    // face, 32 with none.
    Departs.Lock();
    for (const qint32 id : {21, 22, 32})
        Departs.UpdateUserLoginStatus(id, 1, 0);
    Departs.UnLock();
    emit Session.PresenceChanged({21, 22, 32});
    ASSERT_TRUE(TestWait::WaitUntil([&] { return view->Tree().Users.at(32).LoginStatus == 1; }));
    const auto giveFace = [&](qint32 id, int frames) {
        const TDepartNodePtr node = view->Tree().Users.at(id).Record.lock();
        ASSERT_TRUE(node);
        node->Face = std::make_shared<TOtherUserFace>();
        node->Face->FaceImageBuilt = true;
        node->Face->FaceAnimated = frames > 1;
        for (int i = 0; i < frames; ++i)
            node->Face->Frames.append(QImage(20, 20, QImage::Format_ARGB32));
        node->Face->FrameDelays = QList<quint32>(frames, 10);
        node->Face->FrameCount = frames;
    };
    giveFace(22, 2);
    giveFace(21, 1);
    qint64 now = 0;
    SetFaceTickSource([&now] { return now; });
    // Shown, so the paints the ticks ask for can be seen.
    PaintRecorder paints;
    View.installEventFilter(&paints);
    View.show();
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return View.windowHandle() && View.windowHandle()->isExposed(); }));
    View.EnsureBuilt();
    const struct {
        qint32 UserId;
        bool Selected;
        bool Handled; // the timer keeps running
        bool Moved;   // a new frame shows: the face alone is painted again
    } cases[] = {
        {22, true, true, true},    // selected animated face: moves on
        {22, false, false, false}, // not selected
        {21, true, false, false},  // a still face needs no timer
        {32, true, false, false},  // the default face neither
    };
    for (const auto &c : cases) {
        TZone *zone = ZoneOf(Page1, TZVS_DepartTree::UserKind, c.UserId);
        ASSERT_TRUE(zone);
        zone->SetSelected(c.Selected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        View.ClosePaintTimer();
        paints.Rects.clear();
        now += 1000; // the frame's delay has passed
        bool handle = false, redraw = false;
        const TRect row = zone->ClientRect();
        FireZoneEvent(&View, *Page1, &TZoneEvents::OnPaintTimer, TZoneSender{}, zone, row, handle,
                      redraw);
        EXPECT_EQ(handle, c.Handled) << c.UserId << ' ' << c.Selected;
        EXPECT_FALSE(redraw) << c.UserId << ' ' << c.Selected; // never the whole row
        // The next tick waits for the next frame: its delay, 10 x 7 ms.
        EXPECT_EQ(View.PaintTimerEnable(), c.Handled) << c.UserId << ' ' << c.Selected;
        if (c.Handled) {
            EXPECT_EQ(View.PaintTimerWait(), 70) << c.UserId;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (c.Moved) {
            ASSERT_EQ(paints.Rects.size(), 1u) << c.UserId;
            const QRect face = paints.Rects.front();
            EXPECT_TRUE(row.ToQRect().contains(face.adjusted(0, 1, 0, 0)))
                << face.x() << ',' << face.y();
            EXPECT_LE(face.width(), 32);
            EXPECT_LE(face.height(), 32);
        } else {
            EXPECT_TRUE(paints.Rects.empty()) << c.UserId << ' ' << c.Selected;
        }

        // Drawing the row starts the timer only for the moving face.
        View.ClosePaintTimer();
        QImage image(240, 28, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        FireZoneEvent(&View, *Page1, &TZoneEvents::OnDrawZone,
                      TZoneSender{TZoneSender::Page, Page1}, painter, zone, image.rect());
        painter.end();
        EXPECT_EQ(View.PaintTimerEnable(), c.Handled) << c.UserId << ' ' << c.Selected;
        zone->SetSelected(false);
    }
    // No frame before its time: 30 ms into a frame the timer sleeps the
    // other 40 and nothing is painted.
    TZone *moving = ZoneOf(Page1, TZVS_DepartTree::UserKind, 22);
    moving->SetSelected(true);
    bool handle = false, redraw = false;
    now += 1000;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnPaintTimer, TZoneSender{}, moving,
                  moving->ClientRect(), handle, redraw);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    View.ClosePaintTimer();
    paints.Rects.clear();
    now += 30;
    FireZoneEvent(&View, *Page1, &TZoneEvents::OnPaintTimer, TZoneSender{}, moving,
                  moving->ClientRect(), handle, redraw);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_TRUE(handle);
    EXPECT_EQ(View.PaintTimerWait(), 40);
    EXPECT_TRUE(paints.Rects.empty());
    View.removeEventFilter(&paints);
    View.ClosePaintTimer();
    SetFaceTickSource({});
}
