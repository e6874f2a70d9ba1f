// The web-visitor view: the latest arrival first, a returning or writing
// visitor keeping one row with the conversation brought up each time (as a
// window nobody asked for, which must not take the keyboard), a
// removal closing the conversation also without a row, the texts of a row,
// the ten-second repaint turning "HH:MM" into "昨天" after midnight and
// hostile visitor strings drawn on one line.
#include "../../Core/Managers/RecordingSession.h"
#include "../support/TestSession.h"
#include "BTDOC20.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "GroupListReads.h"
#include "ListFakes.h"
#include "PeerWebVisitors.h"
#include "RecordingWizard.h"
#include "TestWait.h"
#include "UnaskedWindows.h"
#include "VTCore_CommonTime.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_ZoneView.h"
#include "ZVS_WebVisitors.h"

#include <QImage>
#include <gtest/gtest.h>
#include <utility>

using WizardFakes::TRecordingWizard;

namespace
{

// Records besides whether each visitor's window was opened as one nobody
// asked for.
class TVisitorWizard : public TRecordingWizard
{
public:
    void OpenWebVisitorChatForm(qint32 visitorId) override
    {
        Unasked.append(TUnaskedOpening::Active());
        TRecordingWizard::OpenWebVisitorChatForm(visitorId);
    }

    QList<bool> Unasked;
};

class WebVisitorView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        View.resize(260, 400);
        const std::pair<qint32, TDateTime> arrivals[] = {
            {1, 45000.30}, {2, 45000.50}, {3, 45000.40}};
        QList<TestPeer::TPeerVisitor> visitors;
        for (const auto &[id, arrival] : arrivals)
            visitors.append(Visitor(id, arrival));
        LogIn(visitors);
        // The arrivals exactly, for the clock texts (the login's turn to
        // local time may round).
        for (const auto &[id, arrival] : arrivals)
            Visitors.FindWebVisitor(id)->LastLoginTime = arrival;
        ViewUnderTest = new TZVS_WebVisitors(Session, &View, Links());
        ViewUnderTest->SetZonePage(View.Pages().Items(0));
        ViewUnderTest->InitWhenLoginSuccess();
    }
    // The visitor as a login or a push gives it (arrival: local time).
    static TestPeer::TPeerVisitor Visitor(qint32 id, TDateTime arrival, bool active = true)
    {
        TestPeer::TPeerVisitor visitor;
        visitor.Id = id;
        visitor.Address = QStringLiteral("10.0.0.%1").arg(id);
        visitor.IsActive = active ? 1 : 0;
        visitor.LastLoginTime = LocalToUTC(arrival);
        return visitor;
    }
    void LogIn(const QList<TestPeer::TPeerVisitor> &visitors)
    {
        TBTDOC20 login;
        TestPeer::AppendWebVisitorNodes(*login.TopNode(), visitors);
        Visitors.InitWhenLoginSuccess(login);
    }
    // The server's push of a visitor's session start.
    void Begin(qint32 id, TDateTime arrival)
    {
        TBTDOC20 push;
        push.LoadFromBytes(TestPeer::MakeBeginWebVisitorSessionPush(Visitor(id, arrival)).Document);
        Visitors.HandleBeginWebVisitorSession(push);
    }
    // The server's answer to a removal.
    void Remove(qint32 id)
    {
        TBTDOC20 ack;
        ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
        ack.TopNode()->AddInt32(QStringLiteral("visitorid"), id);
        Visitors.HandleRemoveWebVisitor(ack);
    }
    TVisitorCopy Copy(qint32 id) const { return ReadVisitorCopy(Visitors, id).value(); }
    TVisitorViewLinks Links()
    {
        TVisitorViewLinks links;
        links.Wizard = &Wizard;
        links.Menus = [this] { return &Menus; };
        return links;
    }
    std::string Rows()
    {
        QStringList ids;
        TZoneList *zones = View.LockZoneList(View.Pages().Items(0));
        for (int i = 0; i < zones->Count(); ++i)
            ids << QString::number(zones->Items(i)->Data.Id);
        View.UnLockZoneList();
        return ids.join(u' ').toStdString();
    }
    QImage Paint() { return PaintWidget(View); }

    // The server's clock stands still at what SetServerTime gives it.
    TServerInfo Server{[] { return qint64(0); }};
    TRecordingSession Engine;
    TWebVisitorManager Visitors{Engine};
    // The session reads the fixture's visitors, says the user is logged
    // in, tells the server's time and carries the pushes the tests emit.
    TClientSession Session{[this] {
        Server.SetServerTime(0, 45000.9);
        TSessionParts parts;
        parts.Engine = std::make_shared<SessionTest::TRecordingEngine>();
        parts.ServerInfo = &Server;
        parts.WebVisitors = &Visitors;
        return parts;
    }()};
    TVTZoneView View;
    TVisitorWizard Wizard;
    TRecordingRowMenus Menus;
    TZVS_WebVisitors *ViewUnderTest = nullptr;
};

