// The message-manager window over a real engine logged in to the test peer:
// opening and reopening, the start-up switches' tab strips, the layout on
// resize, the two organisation orders, which zone a selection picks, a
// contact removed and presence pushed while the window is open, hostile
// names; the local history pages over the logged-in user's history
// database: the pager, who each row names, SMS rows and clearing; the server
// pages: when the server is asked, the password, the pages of the stored copy.
#include "../../Core/Engine/LoginFixture.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "MsgMngFrm.h"
#include "MsgMngRoster.h"
#include "PagerLinks.h"
#include "PeerPresencePushes.h"
#include "PeerRoster.h"
#include "RecordingLocalFiles.h"
#include "RecordingPrompts.h"
#include "TestWait.h"
#include "VTCore_Common.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_SessionState.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_Pager.h"
#include "VTUI_Panels.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace LoginFixture;
using namespace TestPeer;
using namespace MsgMngRoster;

namespace
{

TRosterUser User(qint32 id, qint32 depart, const QString &name, qint32 order = 0)
{
    TRosterUser user = MakeRosterUser(id, depart, name);
    user.OrderValue = order;
    user.Mobile = QStringLiteral("1390000%1").arg(id);
    return user;
}

// 1 总部 > 2 研发 > 3 测试, with users in 1, 2 and 3; 21 is in the
// organisation and a contact, 41 a contact only, in the group 100.
TPeerRoster Roster()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral(u"总部"), 0, 1},
                          {2, QStringLiteral(u"研发"), 1, 0},
                          {3, QStringLiteral(u"测试"), 2, 0}};
    roster.DepartmentUsers = {
        User(Own, 2, QStringLiteral(u"李雷")), User(21, 2, QStringLiteral("Bob")),
        User(22, 2, QStringLiteral("alice")),  User(23, 2, QStringLiteral("Carl"), 9),
        User(24, 1, QStringLiteral(u"张三")),  User(31, 3, QStringLiteral("Dora"))};
    roster.ContactGroups = {
        ContactGroup(0, QStringLiteral(u"我的好友"), {User(21, 2, QStringLiteral("Bob"))}),
        ContactGroup(100, QStringLiteral(u"同事"), {User(41, 0, QStringLiteral("Lucy"))}),
        ContactGroup(1, QStringLiteral(u"陌生人"), {}),
        ContactGroup(2, QStringLiteral(u"黑名单"), {})};
    roster.Groups = {Record(500, QStringLiteral(u"项目组"))};
    roster.Rooms = {Record(600, QStringLiteral(u"午饭"))};
    return roster;
}

class MsgMng : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Service = std::make_unique<TPeerRosterService>(Roster(), Own);
        Service->Install(Server.Script());
    }
    void TearDown() override
    {
        CloseMsgMngForm();
        ::EnableSMS = false;
        ::EnableServerMessages = false;
        ::EnableAddressList = false;
        Session.reset();
        TLoginFixture::TearDown();
    }
    bool LogInWith(const TPeerRoster &roster)
    {
        TLoginScript script;
        script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        if (!LogIn(script))
            return false;
        Session = MakeEngineSession(*Client);
        return true;
    }
    TfrmMsgMng *Open(qint32 user, qint32 group, qint32 room, qint32 page,
                     const QString &mobile = {})
    {
        OpenMsgMngForm(*Session, user, group, room, page, mobile);
        return MsgMngForm();
    }

    // The zones of a list as "kind:id", depth first; an expanded zone's
    // children follow it in brackets.
    static std::string Shape(TVTZoneView &view, int depth = 99)
    {
        QString text;
        std::function<void(TZoneList &, int)> walk = [&](TZoneList &zones, int level) {
            for (int i = 0; i < zones.Count(); ++i) {
                TZone *zone = zones.Items(i);
                text += QStringLiteral("%1:%2 ").arg(zone->Data.Kind).arg(zone->Data.Id);
                if (zone->Expanded() && zone->Zones->Count() > 0 && level < depth) {
                    text += u"[ ";
                    walk(*zone->Zones, level + 1);
                    text += u"] ";
                }
            }
        };
        walk(*view.LockZoneList(), 0);
        view.UnLockZoneList();
        return text.trimmed().toStdString();
    }
    static TZone *Selected(TVTZoneView &view)
    {
        TZone *zone = view.GetSelected();
        return zone;
    }
    static std::string Key(const TZone *zone)
    {
        return zone ? QStringLiteral("%1:%2").arg(zone->Data.Kind).arg(zone->Data.Id).toStdString()
                    : std::string("none");
    }

    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
};

TEST_F(MsgMng, OpensOnTheRecentListAndReopeningOnlyReselects)
{
    ASSERT_TRUE(LogInWith(Roster()));
    QPointer<TfrmMsgMng> form = Open(0, 0, 0, 0);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmMsgMng"));
    EXPECT_EQ(form->pgctrlClient->ActivePage(), form->tsChatLogs);
    EXPECT_TRUE(form->zvRecentItems->isVisibleTo(form));
    EXPECT_FALSE(form->pnlChatBox->isVisibleTo(form));
    EXPECT_FALSE(form->btnBack->isVisibleTo(form));
    EXPECT_EQ(form->lblTitle->Caption(), QStringLiteral(u"最近联系列表"));
    EXPECT_EQ(Selected(*form->zvItems), nullptr);
    EXPECT_EQ(form->ActiveChatPeer(), TMsgMngPeer{});
    EXPECT_EQ(Shape(*form->zvItems, 0), "4:0 1:0 2:0 3:0");
    EXPECT_EQ(Shape(*form->zvSmsItems, 0), "4:0 1:0 17:0");

    // A group: its history area, its pagers back at the newest page.
    form->Pager(mpLocalGroup).PageIndex = 3;
    form->Pager(mpSmsLocalUser).PageIndex = 2;
    EXPECT_EQ(Open(0, 500, 0, 0), form.data());
    EXPECT_EQ(Key(Selected(*form->zvItems)), "8:500");
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{2, 500, 0}));
    // Reset to the newest page, which the read resolved: the only one.
    EXPECT_EQ(form->Pager(mpLocalGroup).PageIndex, 1);
    EXPECT_EQ(form->Pager(mpSmsLocalUser).PageIndex, 2); // another page's pager
    EXPECT_TRUE(form->pnlChatBox->isVisibleTo(form));
    EXPECT_EQ(form->zvItems->LockZoneList()->Items(2)->Expanded(), true);
    form->zvItems->UnLockZoneList();

    // All zeros again, and pages that are neither 0 nor 1: the same window
    // showing the same peer.
    for (const qint32 page : {0, 2, -1}) {
        EXPECT_EQ(Open(0, 0, 0, page), form.data());
        EXPECT_EQ(Key(Selected(*form->zvItems)), "8:500");
        EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{2, 500, 0}));
        EXPECT_TRUE(form->pnlChatBox->isVisibleTo(form));
    }
    // Another page value leaves the SMS page active too.
    Open(0, 0, 0, 1);
    Open(0, 0, 600, 7);
    EXPECT_EQ(form->pgctrlClient->ActivePage(), form->tsSMSChatLogs);
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{2, 500, 0}));

    CloseMsgMngForm();
    EXPECT_TRUE(WaitUntil([&] { return form.isNull(); }));
    EXPECT_EQ(MsgMngForm(), nullptr);
}

