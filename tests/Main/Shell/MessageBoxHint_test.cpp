// The message box's summary beside the taskbar: where the taskbar lies and
// where the window goes (inside the screen at both ends), its rows as the
// message box changes, hiding once the pointer left, and what its rows and
// links open.
#include "MessageBoxHintFrm.h"

#include "../support/TestSession.h"
#include "ClientSession.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{

const QRect Screen(0, 0, 1280, 1024);

TEST(TaskBarPosition, TheEdgeAndSizeComeFromTheWorkArea)
{
    const struct {
        QRect screen;
        QRect available;
        int edge;
        int size;
    } rows[] = {
        {Screen, {0, 0, 1280, 984}, tbeBottom, 40},
        {Screen, {0, 28, 1280, 996}, tbeTop, 28},
        {Screen, {48, 0, 1232, 1024}, tbeLeft, 48},
        {Screen, {0, 0, 1200, 1024}, tbeRight, 80},
        {Screen, Screen, tbeTop, 0}, // no panel
        {{1280, 0, 1024, 768}, {1280, 0, 1024, 740}, tbeBottom, 28},
        {{1280, 0, 1024, 768}, {1330, 0, 974, 768}, tbeLeft, 50},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.available.x() << "," << row.available.y() << " "
                                        << row.available.width() << "x" << row.available.height());
        EXPECT_EQ(TTaskBarPosition::GetTaskBarEdge(row.screen, row.available), row.edge);
        EXPECT_EQ(TTaskBarPosition::GetTaskBarSize(row.screen, row.available), row.size);
    }
    EXPECT_EQ(TTaskBarPosition::GetTaskBarRect(Screen, Screen), QRect(0, 0, 0, 0));
}

TEST(TaskBarPosition, TheWindowIsCentredOnTheAnchorAndKeptOnTheScreen)
{
    const QRect bottom(0, 0, 1280, 984), top(0, 28, 1280, 996);
    const QRect left(48, 0, 1232, 1024), right(0, 0, 1200, 1024);
    const int w = 193, h = 166;
    const struct {
        QRect available;
        QPoint anchor;
        QPoint expected;
    } rows[] = {
        {bottom, {600, 1000}, {600 - 96, 1024 - 40 - 166 - 2}},
        {bottom, {1250, 1000}, {1280 - 193, 816}}, // far end: pushed back
        {bottom, {10, 1000}, {0, 816}},            // near end: clamped
        {top, {600, 10}, {504, 30}},
        {left, {20, 500}, {50, 500 - 83}},
        {left, {20, 1010}, {50, 1024 - 166}},
        {left, {20, 30}, {50, 0}},
        {right, {1250, 500}, {1280 - 80 - 193 - 2, 417}},
        {Screen, {600, 10}, {504, 2}}, // no panel: at the top
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.anchor.x() << "," << row.anchor.y());
        EXPECT_EQ(TTaskBarPosition::GetHintPosition(row.anchor, w, h, Screen, row.available),
                  row.expected);
    }
    // On a second screen the same rules hold in its own coordinates.
    EXPECT_EQ(TTaskBarPosition::GetHintPosition({1290, 760}, w, h, {1280, 0, 1024, 768},
                                                {1280, 0, 1024, 740}),
              QPoint(1280, 768 - 28 - 166 - 2));
}

TEST(MessageBoxHintHeight, FollowsTheRows)
{
    EXPECT_EQ(MessageBoxHintHeight(0), 100);
    EXPECT_EQ(MessageBoxHintHeight(1), 100);
    EXPECT_EQ(MessageBoxHintHeight(2), 103);
    EXPECT_EQ(MessageBoxHintHeight(5), 175);
}

template <class Item> std::shared_ptr<Item> Make()
{
    return std::make_shared<Item>();
}