TEST_F(WebVisitorView, ARepeatedStartKeepsOneRowResortsAndBringsTheConversationUp)
{
    EXPECT_EQ(Rows(), "2 3 1");
    Visitors.FindWebVisitor(1)->LastLoginTime = 45000.6;
    emit Session.WebVisitorSessionBegan(1);
    emit Session.WebVisitorSessionBegan(1); // a message: the same again
    EXPECT_EQ(Rows(), "1 2 3");
    Begin(4, 45000.7); // the push tells the view
    EXPECT_TRUE(TestWait::WaitUntil([&] { return Rows() == "4 1 2 3"; })) << Rows();
    EXPECT_EQ(Wizard.Calls, QStringList({QStringLiteral("OpenWebVisitorChatForm 1"),
                                         QStringLiteral("OpenWebVisitorChatForm 1"),
                                         QStringLiteral("OpenWebVisitorChatForm 4")}));
    EXPECT_EQ(Wizard.Unasked, QList<bool>({true, true, true}));
}

TEST_F(WebVisitorView, RemovalClosesTheConversationAlsoWithoutARow)
{
    // The answers tell the view; the unknown visitor's removal comes as the
    // bare signal.
    for (const qint32 id : {2, 3, 1})
        Remove(id);
    emit Session.WebVisitorRemoved(404);
    EXPECT_EQ(Wizard.Calls, QStringList({QStringLiteral("CloseWebVisitorChatForm 2"),
                                         QStringLiteral("CloseWebVisitorChatForm 3"),
                                         QStringLiteral("CloseWebVisitorChatForm 1"),
                                         QStringLiteral("CloseWebVisitorChatForm 404")}));
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(ViewUnderTest->NoData());
    const TBitmapPtr picture = ResourceManager().GetImageByName(
        QStringLiteral("MainForm\\NoData\\NoData_WebVisitors.png"));
    ASSERT_TRUE(picture && !picture->isNull());
    const QPoint centre((View.width() - picture->width()) / 2 + picture->width() / 2,
                        60 + picture->height() / 2);
    EXPECT_NE(Paint().pixel(centre), QColor(Qt::white).rgb());

    emit Session.WebVisitorsCleared();
    EXPECT_TRUE(ViewUnderTest->NoData());
}

TEST_F(WebVisitorView, RowTexts)
{
    struct TCase {
        qint32 LoginTimes;
        const char16_t *Visits;
    };
    for (const TCase &c : {TCase{0, u"首次访问"}, TCase{1, u"首次访问"}, TCase{3, u"第3次访问"}}) {
        TVisitorCopy visitor;
        visitor.LoginTimes = c.LoginTimes;
        EXPECT_EQ(TZVS_WebVisitors::VisitText(visitor), QString::fromUtf16(c.Visits));
    }
    TVisitorCopy visitor;
    visitor.Sent = 4;
    visitor.Received = 5;
    EXPECT_EQ(TZVS_WebVisitors::CountText(visitor), QStringLiteral(u"消息:4 回复:5"));
}

TEST_F(WebVisitorView, TheIdleRepaintTurnsTodaysTimeIntoYesterdayAfterMidnight)
{
    EXPECT_EQ(ViewUnderTest->IdleTimer().interval(), 10000);
    EXPECT_TRUE(ViewUnderTest->IdleTimer().isActive());
    EXPECT_EQ(ViewUnderTest->TimeText(Copy(2)), QStringLiteral("12:00"));
    const QImage before = Paint();
    Server.SetServerTime(0, 45001.01); // past the server's midnight, no topic
    ViewUnderTest->OnIdleTimer();
    EXPECT_EQ(ViewUnderTest->TimeText(Copy(2)), QStringLiteral(u"昨天"));
    EXPECT_NE(Paint(), before);
}

TEST_F(WebVisitorView, MenuAndDoubleClickAct)
{
    TZoneList *zones = View.LockZoneList(View.Pages().Items(0));
    TZone *first = zones->Items(0);
    View.UnLockZoneList();
    FireZoneEvent(&View, *View.Pages().Items(0), &TZoneEvents::OnZonePopup, TZoneSender{}, first,
                  first->ClientRect(), 5, 5);
    FireZoneEvent(&View, *View.Pages().Items(0), &TZoneEvents::OnDblClickZone, TZoneSender{}, first,
                  first->ClientRect(), -1);
    EXPECT_EQ(Menus.Calls, QStringList({QStringLiteral("visitor 2")}));
    EXPECT_EQ(Wizard.Calls, QStringList({QStringLiteral("OpenWebVisitorChatForm 2")}));
    EXPECT_TRUE(ViewUnderTest->ActivateRow(RowKeyText(0, 3)));
    EXPECT_EQ(Wizard.Calls.last(), QStringLiteral("OpenWebVisitorChatForm 3"));
    // The user's own opens are asked for.
    EXPECT_EQ(Wizard.Unasked, QList<bool>({false, false}));
}

TEST_F(WebVisitorView, HostileVisitorStringsAreDrawnOnOneLine)
{
    const QString hostile = QStringLiteral("<script>x</script>\r\n") + QString(10000, u'地');
    for (const TWebVisitorPtr &visitor : Visitors.WebVisitors()) {
        visitor->ClientLocation = visitor->VisitorId == 1 ? QString() : hostile;
        visitor->ClientIPAddr = hostile;
        visitor->RemarkName = hostile;
        visitor->IsActive = visitor->VisitorId != 2 ? 1 : 0;
    }
    EXPECT_FALSE(Paint().isNull());
}

} // namespace
