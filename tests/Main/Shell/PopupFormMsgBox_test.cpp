// The message-box popup: how unread items become rows, the size it takes,
// its links and buttons (a recording facade and the session's message box),
// the reload that waits for the message box's change to finish, and a
// contact removed while the popup is open.
#include "../support/TestSession.h"
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "PopupForm_MsgBoxFrm.h"
#include "TestWait.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_Btns.h"
#include "VTUI_ListView.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

using namespace DataModuleFakes;
using TestWait::WaitUntil;

namespace
{

TMsgBoxItemPtr Chat(qint32 sender, const QString &text, int minute = 0)
{
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    item->SenderId = sender;
    item->Content = text;
    item->SendTime = DateTime::FromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(10, minute, 5)));
    return item;
}

TMsgBoxItemPtr Group(qint32 group, const QString &text)
{
    auto item = std::make_shared<TMsgBoxItem_GroupChatMsg>();
    item->GroupId = group;
    item->SenderNickName = QStringLiteral("ann");
    item->Content = text;
    return item;
}

TMsgBoxItemPtr Room(qint32 room, const QString &text)
{
    auto item = std::make_shared<TMsgBoxItem_RoomChatMsg>();
    item->RoomId = room;
    item->Content = text;
    return item;
}

TMsgBoxItemPtr Sms(qint32 sender, const QString &mobile, const QString &text)
{
    auto item = std::make_shared<TMsgBoxItem_SMSChatMsg>();
    item->SenderId = sender;
    item->Mobile = mobile;
    item->Content = text;
    return item;
}

template <class T> std::shared_ptr<T> Join(qint32 sender, const QString &text)
{
    auto item = std::make_shared<T>();
    item->SenderId = sender;
    item->Content = text;
    return item;
}

// One item of every kind a row shows, newest first.
std::vector<TMsgBoxItemPtr> EveryKind()
{
    auto groupAsk = Join<TMsgBoxItem_JoinGroupRequest>(31, QStringLiteral("let me in"));
    groupAsk->GroupId = 5;
    auto groupAnswer = Join<TMsgBoxItem_JoinGroupResponse>(32, QStringLiteral("ok"));
    groupAnswer->GroupId = 5;
    groupAnswer->Agree = true;
    auto roomAsk = Join<TMsgBoxItem_JoinRoomRequest>(33, QStringLiteral("room?"));
    roomAsk->RoomId = 6;
    auto answer = Join<TMsgBoxItem_JoinResponse>(34, QStringLiteral("yes"));
    answer->Agree = true;
    return {Chat(21, QStringLiteral("hello")),
            Group(5, QStringLiteral("meeting at 3")),
            Room(6, QStringLiteral("lunch?")),
            Join<TMsgBoxItem_JoinRequest>(35, QStringLiteral("add me")),
            answer,
            groupAsk,
            groupAnswer,
            roomAsk,
            Sms(21, QStringLiteral("13800000000"), QStringLiteral("sms from a contact")),
            Sms(0, QStringLiteral("13900000000"), QStringLiteral("sms from a number"))};
}

class PopupFormMsgBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChatTest::TChatTestHost &host = Session.Host;
        host.AddContactGroups();
        host.AddContact(21, QStringLiteral("peer21"));
        host.AddGroup(5, QStringLiteral("peer5"), 0);
        host.AddRoom(6, QStringLiteral("peer6"), 0);
    }
    // Puts items, newest first, into the session's message box.
    void Put(const std::vector<TMsgBoxItemPtr> &items)
    {
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            Session.Host.MsgBox->AddMsgBoxItem(*item, false);
        Items.insert(Items.begin(), items.begin(), items.end());
    }
    // The positions in Items of the items marked read.
    std::vector<int> ReadItems() const
    {
        std::vector<int> read;
        for (size_t i = 0; i < Items.size(); ++i)
            if (Items[i]->ReadFlag)
                read.push_back(int(i));
        return read;
    }

    // The popup reads the rows' peers and the unread items from the session.
    SessionTest::TTestSession Session;
    std::vector<TMsgBoxItemPtr> Items;
    TRecordingWizard Wizard;
};