TEST_F(MsgMng, TheStartUpSwitchesDecideTheTabStrips)
{
    ASSERT_TRUE(LogInWith(Roster()));
    const struct {
        bool Sms, Server;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        ::EnableSMS = c.Sms;
        ::EnableServerMessages = c.Server;
        TfrmMsgMng form(*Session);
        EXPECT_EQ(form.pgctrlClient->ShowCard(), c.Sms);
        EXPECT_EQ(form.pgctrlChatLogs->ShowCard(), c.Server);
        EXPECT_EQ(form.pgctrlSmsChatLogs->ShowCard(), c.Server);
        // The chat list reaches down to the page's bottom either way.
        const int page = form.pgctrlClient->height();
        EXPECT_EQ(form.zvItems->height(), c.Sms ? page - 58 : page - 30);
        EXPECT_EQ(form.zvSmsItems->height(), page - 58);
    }
}

TEST_F(MsgMng, ResizingKeepsTheListsNarrowAndThePasswordPanelCentred)
{
    ASSERT_TRUE(LogInWith(Roster()));
    TfrmMsgMng form(*Session);
    EXPECT_GE(form.minimumWidth(), 750);
    form.ActiveChatLogsPage(true);
    form.show();
    for (const QSize size : {QSize(760, 560), QSize(1200, 900), QSize(900, 600)}) {
        form.resize(size);
        QCoreApplication::sendPostedEvents();
        const int w = form.pgctrlClient->width();
        EXPECT_EQ(form.zvItems->geometry(), QRect(4, 30, 226, form.pgctrlClient->height() - 30));
        EXPECT_EQ(form.pnlChatBox->geometry(), QRect(234, 30, w - 234, form.zvItems->height()));
        EXPECT_EQ(form.zvRecentItems->geometry(), form.pnlChatBox->geometry());
        EXPECT_EQ(form.pnlRight_Top->geometry(), QRect(234, 2, w - 234, 28));
        EXPECT_EQ(form.pnlSecurity->geometry(),
                  QRect((w - 234 - 321) / 2, (form.zvItems->height() - 155) / 2 - 20, 321, 155));
        // The chat boxes fill their pages above the pager bars.
        EXPECT_EQ(form.ChatBox->geometry().bottom() + 1, form.pnlRight_Bottom->y());
    }
}

TEST_F(MsgMng, TheChatListPutsUsersFirstAndTheSmsListKeepsTheTreeOrder)
{
    ASSERT_TRUE(LogInWith(Roster()));
    TfrmMsgMng *form = Open(31, 0, 0, 0); // deepest: opens every level above it
    ASSERT_TRUE(form);
    // Users first on each level by order index, then name in the Chinese
    // order (Han before Latin, "alice" before "Bob"); departments after.
    EXPECT_EQ(Shape(*form->zvItems, 4),
              "4:0 [ 15:1 [ 15:24 15:2 [ 15:23 15:10001 15:22 15:21 15:3 [ 15:31 ] ] ] ] 1:0 2:0 "
              "3:0");
    Open(31, 0, 0, 1);
    EXPECT_EQ(Shape(*form->zvSmsItems, 4),
              "4:0 [ 15:1 [ 15:2 [ 15:3 [ 15:31 ] 15:10001 15:21 15:22 15:23 ] 15:24 ] ] 1:0 17:0");
    EXPECT_EQ(Key(Selected(*form->zvSmsItems)), "15:31");
    EXPECT_EQ(form->ActiveSmsPeer(), (TMsgMngPeer{2, 31, 0}));
}

TEST_F(MsgMng, WhichZoneASelectionPicks)
{
    ASSERT_TRUE(LogInWith(Roster()));
    TfrmMsgMng *form = Open(0, 0, 0, 0);
    ASSERT_TRUE(form);
    // A department user before the same user as a contact.
    Open(21, 0, 0, 0);
    EXPECT_EQ(Key(Selected(*form->zvItems)), "15:21");
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{4, 21, 0}));
    // A contact only: selected inside its group, which stays collapsed.
    Open(41, 500, 0, 0);
    EXPECT_EQ(Key(Selected(*form->zvItems)), "14:41");
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{1, 41, 100}));
    EXPECT_EQ(Shape(*form->zvItems, 1).find("7:100 ["), std::string::npos);
    // An unknown user falls through to the group, then to the room.
    Open(99, 500, 600, 0);
    EXPECT_EQ(Key(Selected(*form->zvItems)), "8:500");
    Open(99, 0, 600, 0);
    EXPECT_EQ(Key(Selected(*form->zvItems)), "9:600");
    // A card's number with the address list switched off, and an unknown
    // number: the SMS page shows, nothing is chosen.
    Open(0, 0, 0, 1, QStringLiteral("13900000021"));
    EXPECT_EQ(form->pgctrlClient->ActivePage(), form->tsSMSChatLogs);
    EXPECT_EQ(Selected(*form->zvSmsItems), nullptr);
    EXPECT_EQ(form->ActiveSmsPeer(), TMsgMngPeer{});
    // The driver's rows: a double-click by key selects as a click does.
    TMsgMngRows *rows = form->ChatRows;
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->ActivateRow(QStringLiteral("15:23")));
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{4, 23, 0}));
    EXPECT_FALSE(rows->ActivateRow(QStringLiteral("14:9999")));
}