class MessageBoxHint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session.Own.NickName = QStringLiteral("Ann");
        TMessageBoxHintHost &host = Host;
        host.CursorPos = [this] { return Cursor; };
        host.ScreenGeometry = [](const QPoint &) { return Screen; };
        host.AvailableGeometry = [](const QPoint &) { return QRect(0, 0, 1280, 984); };
        const auto record = [this](const QString &call) { Calls.append(call); };
        Wizard.Slots.OpenChatForm = [=](qint32 id, bool) {
            record(QStringLiteral("chat %1").arg(id));
        };
        Wizard.Slots.OpenGroupChatForm = [=](qint32 id) {
            record(QStringLiteral("group %1").arg(id));
        };
        Wizard.Slots.OpenRoomChatForm = [=](qint32 id) {
            record(QStringLiteral("room %1").arg(id));
        };
        Wizard.Slots.OpenJoinRequestForm = [=](qint32 id, const QString &text) {
            record(QStringLiteral("join %1 %2").arg(id).arg(text));
        };
        Wizard.Slots.OpenJoinGroupResponseForm = [=](qint32 group, qint32 id, const QString &text,
                                                     bool agreed) {
            record(QStringLiteral("group-answer %1 %2 %3 %4")
                       .arg(group)
                       .arg(id)
                       .arg(text)
                       .arg(agreed));
        };
        Wizard.Slots.OpenSMSChatForm = [=](qint32 id, const QString &mobile) {
            record(QStringLiteral("sms %1 %2").arg(id).arg(mobile));
        };
        SetDialogWizard(&Wizard);
    }
    void TearDown() override
    {
        FreeMessageBoxHint();
        SetDialogWizard(nullptr);
    }

    TfrmMessageBoxHint &Form() { return *MessageBoxHintForm(); }
    void Show(const QPoint &point) { ShowMessageBoxHint(*Session, point, Host); }

    TMsgBoxManager &Box() const { return *Session.Host.MsgBox; }
    // Puts an item into the message box, filed into its entry.
    void Add(const TMsgBoxItemPtr &item) { Box().AddMsgBoxItem(item, true); }
    // count entries of new senders, the first with one message, the next
    // with two, and so on.
    void AddChatEntries(int count)
    {
        for (int i = 0; i < count; ++i) {
            const qint32 sender = NextSender++;
            for (int j = 0; j <= i; ++j) {
                auto chat = Make<TMsgBoxItem_ChatMsg>();
                chat->SenderId = sender;
                Add(chat);
            }
        }
    }

    int Rows()
    {
        TZoneList *zones = Form().zvItems->LockZoneList();
        const int count = zones ? zones->Count() : -1;
        Form().zvItems->UnLockZoneList();
        return count;
    }

    // The hint reads the message box and the own name from the session; the
    // pointer and the screen are the host's.
    SessionTest::TTestSession Session;
    TMessageBoxHintHost Host;
    qint32 NextSender = 10001;
    QPoint Cursor{1200, 1000};
    QStringList Calls;
    TDialogWizard Wizard;
};

TEST_F(MessageBoxHint, RowsFollowTheMessageBoxAndTheWindowHidesWhenItEmpties)
{
    AddChatEntries(2);
    Show(Cursor);
    ASSERT_NE(MessageBoxHintForm(), nullptr);
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Ann"));
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Form().height(), 103);
    // Kept on the screen, 2 pixels above the panel.
    EXPECT_EQ(Form().geometry().bottom() + 1, 984 - 2);
    EXPECT_LE(Form().geometry().right(), Screen.right());

    emit Session->MsgBoxAboutToChange();
    EXPECT_EQ(Rows(), 0); // no row outlives the change
    EXPECT_TRUE(Form().Entries().empty());
    AddChatEntries(3);
    emit Session->MsgBoxChanged();
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(Form().height(), 175);
    EXPECT_EQ(Form().geometry().bottom() + 1, 984 - 2);

    Form().lblIgnoreAll->Click();
    EXPECT_TRUE(Box().DisplayItems().empty());
    EXPECT_EQ(Box().GetFirstUnReadMsgBoxItem(false), nullptr);
    EXPECT_FALSE(Form().isVisible());
    // A hidden summary stays hidden when the box fills again.
    AddChatEntries(1);
    Form().OnMsgBoxAfterChange();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(Rows(), 1);
    // Nothing to show: a tray activation opens nothing.
    Box().IgnoreAllMsgBoxItems();
    Show(Cursor);
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(MessageBoxHint, EveryRowShowsWithoutAScrollBar)
{
    AddChatEntries(1);
    Show(Cursor);
    for (const int count : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(count);
        Box().IgnoreAllMsgBoxItems();
        AddChatEntries(count);
        Show(Cursor);
        ASSERT_EQ(Rows(), count);
        Form().zvItems->grab(); // lays the rows out as a paint does
        EXPECT_FALSE(Form().zvItems->ActivePage()->VertBarVisible);
    }
}