TEST(MsgBoxRows, MessagesMergeByPeerAndRequestsStandAlone)
{
    // Newest first: the merged row ends with the oldest unread item.
    auto read = Chat(21, QStringLiteral("read"), 40);
    read->ReadFlag = true;
    const std::vector<TMsgBoxItemPtr> items = {
        read,
        Chat(21, QStringLiteral("third"), 30),
        Chat(22, QStringLiteral("other"), 25),
        Chat(21, QStringLiteral("second"), 20),
        Chat(21, QStringLiteral("first"), 10),
        Join<TMsgBoxItem_JoinRequest>(31, QStringLiteral("a")),
        Join<TMsgBoxItem_JoinRequest>(31, QStringLiteral("a")),
        Join<TMsgBoxItem_JoinRequest>(32, QStringLiteral("b")),
        Sms(21, QStringLiteral("1"), QStringLiteral("contact new")),
        Sms(21, QStringLiteral("2"), QStringLiteral("contact old")), // same contact, other number
        Sms(0, QStringLiteral("139"), QStringLiteral("number new")),
        Sms(0, QStringLiteral("139"), QStringLiteral("number old")),
        Sms(40, QStringLiteral("7"), QStringLiteral("user new")), // a user, no contact
        Sms(40, QStringLiteral("8"), QStringLiteral("user old")),
        std::make_shared<TMsgBoxItem_System>(),
    };
    const auto rows = BuildMsgBoxRows(items, [](qint32 id) { return id == 21; });
    QStringList shown;
    for (const TMsgBoxRow &row : rows)
        shown.append(
            QStringLiteral("%1:%2:%3:%4").arg(row.Kind).arg(row.UserId).arg(row.Text, row.Time));
    EXPECT_EQ(shown, QStringList({"0:21:first:10:10:05", "0:22:other:10:25:05",
                                  "3:31:a:", "3:31:a:", "3:32:b:", "10:21:contact old:00:00:00",
                                  "10:0:number old:00:00:00", "10:40:user old:00:00:00"}));
    EXPECT_TRUE(rows[5].HasContact);
    EXPECT_FALSE(rows[7].HasContact);
}

TEST(MsgBoxRows, TheLinksHitTheirBands)
{
    const int r = 277;
    const struct {
        int X;
        int Hit;
    } rows[] = {{r - 65, -1}, {r - 64, 0}, {r - 37, 0}, {r - 36, -1}, {r - 33, -1},
                {r - 32, 1},  {r - 7, 1},  {r - 6, -1}, {10, -1}};
    for (const auto &row : rows)
        EXPECT_EQ(MsgBoxRowHitTest(row.X, r), row.Hit) << row.X;
}

TEST_F(PopupFormMsgBoxTest, SizeAndButtonsFollowTheRows)
{
    {
        TfrmPopupForm_MsgBox empty(*Session, nullptr, &Wizard);
        EXPECT_EQ(empty.height(), 85);
        EXPECT_EQ(empty.UnReadMsgCount(), 0);
        EXPECT_FALSE(empty.btnOpenAll->isVisibleTo(&empty));
        EXPECT_FALSE(empty.btnIgnoreAll->isVisibleTo(&empty));
        EXPECT_FALSE(empty.grab().isNull()); // draws "没有未读消息"
    }
    Put({Chat(21, QStringLiteral("a")), Group(5, QStringLiteral("b"))});
    TfrmPopupForm_MsgBox two(*Session, nullptr, &Wizard);
    EXPECT_EQ(two.height(), 2 * 56 + 28);
    EXPECT_EQ(two.zvItems->geometry(), QRect(2, 2, 282 - 4, 112));
    EXPECT_EQ(two.btnOpenAll->geometry(), QRect(282 - 148, 140 - 25, 70, 22));
    EXPECT_EQ(two.btnIgnoreAll->geometry(), QRect(282 - 74, 140 - 25, 70, 22));
    EXPECT_TRUE(two.btnOpenAll->isVisibleTo(&two));
    EXPECT_EQ(two.UnReadMsgCount(), 2);
}