TEST_F(MsgMng, AContactRemovedWhileOpenLeavesTheLists)
{
    ASSERT_TRUE(LogInWith(Roster()));
    TfrmMsgMng *form = Open(41, 0, 0, 0);
    ASSERT_TRUE(form);
    form->resize(800, 600);
    ASSERT_EQ(Key(Selected(*form->zvItems)), "14:41");
    // Open the group so the row is painted.
    TZone *group = form->zvItems->LockZoneList()->Items(1)->Zones->Items(1);
    form->zvItems->UnLockZoneList();
    group->SetExpanded(true);
    (void)form->grab();

    TContactManager &contacts = *Client->ContactManager();
    contacts.RemoveContact(41, false);
    ASSERT_TRUE(WaitUntil([&] {
        TContactGroupPtr found;
        return !contacts.FindContact(QStringLiteral("41"), found, true);
    }));
    // Its row goes from its group, and nothing opens by its key.
    EXPECT_EQ(group->Zones->Count(), 0);
    EXPECT_FALSE(form->ChatRows->ActivateRow(QStringLiteral("14:41")));
    EXPECT_FALSE(form->grab().isNull());
    Open(22, 0, 0, 0);
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{4, 22, 0}));
    // A presence push for a department user is followed and drawn.
    ASSERT_TRUE(Server.Send(MakeOtherUserLoginPush(22, 1)));
    EXPECT_TRUE(WaitUntil([&] {
        TDepartmentManager &departs = *Client->DepartmentManager();
        const TManagerLock lock(departs);
        const auto user = departs.FindDepartUser(QStringLiteral("22"));
        return user && user->LoginStatus == 1;
    }));
    EXPECT_FALSE(form->grab().isNull());
}

TEST_F(MsgMng, HostileNamesStayOnOneLine)
{
    TPeerRoster roster = Roster();
    roster.DepartmentUsers[1].ActualName = QStringLiteral("<b>Bob</b>\n<img src=x>");
    roster.DepartmentUsers[2].ActualName = QString(10000, u'名');
    roster.Groups[0].Name = QStringLiteral("<a href='x'>组</a>\r\n");
    roster.Departments[1].DepartName = QStringLiteral("研\n发") + QString(10000, u'部');
    ASSERT_TRUE(LogInWith(roster));
    ::EnableSMS = true;
    TfrmMsgMng *form = Open(21, 0, 0, 0);
    ASSERT_TRUE(form);
    form->resize(800, 600);
    Open(0, 500, 0, 0);
    Open(22, 0, 0, 0);
    const QImage shot = form->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    TMsgMngRows *rows = form->ChatRows;
    ASSERT_NE(rows, nullptr);
    EXPECT_GE(rows->ActivationRows().size(), 4u);
}

// ---- The local pages.

TDateTime At(int n)
{
    return DateTime::FromQDateTime(
        QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime).addSecs(n));
}

class MsgMngPages : public MsgMng
{
protected:
    void SetUp() override
    {
        MsgMng::SetUp();
        ASSERT_TRUE(LogInWith(Roster()));
        History = Session->History();
        ASSERT_NE(History, nullptr);
    }
    // count messages between the user and other, alternating directions
    // (even n from other), one a second from n = first on.
    void Chat(qint32 other, int count, int first = 0)
    {
        for (int n = first; n < first + count; ++n) {
            const bool mine = n % 2 == 1;
            ASSERT_TRUE(History->AddMessage(
                THistoryCopy::Live,
                TDB_Message{.MSGID = QStringLiteral("m-%1-%2").arg(other).arg(n),
                            .CONTENT = QStringLiteral("line %1").arg(n),
                            .FONT = QStringLiteral("\"Tahoma\", 9, [], [000000]"),
                            .SENDER_USERID = mine ? Own : other,
                            .SENDER_NICKNAME = QStringLiteral("nick"),
                            .SENDER_ACTUALNAME = mine ? QString() : QStringLiteral("  "),
                            .RECEIVER_USERID = mine ? other : Own,
                            .SENDTIME = At(n)}));
        }
    }
    // Row n says "said <n>", or content when given; the row important
    // (when not -1) is at level 1.
    void Group(quint8 kind, THistoryCopy copy, qint32 id, int count, int important = -1,
               const QString &content = {})
    {
        for (int n = 0; n < count; ++n)
            ASSERT_TRUE(History->AddGroupRoomMessage(
                kind, copy,
                TDB_ChatMessage{.MSGID = QStringLiteral("g-%1-%2-%3").arg(kind).arg(id).arg(n),
                                .CHATID = id,
                                .MSGLEVEL = n == important ? 1 : 0,
                                .CONTENT =
                                    content.isEmpty() ? QStringLiteral("said %1").arg(n) : content,
                                .SENDER_USERID = 21,
                                .SENDER_NICKNAME = QStringLiteral("bob"),
                                .SENDER_ACTUALNAME = QStringLiteral("Bob A."),
                                .SENDTIME = At(n)}));
    }
    static bool Holds(TVTChatBox &box, int items)
    {
        return WaitUntil([&] { return box.ItemCount() == items; });
    }
    static QString Text(TVTChatBox &box) { return box.WebBrowser()->toPlainText(); }
    static QStringList Enabled(TVTPagerBar &bar) { return EnabledPagerLinks(bar); }

    TUSERDBManager *History = nullptr;
};

