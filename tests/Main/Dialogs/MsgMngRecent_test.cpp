// The message manager's recent list, quick lookups and "其他" numbers over a
// real engine logged in to the test peer: the recent list following a
// received message, additions and removals without duplicates; hostile
// names; a history opened from the recent list or a lookup result; blank
// lookup text; extra numbers pushed by the server, a card's number kept out.
#include "../../Core/Engine/LoginFixture.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "LookupSearch.h"
#include "MsgMngFrm.h"
#include "MsgMngRoster.h"
#include "PeerChat.h"
#include "PeerRoster.h"
#include "PeerSysMsgPushes.h"
#include "PopupForm_LookupResultFrm.h"
#include "TestWait.h"
#include "VTCore_Common.h"
#include "VTCore_RecentItems.h"
#include "VTCore_SMSExMobiles.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_Panels.h"
#include "VTUI_ZoneView.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace LoginFixture;
using namespace TestPeer;
using namespace MsgMngRoster;

namespace
{

TRosterUser User(qint32 id, qint32 depart, const QString &name, qint32 status = 0)
{
    TRosterUser user = MakeRosterUser(id, depart, name, status);
    user.Mobile = QStringLiteral("1390000%1").arg(id);
    return user;
}

// 21 and 41 contacts (41 in the group 100, 21 also a department user),
// group 500 and room 600; recent: 41, 500, 600, most recent first; one
// address-list card, number 13800000001.
TPeerRoster Roster()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral(u"总部"), 0, 1}};
    roster.DepartmentUsers = {User(Own, 1, QStringLiteral(u"李雷"), 1),
                              User(21, 1, QStringLiteral("Bob"), 1)};
    roster.ContactGroups = {
        ContactGroup(0, QStringLiteral(u"我的好友"), {User(21, 1, QStringLiteral("Bob"), 1)}),
        ContactGroup(100, QStringLiteral(u"同事"), {User(41, 0, QStringLiteral("Lucy"))}),
        ContactGroup(1, QStringLiteral(u"陌生人"), {}),
        ContactGroup(2, QStringLiteral(u"黑名单"), {})};
    roster.Groups = {Record(500, QStringLiteral(u"项目组"))};
    roster.Rooms = {Record(600, QStringLiteral(u"午饭"))};
    const TDateTime now = DateTime::Now();
    roster.RecentItems = {{7001, 1, QStringLiteral("41"), now},
                          {7002, 2, QStringLiteral("500"), now - 1},
                          {7003, 3, QStringLiteral("600"), now - 30}};
    roster.AddressBook = MakeAddressBook(1, 1);
    return roster;
}

class MsgMngRecent : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        ::EnableSMS = ::EnableAddressList = true;
    }
    void TearDown() override
    {
        CloseMsgMngForm();
        ::EnableSMS = ::EnableAddressList = false;
        Session.reset();
        TLoginFixture::TearDown();
    }
    // Logs in with roster and two extra numbers (sids 1 and 2), then opens
    // the window.
    TfrmMsgMng *Open(const TPeerRoster &roster = Roster())
    {
        Service = std::make_unique<TPeerRosterService>(roster, Own);
        Service->Install(Server.Script());
        TLoginScript script;
        script.Answer.AddSection([roster](TBTNode20 &top) {
            AppendRosterNodes(top, roster);
            TBTNode20 *mobiles = top.AddDirectory(QStringLiteral("smsexmobiles"));
            for (const qint64 sid : {1, 2}) {
                TBTNode20 *row = mobiles->AddDirectory(QStringLiteral("item"));
                row->AddInt64(QStringLiteral("sid"), sid);
                row->AddWideString(QStringLiteral("mobile"),
                                   QStringLiteral("1590000000%1").arg(sid));
                row->AddDateTime(QStringLiteral("createtime"), 45000.5);
            }
        });
        if (!LogIn(script))
            return nullptr;
        Session = MakeEngineSession(*Client);
        OpenMsgMngForm(*Session, 0, 0, 0, 0, {});
        return MsgMngForm();
    }

    // "<type>:<target id>" of each recent zone, top first.
    std::string Recents(TfrmMsgMng &form)
    {
        TRecentItemManager &recents = *Client->RecentItemManager();
        QStringList text;
        TZoneList *zones = form.zvRecentItems->LockZoneList();
        for (int i = 0; i < zones->Count(); ++i) {
            const TZoneData data = zones->Items(i)->Data;
            const TRecentItemPtr item = recents.FindItemBySID(data.Id, true);
            text << QStringLiteral("%1:%2").arg(data.Kind).arg(item ? item->ItemValue : "gone");
        }
        form.zvRecentItems->UnLockZoneList();
        return text.join(u' ').toStdString();
    }
    // The sids under "其他", top first.
    static std::string Others(TfrmMsgMng &form)
    {
        QStringList text;
        TZoneList *zones = form.zvSmsItems->LockZoneList();
        if (TZone *others = TfrmMsgMng::FindLevel0Zone(*zones, mzkOthers))
            for (int i = 0; i < others->Zones->Count(); ++i)
                text << QStringLiteral("%1:%2")
                            .arg(others->Zones->Items(i)->Data.Kind)
                            .arg(others->Zones->Items(i)->Data.Id);
        form.zvSmsItems->UnLockZoneList();
        return text.join(u' ').toStdString();
    }
    static TZone *RecentZone(TfrmMsgMng &form, int index)
    {
        TZone *zone = form.zvRecentItems->LockZoneList()->Items(index);
        form.zvRecentItems->UnLockZoneList();
        return zone;
    }

    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
};