TEST_F(PopupFormMsgBoxTest, OpeningARowGoesByItsKind)
{
    Put(EveryKind());
    TfrmPopupForm_MsgBox popup(*Session, nullptr, &Wizard);
    ASSERT_EQ(popup.Rows().size(), 10u);
    for (int i = 0; i < 10; ++i)
        popup.zvItemsClickZone(popup.ZoneOf(i), 0);
    EXPECT_EQ(
        Wizard.Calls,
        QStringList({"OpenChatForm 21 false", "OpenGroupChatForm 5", "OpenRoomChatForm 6",
                     "OpenJoinRequestForm 35 \"add me\"", "OpenJoinResponseForm 34 \"yes\" true",
                     "OpenJoinGroupRequestForm 5 31 \"let me in\"",
                     "OpenJoinGroupResponseForm 5 32 \"ok\" true",
                     // the discussion-group request opens nothing
                     "OpenSMSChatForm 21 \"\"", "OpenSMSChatForm 0 \"13900000000\""}));
    EXPECT_EQ(popup.UnReadMsgCount(), 0);
    EXPECT_FALSE(popup.btnOpenAll->isVisibleTo(&popup));
    EXPECT_TRUE(ReadItems().empty());
}

TEST_F(PopupFormMsgBoxTest, AScriptReachesTheShownRowsByKey)
{
    Put(EveryKind());
    TfrmPopupForm_MsgBox popup(*Session, nullptr, &Wizard);
    std::vector<TVTActivationRow> rows = popup.ActivationRows();
    ASSERT_EQ(rows.size(), 10u);
    const TVTActivationRow number = rows.back();
    EXPECT_EQ(number.Key, RowKeyText(mbkSMSChatMsg, 9));
    EXPECT_TRUE(number.Text.contains(QStringLiteral("13900000000"))) << number.Text.toStdString();
    EXPECT_TRUE(popup.ActivateRow(number.Key));
    EXPECT_EQ(Wizard.Calls, QStringList{"OpenSMSChatForm 0 \"13900000000\""});
    // Opened, the row is gone.
    rows = popup.ActivationRows();
    EXPECT_EQ(rows.size(), 9u);
    EXPECT_FALSE(popup.ActivateRow(number.Key));
    EXPECT_FALSE(popup.ActivateRow(QStringLiteral("x")));
}

TEST_F(PopupFormMsgBoxTest, IgnoringARowAndTheButtons)
{
    Put(EveryKind());
    auto popup = std::make_unique<TfrmPopupForm_MsgBox>(*Session, nullptr, &Wizard);
    for (int i = 0; i < 10; ++i)
        popup->zvItemsClickZone(popup->ZoneOf(i), 1);
    // The chat, group, room and both SMS items are read; requests are only
    // hidden.
    EXPECT_EQ(ReadItems(), (std::vector<int>{0, 1, 2, 8, 9}));
    EXPECT_TRUE(Wizard.Calls.isEmpty());
    EXPECT_EQ(popup->UnReadMsgCount(), 0);
    // Read again, the requests come back; a click beside the links does
    // nothing.
    popup->LoadData(false);
    EXPECT_EQ(popup->UnReadMsgCount(), 5);
    popup->zvItemsClickZone(popup->ZoneOf(0), -1);
    EXPECT_EQ(popup->UnReadMsgCount(), 5);

    popup->btnIgnoreAllClick();
    EXPECT_EQ(ReadItems().size(), 10u);
    // The four requests with a window of their own open.
    popup->btnOpenAllClick();
    EXPECT_EQ(Wizard.Calls.size(), 4);
    // The buttons close every popup later: this one is gone by then.
    popup.reset();
    QCoreApplication::sendPostedEvents();
}