TEST_F(MsgMngPages, APeersPagesOpenOnTheNewestOfEightyRows)
{
    // 22: none, 23: one page, 24: two pages; 21 (department user) and 41
    // (contact) name the sender.
    struct Row {
        qint32 User;
        int Rows;
        int Shown;
        const char16_t *Label;
        QStringList Links;
    };
    const Row rows[] = {
        {22, 0, 0, u"没有相关聊天记录", {}},
        {23, 80, 80, u"当前第1页，共1页", {}},
        {24, 81, 1, u"当前第2页，共2页", {"lnkFirstPage", "lnkPrevPage", "lnkGotoPage"}},
    };
    for (const Row &row : rows) {
        Chat(row.User, row.Rows);
        TfrmMsgMng *form = Open(row.User, 0, 0, 0);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->ActiveChatPeer().Kind, 4) << row.User;
        EXPECT_TRUE(Holds(*form->ChatBox, row.Shown)) << row.User;
        EXPECT_EQ(form->pnlRight_Bottom->PageLabel()->Caption(), QString::fromUtf16(row.Label));
        EXPECT_EQ(Enabled(*form->pnlRight_Bottom), row.Links) << row.User;
        EXPECT_EQ(form->Pager(mpLocalUser).PageIndex, row.Rows > 80 ? 2 : 1);
        EXPECT_EQ(form->btnClearMessages->isEnabled(), row.Rows > 0);
        EXPECT_TRUE(form->btnClearMessages->isVisibleTo(form));
    }
    TfrmMsgMng *form = MsgMngForm();
    EXPECT_TRUE(form->lblTitle->Caption().startsWith(QStringLiteral(u"您与 \"")));
    EXPECT_TRUE(form->lblTitle->Caption().endsWith(QStringLiteral(u"\" 的聊天记录")));
    EXPECT_TRUE(Text(*form->ChatBox).contains(QStringLiteral("line 80")));
    // The oldest page: each line under its sender, the user's own under
    // the user's name, a blank actual name giving way to the nickname.
    form->pnlRight_Bottom->FirstLink()->Click();
    ASSERT_TRUE(Holds(*form->ChatBox, 80));
    EXPECT_EQ(form->pnlRight_Bottom->PageLabel()->Caption(), QStringLiteral(u"当前第1页，共2页"));
    const QString text = Text(*form->ChatBox);
    EXPECT_TRUE(text.contains(QStringLiteral("line 0")));
    EXPECT_FALSE(text.contains(QStringLiteral("line 80")));
    EXPECT_TRUE(text.contains(QStringLiteral("nick")));
    EXPECT_TRUE(text.contains(QStringLiteral("2024-03-01 08:00:00")));
    EXPECT_TRUE(text.contains(Session->CurrentUser()->GetShowName(false)));

    // The page typed is out of range: the nearest page.
    TRecordingBoxes boxes;
    for (const auto &[typed, shown] : {std::pair{0, 1}, {-5, 1}, {9, 2}}) {
        form->Pager(mpLocalUser).PageIndex = 1;
        form->pnlRight_Bottom->Pager().PageIndex = 1;
        boxes.PageAnswer = typed;
        form->pnlRight_Bottom->GotoLink()->Click();
        EXPECT_EQ(form->Pager(mpLocalUser).PageIndex, shown) << typed;
        EXPECT_TRUE(Holds(*form->ChatBox, shown == 2 ? 1 : 80)) << typed;
    }

    // The history shrank under the page shown: the nearest page next time.
    ASSERT_TRUE(History->ClearMessages(Own, 24));
    Chat(24, 5, 200);
    form->pnlRight_Bottom->Load();
    EXPECT_TRUE(Holds(*form->ChatBox, 5));
    EXPECT_EQ(form->pnlRight_Bottom->PageLabel()->Caption(), QStringLiteral(u"当前第1页，共1页"));
}

TEST_F(MsgMngPages, SmsRowsNameTheirSideAndSentOnesSaySo)
{
    ::EnableSMS = true;
    const auto sms = [&](const QString &id, qint32 flag, const QString &content, int n) {
        ASSERT_TRUE(History->AddSMSMsg(THistoryCopy::Live, TDB_SMSMsg{.MSGID = id,
                                                                      .FLAG = flag,
                                                                      .USERID = 21,
                                                                      .CONTENT = content,
                                                                      .STATUS = 0,
                                                                      .SENDTIME = At(n)}));
    };
    sms(QStringLiteral("s1"), 1, QStringLiteral("hello from bob"), 0);
    sms(QStringLiteral("s2"), 0, QStringLiteral("<script>alert(1)</script>ok"), 1);
    TfrmMsgMng *form = Open(21, 0, 0, 1);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ActiveSmsPeer().Kind, 2);
    ASSERT_TRUE(Holds(*form->SmsChatBox, 2));
    const QString text = Text(*form->SmsChatBox);
    EXPECT_TRUE(text.contains(QStringLiteral("Bob")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"ok - (发送成功)")));
    EXPECT_FALSE(text.contains(QStringLiteral(u"hello from bob - (发送成功)")));
    EXPECT_TRUE(form->lblTitle_Sms->Caption().endsWith(QStringLiteral(u"\" 的短信记录")));
    EXPECT_EQ(form->pnlRight_Bottom_Sms->PageLabel()->Caption(),
              QStringLiteral(u"当前第1页，共1页"));
    // Nobody else's SMS, and the SMS page's own empty text.
    Open(22, 0, 0, 1);
    EXPECT_TRUE(Holds(*form->SmsChatBox, 0));
    EXPECT_EQ(form->pnlRight_Bottom_Sms->PageLabel()->Caption(),
              QStringLiteral(u"没有相关短信记录"));
    EXPECT_FALSE(form->btnClearSMS->isEnabled());

    // Clearing after a yes: only that person's rows.
    TRecordingBoxes boxes;
    boxes.Answer = mrYes;
    Open(21, 0, 0, 1);
    form->btnClearSMS->Click();
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral(u"是否清空短信记录？")});
    std::vector<TDB_SMSMsg> left;
    int count = 0;
    History->GetSMSMsgs(21, QString(), 80, 1, left, count);
    EXPECT_TRUE(left.empty());
}