TEST_F(MessageBoxHint, ItHidesOnlyAfterThePointerLeftTheWindowAndTheTrayPoint)
{
    AddChatEntries(1);
    Show(Cursor);
    ASSERT_TRUE(Form().isVisible());
    EXPECT_TRUE(Form().tmrCheckMouse.isActive());

    Form().tmrCheckMouseTimer(); // resting at the trigger point
    EXPECT_FALSE(Form().tmrAutoHide.isActive());
    Cursor = Form().frameGeometry().center(); // on the window
    Form().tmrCheckMouseTimer();
    EXPECT_FALSE(Form().tmrAutoHide.isActive());
    Cursor = QPoint(10, 10); // elsewhere
    Form().tmrCheckMouseTimer();
    EXPECT_TRUE(Form().tmrAutoHide.isActive());
    EXPECT_TRUE(Form().isVisible());
    // Back over the tray before the hide tick: shown again, no hide pending.
    Show(QPoint(1190, 1000));
    EXPECT_FALSE(Form().tmrAutoHide.isActive());
    Form().tmrCheckMouseTimer();
    EXPECT_TRUE(Form().tmrAutoHide.isActive());
    Form().tmrAutoHideTimer();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_FALSE(Form().tmrCheckMouse.isActive());
}

TEST_F(MessageBoxHint, RowsAndViewAllOpenEachEntryByItsKind)
{
    auto chat = Make<TMsgBoxItem_ChatMsg>();
    chat->SenderId = 10001;
    auto group = Make<TMsgBoxItem_GroupChatMsg>();
    group->GroupId = 7;
    auto room = Make<TMsgBoxItem_RoomChatMsg>();
    room->RoomId = 8;
    auto join = Make<TMsgBoxItem_JoinRequest>();
    join->SenderId = 10002;
    join->Content = QStringLiteral("hello");
    auto answer = Make<TMsgBoxItem_JoinGroupResponse>();
    answer->GroupId = 7;
    answer->SenderId = 10003;
    answer->Content = QStringLiteral("ok");
    answer->Agree = true;
    auto roomJoin = Make<TMsgBoxItem_JoinRoomRequest>(); // no such window
    auto system = Make<TMsgBoxItem_System>();            // opens nothing here
    auto sms = Make<TMsgBoxItem_SMSChatMsg>();
    sms->SenderId = 0;
    sms->Mobile = QStringLiteral("13800000000");
    for (const TMsgBoxItemPtr &item : std::initializer_list<TMsgBoxItemPtr>{
             chat, group, room, join, answer, roomJoin, system, sms})
        Add(item);

    Show(Cursor);
    Form().lblViewAll->Click();
    const QStringList all{
        "chat 10001",       "group 7", "room 8", "join 10002 hello", "group-answer 7 10003 ok 1",
        "sms 0 13800000000"};
    EXPECT_EQ(Calls, all);
    EXPECT_TRUE(Form().isVisible());

    Calls.clear();
    TZoneList *zones = Form().zvItems->LockZoneList();
    ASSERT_NE(zones, nullptr);
    TZone *second = zones->Items(1);
    Form().zvItems->UnLockZoneList();
    Form().zvItemsClickZone(second);
    EXPECT_EQ(Calls, QStringList({"group 7"}));
}

} // namespace