TEST_F(MsgMngRecent, TheRecentListFollowsTheSessionWithoutDuplicates)
{
    TfrmMsgMng *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(Recents(*form), "1:41 2:500 3:600");
    EXPECT_EQ(RecentZone(*form, 0)->Height(), 30);

    // A message from Bob: the server lists him first, the open window too.
    ASSERT_TRUE(Server.Send(TPeerChatRouter::MakeReceivedMessage(
        {21, "Bob", "Bob"}, QStringLiteral("m1"), 0, QStringLiteral("hi"), DateTime::Now())));
    ASSERT_TRUE(WaitUntil([&] { return Recents(*form) == "1:21 1:41 2:500 3:600"; }))
        << Recents(*form);
    // A conversation already listed moves up; the room once, not twice.
    Client->RecentItemManager()->AddRoom(600);
    ASSERT_TRUE(WaitUntil([&] { return Recents(*form) == "3:600 1:21 1:41 2:500"; }))
        << Recents(*form);
    Client->RecentItemManager()->AddContact(41);
    ASSERT_TRUE(WaitUntil([&] { return Recents(*form) == "1:41 3:600 1:21 2:500"; }))
        << Recents(*form);
    // Removed: told before the manager drops it, gone from the list.
    Client->RecentItemManager()->RemoveItem(2, QStringLiteral("500"));
    EXPECT_EQ(Recents(*form), "1:41 3:600 1:21");
    // News of an item the manager does not hold changes nothing.
    emit Session->RecentItemAdded(2, 999);
    EXPECT_EQ(Recents(*form), "1:41 3:600 1:21");

    // A double-click shows that history with fresh pagers and keeps the
    // peer list's selection; the back button shows the list again.
    form->Pager(mpLocalRoom).PageIndex = 4;
    form->zvRecentItemsDblClickZone(RecentZone(*form, 1));
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{3, 600, 0}));
    EXPECT_EQ(form->Pager(mpLocalRoom).PageIndex, 1);
    EXPECT_TRUE(form->pnlChatBox->isVisibleTo(form));
    EXPECT_FALSE(form->zvRecentItems->isVisibleTo(form));
    EXPECT_EQ(form->zvItems->GetSelected(), nullptr);
    form->zvRecentItemsDblClickZone(RecentZone(*form, 0));
    EXPECT_EQ(form->ActiveChatPeer(), (TMsgMngPeer{1, 41, 100}));
    form->btnBack->Click();
    EXPECT_TRUE(form->zvRecentItems->isVisibleTo(form));
    EXPECT_EQ(form->lblTitle->Caption(), QStringLiteral(u"最近联系列表"));
}

// Whether the last 24 pixels of the recent row at index hold grey text (the
// time) and nothing black (the name).
bool TimeShown(TfrmMsgMng &form, int index)
{
    const QImage shot = form.zvRecentItems->grab().toImage();
    const int top = index * 30;
    bool grey = false;
    for (int y = top + 4; y < top + 26; ++y)
        for (int x = shot.width() - 28; x < shot.width() - 4; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60)
                return false;
            grey = grey || (c.red() == c.green() && c.green() == c.blue() && c.red() <= 0x90);
        }
    return grey;
}

TEST_F(MsgMngRecent, HostileNamesStayPlainAndLeaveTheTimeInSight)
{
    TPeerRoster roster = Roster();
    roster.ContactGroups[1].Contacts[0].User.ActualName =
        QStringLiteral("<b>Lucy</b>\n<img src=x>") + QString(5000, u'名');
    roster.Groups[0].Name = QStringLiteral("<a href='about:x'>组</a>\r\n<script>");
    TfrmMsgMng *form = Open(roster);
    ASSERT_TRUE(form);
    form->resize(800, 560);
    form->show();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(Recents(*form), "1:41 2:500 3:600");
    // The long name is cut short of the time, which follows it.
    EXPECT_TRUE(TimeShown(*form, 0));
}