// A message longer than the history's column shows whole, for a person, a
// group and a room: its tail, kept in the table of overflows, is on the page.
TEST_F(MsgMngPages, ALongMessageShowsWhole)
{
    const QString tail = QStringLiteral("the end of a long message");
    const QString content = QString(20000, QChar(u'长')) + tail;
    ASSERT_TRUE(History->AddMessage(
        THistoryCopy::Live, TDB_Message{.MSGID = QStringLiteral("long"),
                                        .CONTENT = content,
                                        .FONT = QStringLiteral("\"Tahoma\", 9, [], [000000]"),
                                        .SENDER_USERID = 23,
                                        .RECEIVER_USERID = Own,
                                        .SENDTIME = At(0)}));
    Group(1, THistoryCopy::Live, 500, 1, -1, content);
    Group(2, THistoryCopy::Live, 600, 1, -1, content);
    for (const auto &[user, group, room] : {std::tuple{23, 0, 0}, {0, 500, 0}, {0, 0, 600}}) {
        SCOPED_TRACE(user + group + room);
        TfrmMsgMng *form = Open(user, group, room, 0);
        ASSERT_TRUE(form);
        ASSERT_TRUE(Holds(*form->ChatBox, 1));
        const QString text = Text(*form->ChatBox);
        EXPECT_TRUE(text.contains(QString(20000, QChar(u'长')) + tail));
    }
}

TEST_F(MsgMngPages, ClearingAGroupAsksThenLeavesOthersAndTheServerCopy)
{
    constexpr quint8 GroupKind = 1, RoomKind = 2;
    Group(GroupKind, THistoryCopy::Live, 500, 3);
    Group(GroupKind, THistoryCopy::Backup, 500, 2);
    Group(RoomKind, THistoryCopy::Live, 600, 4);
    TfrmMsgMng *form = Open(0, 500, 0, 0);
    ASSERT_TRUE(form);
    ASSERT_TRUE(Holds(*form->ChatBox, 3));
    EXPECT_TRUE(Text(*form->ChatBox).contains(QStringLiteral("Bob A.")));
    EXPECT_EQ(form->lblTitle->Caption(), QStringLiteral(u"群 \"项目组\" 的聊天记录"));

    TRecordingBoxes boxes;
    form->btnClearMessages->Click(); // answered no
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral(u"是否清空聊天记录？")});
    EXPECT_EQ(form->ChatBox->ItemCount(), 3);
    boxes.Answer = mrYes;
    form->btnClearMessages->Click();
    EXPECT_TRUE(Holds(*form->ChatBox, 0));
    EXPECT_EQ(form->pnlRight_Bottom->PageLabel()->Caption(), QStringLiteral(u"没有相关聊天记录"));
    EXPECT_TRUE(Enabled(*form->pnlRight_Bottom).isEmpty());
    EXPECT_FALSE(form->btnClearMessages->isEnabled());

    // The next load: page 1 of 1, empty; the room and the server copy kept.
    Open(0, 500, 0, 0);
    EXPECT_EQ(form->Pager(mpLocalGroup).PageIndex, 1);
    EXPECT_EQ(form->Pager(mpLocalGroup).PageCount, 1);
    EXPECT_EQ(form->ChatBox->ItemCount(), 0);
    std::vector<TDB_GroupBackupMessage> backup;
    int count = 0;
    History->GetGroupBackupMessages(500, 80, 1, backup, count);
    EXPECT_EQ(backup.size(), 2u);
    Open(0, 0, 600, 0);
    EXPECT_TRUE(Holds(*form->ChatBox, 4));
    EXPECT_EQ(form->lblTitle->Caption(), QStringLiteral(u"讨论组 \"午饭\" 的聊天记录"));
}

// The delete runs behind the emptied page: a message stored right after the
// yes stays and shows on the next load; a delete the history refuses (a
// trigger of the file's own) is told, and the page shows what is stored.
TEST_F(MsgMngPages, AClearKeepsWhatComesAfterItAndTellsAFailure)
{
    Chat(23, 3);
    TfrmMsgMng *form = Open(23, 0, 0, 0);
    ASSERT_TRUE(form);
    ASSERT_TRUE(Holds(*form->ChatBox, 3));
    TRecordingBoxes boxes;
    boxes.Answer = mrYes;
    form->btnClearMessages->Click();
    EXPECT_EQ(form->ChatBox->ItemCount(), 0);
    Chat(23, 1, 100);
    Open(23, 0, 0, 0);
    ASSERT_TRUE(Holds(*form->ChatBox, 1));
    EXPECT_TRUE(Text(*form->ChatBox).contains(QStringLiteral("line 100")));

    History->CloseDatabase();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "refuse");
        db.setDatabaseName(History->DBFileName());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE EXCEPTION E_KEPT 'kept'")));
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TRIGGER T_KEEP FOR MESSAGES ACTIVE BEFORE DELETE AS BEGIN EXCEPTION E_KEPT; "
            "END")));
        db.close();
    }
    QSqlDatabase::removeDatabase("refuse");
    History->OpenDatabase();
    form->btnClearMessages->Click();
    EXPECT_EQ(form->ChatBox->ItemCount(), 0);
    ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == 3; }));
    EXPECT_EQ(boxes.Texts.last(), QStringLiteral(u"清空聊天记录失败！"));
    EXPECT_TRUE(Holds(*form->ChatBox, 1));
    EXPECT_TRUE(form->btnClearMessages->isEnabled());
}

// ---- The server pages.