TEST_F(PopupFormMsgBoxTest, ReloadsAfterTheChangeAndSurvivesARemovedContact)
{
    Put({Chat(21, QStringLiteral("a"))});
    TfrmPopupForm_MsgBox popup(*Session, nullptr, &Wizard);
    const QSize size = popup.size();
    Put(EveryKind());
    emit Session->MsgBoxChanged();
    // Not inside the fire: the change may not be complete yet.
    EXPECT_EQ(popup.Rows().size(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return popup.Rows().size() == 10u; }));
    EXPECT_EQ(popup.size(), size); // later reloads keep the size

    // The contact goes while the popup is open: the row still draws and
    // opens by its id.
    Session.Host.Contacts->TakeOutContact(21);
    popup.resize(282, 600);
    popup.zvItems->resize(278, 560);
    EXPECT_FALSE(popup.grab().isNull());
    popup.zvItemsDblClickZone(popup.ZoneOf(0));
    EXPECT_EQ(Wizard.Calls, QStringList("OpenChatForm 21 false"));
}

// A face of two frames, red then green.
std::shared_ptr<TOtherUserFace> RedGreenFace()
{
    auto face = std::make_shared<TOtherUserFace>();
    face->FaceImageBuilt = true;
    face->FaceAnimated = true;
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::green)}) {
        QImage frame(40, 40, QImage::Format_ARGB32);
        frame.fill(colour);
        face->Frames.append(frame);
    }
    face->FrameDelays = {10, 10};
    face->FrameCount = 2;
    return face;
}

// Contacts 21 and 22 have animated faces in colour; the popup steps the
// selected row's face on, puts the others back to their first frame, and
// stops once hidden. A contact's change reads its rows again, only those.
TEST_F(PopupFormMsgBoxTest, TheSelectedRowsFaceMovesAndARenamedContactIsReadAgain)
{
    ChatTest::TChatTestHost &host = Session.Host;
    host.AddContact(22, QStringLiteral("peer22"));
    for (const qint32 id : {21, 22})
        host.Contacts->PutContact(id, 0, [](TContact &c) {
            c.LoginStatus = 1;
            c.Face = RedGreenFace();
        });
    qint64 now = 0;
    SetFaceTickSource([&now] { return now; });
    Put({Chat(21, QStringLiteral("a")), Chat(22, QStringLiteral("b")),
         Group(5, QStringLiteral("c"))});
    TfrmPopupForm_MsgBox popup(*Session, nullptr, &Wizard);
    popup.show();
    auto *view = static_cast<TVTListView *>(popup.zvItems);
    const auto faceOf = [&](int row) {
        return view->RowOf(popup.ZoneOf(row))->Face.pixelColor(20, 20);
    };
    (void)popup.grab();
    EXPECT_FALSE(view->PaintTimerEnable());

    popup.ZoneOf(1)->SetSelected(true);
    (void)popup.grab();
    EXPECT_TRUE(view->PaintTimerEnable());
    now += 1000; // the frame's delay has passed
    view->OnPaintTimerEvent();
    EXPECT_EQ(faceOf(0), QColor(Qt::red));
    EXPECT_EQ(faceOf(1), QColor(Qt::green));
    popup.hide();
    EXPECT_FALSE(view->PaintTimerEnable());
    SetFaceTickSource({});

    host.Contacts->PutContact(22, 0, [](TContact &c) { c.NickName = QStringLiteral("renamed"); });
    emit Session->ContactsChanged({22});
    EXPECT_EQ(view->RowOf(popup.ZoneOf(1))->Text, "renamed");
    EXPECT_EQ(view->RowOf(popup.ZoneOf(0))->Text, "peer21");
    // A hidden row stays hidden when its contact changes.
    popup.zvItemsClickZone(popup.ZoneOf(0), 1);
    emit Session->ContactsChanged({21});
    EXPECT_FALSE(popup.ZoneOf(0)->Visible());
    EXPECT_EQ(popup.UnReadMsgCount(), 2);
}

} // namespace