TEST_F(MsgMngRecent, LookupsShowForTextOnlyAndOpenTheChosenHistory)
{
    TfrmMsgMng *form = Open();
    ASSERT_TRUE(form);
    form->show();
    for (const bool sms : {false, true}) {
        TVTEdit *edit = sms ? form->edtLookupSms : form->edtLookup;
        for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\t ")}) {
            edit->setText(blank);
            form->LookupChange(sms);
            TfrmPopupForm_LookupResult *popup = form->LookupPopup(sms);
            EXPECT_TRUE(!popup || !popup->isVisible()) << sms;
        }
        edit->setText(QStringLiteral(" 1 "));
        TfrmPopupForm_LookupResult *popup = form->LookupPopup(sms);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->Keyword(), QStringLiteral("1"));
        EXPECT_EQ(popup->width(), edit->width());
        EXPECT_EQ(popup->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
        // Chat: people, groups and rooms; SMS: people and numbers.
        EXPECT_EQ(popup->IncludeGroups(), !sms);
        EXPECT_EQ(popup->IncludeRooms(), !sms);
        EXPECT_EQ(popup->IncludeAddressList(), sms);
        EXPECT_EQ(popup->IncludeOthers(), sms);
        popup->hide();
    }

    using K = TLookupItemType;
    const struct {
        K Type;
        qint64 Id;
        TMsgMngPeer Chat, Sms;
    } cases[] = {
        {K::DepartUser, 21, {4, 21, 0}, {2, 21, 0}},
        {K::Contact, 41, {1, 41, 100}, {1, 41, 100}},
        {K::Group, 500, {2, 500, 0}, {}},
        {K::Room, 600, {3, 600, 0}, {}},
        {K::AddrLstItem, 1, {}, {3, 1, 0}},
        {K::Other, 2, {}, {4, 2, 0}},
    };
    for (const auto &c : cases) {
        const TMsgMngPeer chatBefore = form->ActiveChatPeer(), smsBefore = form->ActiveSmsPeer();
        form->Pager(mpLocalUser).PageIndex = 5;
        form->Pager(mpSmsLocalUser).PageIndex = 5;
        const TLookupItem item{.Kind = c.Type, .Id = c.Id};
        form->OnLookupResultPopupFormSelectItem(c.Type, item);
        form->OnLookupSmsResultPopupFormSelectItem(c.Type, item);
        EXPECT_EQ(form->ActiveChatPeer(), c.Chat.Kind ? c.Chat : chatBefore) << int(c.Type);
        EXPECT_EQ(form->ActiveSmsPeer(), c.Sms.Kind ? c.Sms : smsBefore) << int(c.Type);
        if (c.Chat.Kind) {
            EXPECT_TRUE(form->btnBack->isVisibleTo(form));
        }
        if (c.Sms.Kind) {
            EXPECT_FALSE(form->btnClearSMS->isHidden());
        }
    }
}

TEST_F(MsgMngRecent, NumbersPushedByTheServerGoFirstUnderOthersUnlessACardHoldsThem)
{
    TfrmMsgMng *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(Others(*form), "18:1 18:2");
    const TDateTime now = DateTime::Now();
    // A new number whose digits after the first two begin with a zero.
    ASSERT_TRUE(Server.Send(MakeAddExMobileAnswer(9, QStringLiteral("13012345678"), now)));
    ASSERT_TRUE(WaitUntil([&] { return Others(*form) == "18:9 18:1 18:2"; })) << Others(*form);
    // A number listed already moves up.
    ASSERT_TRUE(Server.Send(MakeAddExMobileAnswer(2, QStringLiteral("15900000002"), now)));
    ASSERT_TRUE(WaitUntil([&] { return Others(*form) == "18:2 18:9 18:1"; })) << Others(*form);
    // A card's number is listed by the numbers' manager but not under
    // "其他"; the number after it shows that it was passed over.
    ASSERT_TRUE(Server.Send(MakeAddExMobileAnswer(10, QStringLiteral("13800000001"), now)));
    ASSERT_TRUE(Server.Send(MakeAddExMobileAnswer(11, QStringLiteral("15000000003"), now)));
    ASSERT_TRUE(WaitUntil([&] { return Others(*form) == "18:11 18:2 18:9 18:1"; }))
        << Others(*form);
    EXPECT_NE(Client->SMSExMobileManager()->FindItem(QStringLiteral("13800000001")), nullptr);
}

} // namespace