class MsgMngServer : public MsgMngPages
{
protected:
    void SetUp() override
    {
        MsgMngPages::SetUp();
        ::EnableServerMessages = true;
    }
    // The peer's copies of the requests of that name, in arrival order.
    QList<std::shared_ptr<TBTDOC20>> Requests(const QString &name) const
    {
        QList<std::shared_ptr<TBTDOC20>> found;
        for (const auto &doc : ReceivedDocuments(Server))
            if (doc->Name() == name)
                found.append(doc);
        return found;
    }
    // Waits for the count-th request of that name; the requests before it
    // on the same connection have arrived too.
    bool Arrived(const QString &name, int count) const
    {
        return WaitUntil([&] { return Requests(name).size() >= count; });
    }
    static void ToServerSheet(TfrmMsgMng &form, bool server = true)
    {
        form.pgctrlChatLogs->SetActivePage(server ? form.tsServerList : form.tsLocalList);
    }
    static bool PasswordPanelShown(TfrmMsgMng &form)
    {
        return form.pnlSecurity->isVisibleTo(&form) && !form.ChatBox_Server->isVisibleTo(&form) &&
               !form.pnlRight_Bottom_Server->isVisibleTo(&form);
    }
};

TEST_F(MsgMngServer, RequestsFollowTheSwitchAndSkipAKindWhoseBatchIsArriving)
{
    const QString chat = QStringLiteral("Chat.GetBackupMessages");
    const QString group = QStringLiteral("GroupChat.GetGroupBackupMessages");
    // The stored copy's newest row: the request asks for what is newer.
    ASSERT_TRUE(
        History->AddMessage(THistoryCopy::Backup, TDB_Message{.MSGID = QStringLiteral("b-1"),
                                                              .CONTENT = QStringLiteral("kept"),
                                                              .SENDER_USERID = 22,
                                                              .RECEIVER_USERID = Own,
                                                              .SENDTIME = At(300)}));
    ::EnableServerMessages = false;
    TfrmMsgMng *form = Open(22, 0, 0, 0);
    ASSERT_TRUE(form);
    // Off: the server sheet cannot be reached either.
    ToServerSheet(*form);
    EXPECT_EQ(form->pgctrlChatLogs->ActivePage(), form->tsLocalList);

    ::EnableServerMessages = true;
    TSessionState &state = Client->SessionState();
    state.SetBackupCount(TBackupCounter::Message, 3); // a person's batch arriving
    Open(22, 0, 0, 0);
    Open(0, 500, 0, 0); // another kind's counter
    ASSERT_TRUE(Arrived(group, 1));
    state.SetBackupCount(TBackupCounter::Message, 0);
    Open(22, 0, 0, 0);
    ASSERT_TRUE(Arrived(chat, 1));
    // Neither the switched-off nor the skipped selection asked.
    const auto requests = Requests(chat);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]->ReadInt32(QStringLiteral("userid")), 22);
    EXPECT_DOUBLE_EQ(requests[0]->ReadDateTime(QStringLiteral("sendtime")), LocalToUTC(At(300)));
    EXPECT_EQ(Requests(group)[0]->ReadInt32(QStringLiteral("groupid")), 500);

    // SMS: a person by id, a number by itself; none while its batch arrives.
    ::EnableSMS = true;
    const QString sms = QStringLiteral("Chat.GetBackupSMS");
    state.SetBackupCount(TBackupCounter::SMS, 1);
    Open(21, 0, 0, 1);
    state.SetBackupCount(TBackupCounter::SMS, 0);
    Open(21, 0, 0, 1);
    ASSERT_TRUE(Arrived(sms, 1));
    EXPECT_EQ(Requests(sms).size(), 1);
    EXPECT_EQ(Requests(sms)[0]->ReadInt32(QStringLiteral("userid")), 21);
    EXPECT_EQ(Requests(sms)[0]->ReadString(QStringLiteral("mobile")), QString());
}

TEST_F(MsgMngServer, APersonsServerPageWaitsForThePasswordOnceAndOpensOnTheOldestPage)
{
    constexpr quint8 GroupKind = 1;
    Group(GroupKind, THistoryCopy::Backup, 500, 2);
    for (int n = 0; n < 81; ++n)
        ASSERT_TRUE(History->AddMessage(THistoryCopy::Backup,
                                        TDB_Message{.MSGID = QStringLiteral("b-%1").arg(n),
                                                    .CONTENT = QStringLiteral("kept %1").arg(n),
                                                    .SENDER_USERID = 24,
                                                    .SENDER_NICKNAME = QStringLiteral("zhang"),
                                                    .RECEIVER_USERID = Own,
                                                    .SENDTIME = At(n)}));
    // A group's server page needs no password in a window not yet
    // confirmed; its clear button is gone.
    TfrmMsgMng *form = Open(0, 500, 0, 0);
    ASSERT_TRUE(form);
    ToServerSheet(*form);
    EXPECT_FALSE(form->pnlSecurity->isVisibleTo(form));
    EXPECT_TRUE(Holds(*form->ChatBox_Server, 2));
    EXPECT_FALSE(form->btnClearMessages->isVisibleTo(form));
    EXPECT_FALSE(form->Verified());

    // A person: the password panel only, then wrong and empty passwords.
    Open(24, 0, 0, 0);
    EXPECT_EQ(form->pgctrlChatLogs->ActivePage(), form->tsLocalList);
    EXPECT_TRUE(form->btnClearMessages->isVisibleTo(form));
    ToServerSheet(*form);
    EXPECT_TRUE(PasswordPanelShown(*form));
    EXPECT_FALSE(form->btnClearMessages->isVisibleTo(form));
    TRecordingBoxes boxes;
    const std::pair<const char *, const char16_t *> wrong[] = {
        {"", u"请输入密码！"},
        {"   ", u"请输入密码！"},
        {"Secret", u"输入的密码错误！"},
        {"secret1", u"输入的密码错误！"},
    };
    for (const auto &[typed, message] : wrong) {
        boxes.Texts.clear();
        form->edtPassword->setText(QLatin1String(typed));
        form->btnConfirm->Click();
        EXPECT_EQ(boxes.Texts, QStringList{QString::fromUtf16(message)}) << typed;
        EXPECT_FALSE(form->Verified()) << typed;
        // The edit keeps what it took (it takes no blanks).
        EXPECT_EQ(form->edtPassword->text(), QLatin1String(typed).trimmed());
        EXPECT_TRUE(PasswordPanelShown(*form));
    }

    // The right one (blanks around it are not part of it): the oldest page.
    boxes.Texts.clear();
    form->edtPassword->setText(QStringLiteral(" secret "));
    form->btnConfirm->Click();
    EXPECT_TRUE(boxes.Texts.isEmpty());
    EXPECT_TRUE(form->Verified());
    EXPECT_TRUE(form->edtPassword->text().isEmpty());
    EXPECT_FALSE(form->pnlSecurity->isVisibleTo(form));
    ASSERT_TRUE(Holds(*form->ChatBox_Server, 80));
    EXPECT_EQ(form->pnlRight_Bottom_Server->PageLabel()->Caption(),
              QStringLiteral(u"当前第1页，共2页"));
    EXPECT_TRUE(Text(*form->ChatBox_Server).contains(QStringLiteral("kept 0")));
    EXPECT_EQ(Enabled(*form->pnlRight_Bottom_Server),
              (QStringList{"lnkNextPage", "lnkLastPage", "lnkGotoPage"}));

    // A link asks the server first, then turns the page.
    const QString chat = QStringLiteral("Chat.GetBackupMessages");
    const auto asked = Requests(chat).size();
    form->pnlRight_Bottom_Server->NextLink()->Click();
    EXPECT_TRUE(Holds(*form->ChatBox_Server, 1));
    EXPECT_TRUE(Arrived(chat, int(asked) + 1));

    // Local and back: no second prompt, the server pager where it was.
    ToServerSheet(*form, false);
    EXPECT_TRUE(form->btnClearMessages->isVisibleTo(form));
    ToServerSheet(*form);
    EXPECT_FALSE(form->pnlSecurity->isVisibleTo(form));
    EXPECT_TRUE(Holds(*form->ChatBox_Server, 1));
    EXPECT_EQ(form->pnlRight_Bottom_Server->PageLabel()->Caption(),
              QStringLiteral(u"当前第2页，共2页"));
    // A page typed out of range: the nearest one.
    boxes.PageAnswer = 0;
    form->pnlRight_Bottom_Server->GotoLink()->Click();
    EXPECT_EQ(form->Pager(mpServerUser).PageIndex, 1);
    EXPECT_TRUE(Holds(*form->ChatBox_Server, 80));
    // The link, the sheet shown again and the page typed have asked.
    ASSERT_TRUE(Arrived(chat, int(asked) + 3));
    // A cancelled page prompt sends nothing: the next request to arrive is
    // the following link's.
    boxes.Texts.clear();
    boxes.PageAnswer.reset();
    form->pnlRight_Bottom_Server->GotoLink()->Click();
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("page 1/2")});
    form->pnlRight_Bottom_Server->NextLink()->Click();
    ASSERT_TRUE(Arrived(chat, int(asked) + 4));
    EXPECT_EQ(Requests(chat).size(), asked + 4);
    EXPECT_TRUE(Holds(*form->ChatBox_Server, 1));

    // Another person in the same window: no prompt either. A new window asks
    // again.
    Open(21, 0, 0, 0);
    ToServerSheet(*form);
    EXPECT_FALSE(form->pnlSecurity->isVisibleTo(form));
    EXPECT_EQ(form->pnlRight_Bottom_Server->PageLabel()->Caption(),
              QStringLiteral(u"没有相关聊天记录"));
    TfrmMsgMng other(*Session);
    EXPECT_FALSE(other.Verified());
}

TEST_F(MsgMngServer, SmsServerPagesNeedNoPassword)
{
    ::EnableSMS = true;
    ASSERT_TRUE(History->AddSMSMsg(THistoryCopy::Backup,
                                   TDB_SMSMsg{.MSGID = QStringLiteral("bs1"),
                                              .FLAG = 0,
                                              .USERID = 21,
                                              .CONTENT = QStringLiteral("<b>sent</b> earlier"),
                                              .SENDTIME = At(0)}));
    TfrmMsgMng *form = Open(21, 0, 0, 1);
    ASSERT_TRUE(form);
    form->pgctrlSmsChatLogs->SetActivePage(form->tsSmsServerList);
    ASSERT_TRUE(Holds(*form->SmsChatBox_Server, 1));
    EXPECT_TRUE(Text(*form->SmsChatBox_Server)
                    .contains(QStringLiteral(u"<b>sent</b> earlier - (发送成功)")));
    EXPECT_FALSE(form->btnClearSMS->isVisibleTo(form));
    EXPECT_FALSE(form->Verified());
    // The local page still holds none of it.
    form->pgctrlSmsChatLogs->SetActivePage(form->tsSmsLocalList);
    EXPECT_TRUE(Holds(*form->SmsChatBox, 0));
    EXPECT_EQ(form->pnlRight_Bottom_Sms->PageLabel()->Caption(),
              QStringLiteral(u"没有相关短信记录"));
}

TEST_F(MsgMngPages, TranscriptLinksOfSharedFilesPointToTheirShareAndForgedOnesDoNothing)
{
    TfrmMsgMng *form = Open(0, 500, 0, 0);
    ASSERT_TRUE(form);
    TRecordingBoxes boxes;
    TRecordingLocalFiles files;
    const QString sid = QStringLiteral("0123456789abcdef0123456789abcdef");
    const std::pair<QString, const char16_t *> links[] = {
        {QStringLiteral("about:DownloadShareFile_7"), u"请到群组共享下载或者打开！"},
        {QStringLiteral("about:SaveAsShareFile_7"), u"请到群组共享下载或者打开！"},
        {QStringLiteral("about:DownloadGroupShareFile_7"), u"请到群共享下载或者打开！"},
        {QStringLiteral("about:SaveAsRoomShareFile_7"), u"请到组共享下载或者打开！"},
        // No session of that sid, a sid that is not one, a link behind a
        // prefix: nothing.
        {QStringLiteral("about:OpenTransFile_File_") + sid, nullptr},
        {QStringLiteral("about:OpenTransFile_Dir_../../etc"), nullptr},
        {QStringLiteral("x:about:OpenTransFile_File_") + sid, nullptr},
        {QStringLiteral("javascript:about:DownloadShareFile_7"), nullptr},
    };
    for (const auto &[url, text] : links) {
        boxes.Texts.clear();
        form->ChatBox->OnCustomBeforeNavigate2(form->ChatBox, url);
        EXPECT_EQ(boxes.Texts, text ? QStringList{QString::fromUtf16(text)} : QStringList())
            << url.toStdString();
    }
    EXPECT_TRUE(files.Calls.isEmpty());
}

TEST_F(MsgMngPages, ImportantGroupAndRoomRowsTakeTheImportantForm)
{
    constexpr quint8 GroupKind = 1, RoomKind = 2;
    Group(GroupKind, THistoryCopy::Live, 500, 3, 1);
    Group(RoomKind, THistoryCopy::Live, 600, 2);
    // Whether the page of the group (or room) shows the important form's
    // colour; the time never carries a mark.
    const auto important = [&](qint32 group, qint32 room, int rows) {
        TfrmMsgMng *form = Open(0, group, room, 0);
        if (!form || !Holds(*form->ChatBox, rows)) {
            ADD_FAILURE() << "no page of " << group << "/" << room << " with " << rows << " rows";
            return false;
        }
        EXPECT_FALSE(Text(*form->ChatBox).contains(QStringLiteral(u"[重要]")));
        return form->ChatBox->WebBrowser()->toHtml().contains(QStringLiteral("#fceaa5"));
    };
    EXPECT_TRUE(important(500, 0, 3));
    EXPECT_FALSE(important(0, 600, 2));
    ASSERT_TRUE(
        History->AddGroupRoomMessage(RoomKind, THistoryCopy::Live,
                                     TDB_ChatMessage{.MSGID = QStringLiteral("r-1"),
                                                     .CHATID = 600,
                                                     .MSGLEVEL = 1,
                                                     .CONTENT = QStringLiteral("urgent"),
                                                     .SENDER_USERID = 21,
                                                     .SENDER_NICKNAME = QStringLiteral("bob"),
                                                     .SENDTIME = At(10)}));
    EXPECT_TRUE(important(0, 600, 3));
}

// A picture of a shown message that finishes downloading replaces its
// waiting picture, when the download is the shown peer's (or the user's own).
TEST_F(MsgMngPages, ADownloadedPictureReachesOnlyThePageOfItsOwner)
{
    constexpr quint8 GroupKind = 1, RoomKind = 2;
    const QString name = QStringLiteral("photo-0123456789abcdef0123456789abcdef.png");
    const QString element = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name);
    ASSERT_TRUE(History->AddMessage(THistoryCopy::Live, TDB_Message{.MSGID = QStringLiteral("p-23"),
                                                                    .CONTENT = element,
                                                                    .SENDER_USERID = 23,
                                                                    .RECEIVER_USERID = Own,
                                                                    .SENDTIME = At(0)}));
    Group(GroupKind, THistoryCopy::Live, 500, 1, -1, element);
    Group(RoomKind, THistoryCopy::Live, 600, 1, -1, element);
    const QString folder = Session->UserRoot() + QStringLiteral("ChatFiles/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + name;
    // The page shows the extracted waiting picture; a picture of the test's
    // stands in where no resource package was read.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString waiting = folder + QStringLiteral("waiting.png");
    ASSERT_TRUE(picture.save(waiting));
    const auto shown = [&](TVTChatBox &box) {
        for (QTextBlock b = box.WebBrowser()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().property(TVTChatBox::FileProperty).toString() ==
                    file)
                    return true;
        return false;
    };
    enum TSource { FromPerson, FromGroup, FromRoom };
    const struct {
        qint32 User, Group, Room; // the page shown
        TSource From;
        qint32 Owner;
        const char *MsgId;
        bool Shown;
    } cases[] = {
        {23, 0, 0, FromPerson, 23, "p-23", true},
        {23, 0, 0, FromPerson, Own, "p-23", true},
        {23, 0, 0, FromPerson, 24, "p-23", false},
        {23, 0, 0, FromGroup, 23, "p-23", false},
        {0, 500, 0, FromGroup, 500, "g-1-500-0", true},
        {0, 500, 0, FromGroup, 501, "g-1-500-0", false},
        {0, 500, 0, FromRoom, 500, "g-1-500-0", false},
        {0, 500, 0, FromPerson, 500, "g-1-500-0", false},
        {0, 500, 0, FromPerson, Own, "g-1-500-0", true},
        {0, 0, 600, FromRoom, 600, "g-2-600-0", true},
        {0, 0, 600, FromGroup, 600, "g-2-600-0", false},
    };
    for (const auto &c : cases) {
        QFile::remove(file);
        TfrmMsgMng *form = Open(c.User, c.Group, c.Room, 0);
        ASSERT_TRUE(form);
        if (form->ChatBox->WaitingImagePath != waiting) { // a new window
            EXPECT_EQ(form->ChatBox->WaitingImagePath,
                      ResourceManager().WebBrowserImageFiles.WaitingImage);
            form->ChatBox->WaitingImagePath = waiting;
            Open(c.User, c.Group, c.Room, 0);
        }
        ASSERT_TRUE(Holds(*form->ChatBox, 1));
        ASSERT_FALSE(shown(*form->ChatBox)); // still waiting
        ASSERT_TRUE(picture.save(file));
        const QString msgId = QLatin1String(c.MsgId);
        if (c.From == FromPerson)
            emit Session->ChatObjectDownloaded(c.Owner, msgId, element, file);
        else
            emit Session->GroupObjectDownloaded(c.From == FromRoom, c.Owner, msgId, element, file);
        // Read on the box's worker, as every message picture is.
        ASSERT_TRUE(TestWait::WaitUntil([&] { return form->ChatBox->PendingPictures() == 0; }));
        EXPECT_EQ(shown(*form->ChatBox), c.Shown)
            << c.User << " " << c.Group << " " << c.Room << " from " << c.Owner;
    }
}

} // namespace
