// The group and room windows over managers of their own: one window per id
// (the first centred), nothing for an unknown id, the requests an opening
// sends, the router handing the group's messages to the open window only,
// the session's signals each window follows (a table over both twins), and
// hostile names kept on one line inside the window.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "BTDOC20.h"
#include "ChatRowsView.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "GroupChatFrm.h"
#include "RecordingWizard.h"
#include "SessionParts.h"
#include "ShareFilesView.h"
#include "TestWait.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <gtest/gtest.h>

using WizardFakes::TRecordingWizard;

namespace
{

const QRect Screen(0, 0, 800, 600);

class GroupChat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Put(Groups, 10, QStringLiteral("Alpha"));
        Put(Groups, 20, QStringLiteral("Beta"));
        Put(Rooms, 10, QStringLiteral("Room ten"));
    }
    template <class Manager> void Put(Manager &manager, qint32 id, const QString &name)
    {
        manager.PutRecord(id, [&](auto &record) {
            record.SetRecordName(name);
            record.Introduction = QStringLiteral("intro of ") + name;
            record.OwnerId = 501;
        });
    }
    template <class Manager>
    void PutMember(Manager &manager, qint32 id, qint32 userId, const QString &name,
                   quint8 status = 1)
    {
        manager.PutMember(id, userId, [&](auto &member) {
            member.NickName = name;
            member.LoginStatus = status;
        });
    }
    TGroupChatLinks Links()
    {
        TGroupChatLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return Screen; };
        links.Wizard = &Wizard;
        return links;
    }
    bool Deliver(TConversationKind kind, qint32 id)
    {
        auto item = std::make_shared<TMsgBoxItem_GroupChatMsg>();
        item->GroupId = id;
        item->MsgId = QStringLiteral("m%1").arg(++Delivered);
        item->Content = QStringLiteral("hello");
        item->SenderId = 501;
        item->SenderNickName = QStringLiteral("Ann");
        item->SendTime = DateTime::Now();
        return Session.Conversations().Deliver(kind, id, item);
    }

    TRecordingSession Engine;
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    // A session over the fixture's own managers: their requests are read from
    // the recording engine under them.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.Groups = &Groups;
        parts.Rooms = &Rooms;
        return parts;
    }()};
    TRecordingWizard Wizard;
    int Delivered = 0;
};

QStringList RowTexts(const IVTRowActivation &view)
{
    QStringList texts;
    for (const TVTActivationRow &row : view.ActivationRows())
        texts << row.Key + u'=' + row.Text;
    return texts;
}

TEST_F(GroupChat, OneWindowPerGroupOnlyTheFirstCentredAndNoneForAnUnknownId)
{
    TGroupChatWindows<TGroupSide> windows(Session, Links());
    TfrmGroupChat *ten = windows.Open(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->objectName(), QStringLiteral("frmGroupChat_10"));
    EXPECT_TRUE(ten->isVisible());
    EXPECT_EQ(ten->geometry().center(), Screen.center());
    EXPECT_EQ(ten->windowTitle(), QStringLiteral("Alpha"));
    EXPECT_EQ(ten->HistoryTitleLabel()->Caption(), QStringLiteral(u"群 \"Alpha\" 的聊天记录"));

    EXPECT_EQ(windows.Open(10), ten);
    EXPECT_EQ(windows.Open(404), nullptr);
    EXPECT_EQ(windows.Count(), 1);
    TfrmGroupChat *twenty = windows.Open(20);
    ASSERT_NE(twenty, nullptr);
    // The next window steps on from the last one opened.
    EXPECT_EQ(twenty->pos(), ten->pos() + QPoint(24, 24));
    // Each opening asks for the members and the shelf; the unknown id nothing.
    EXPECT_EQ(Engine.SentNamed(QStringLiteral("Groups.GetGroupMembers")).size(), 2u);
    EXPECT_EQ(Engine.SentNamed(QStringLiteral("GroupShareFiles.GetGroupShareFiles")).size(), 2u);

    // A room of the same id is another conversation.
    TGroupChatWindows<TRoomSide> rooms(Session, Links());
    TfrmRoomChat *room = rooms.Open(10);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->objectName(), QStringLiteral("frmRoomChat_10"));
    EXPECT_EQ(room->HistoryTitleLabel()->Caption(),
              QStringLiteral(u"讨论组 \"Room ten\" 的聊天记录"));
    EXPECT_EQ(Engine.SentNamed(QStringLiteral("Rooms.GetRoomMembers")).size(), 1u);
    EXPECT_EQ(Engine.SentNamed(QStringLiteral("RoomShareFiles.GetRoomShareFiles")).size(), 1u);

    windows.CloseAll();
    rooms.CloseAll();
    EXPECT_EQ(windows.Count() + rooms.Count(), 0);
}

TEST_F(GroupChat, TheOpenWindowTakesItsMessagesAndAfterItClosesTheMessageBoxDoes)
{
    TGroupChatWindows<TGroupSide> windows(Session, Links());
    QPointer<TfrmGroupChat> window = windows.Open(10);
    ASSERT_TRUE(window);
    const int shown = window->ChatBox()->ItemCount();
    EXPECT_TRUE(Deliver(TConversationKind::Group, 10));
    EXPECT_EQ(window->ChatBox()->ItemCount(), shown + 1);
    EXPECT_FALSE(Deliver(TConversationKind::Room, 10));
    EXPECT_FALSE(Deliver(TConversationKind::Group, 20));

    // The user closes it with Esc.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window->InputBox(), &escape);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return window.isNull(); }));
    EXPECT_FALSE(Deliver(TConversationKind::Group, 10));
    EXPECT_EQ(windows.Find(10), nullptr);

    // Closed through the registry as well.
    ASSERT_NE(windows.Open(10), nullptr);
    EXPECT_TRUE(Deliver(TConversationKind::Group, 10));
    EXPECT_TRUE(windows.Close(10));
    EXPECT_FALSE(Deliver(TConversationKind::Group, 10));
    EXPECT_EQ(Session.Conversations().OpenCount(), 0);
}

template <class Side> class GroupChatSignals : public GroupChat
{
protected:
    auto &Manager()
    {
        if constexpr (Side::Room)
            return this->Rooms;
        else
            return this->Groups;
    }
    // The shelf's list answer for a record with one file.
    void ListShelf(qint32 id, const QString &file)
    {
        const QString word = Side::Room ? QStringLiteral("Room") : QStringLiteral("Group");
        const QString idNode = word.toLower() + QStringLiteral("id");
        TBTDOC20 doc;
        doc.SetName(word + QStringLiteral("ShareFiles.Get") + word +
                    QStringLiteral("ShareFiles[ACK]"));
        TBTNode20 &top = *doc.TopNode();
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddInt32(idNode, id);
        TBTNode20 *list = top.AddDirectory(word.toLower() + QStringLiteral("sharefiles"));
        TBTNode20 *node = list->AddDirectory(QStringLiteral("0"));
        node->AddAnsiString(QStringLiteral("sid"), "s1");
        node->AddInt32(QStringLiteral("memberid"), 501);
        node->AddInt32(idNode, id);
        node->AddWideString(QStringLiteral("filenameordir"), file);
        node->AddInt64(QStringLiteral("allfilesize"), 2048);
        Manager().HandleGetShareFilesAck(doc);
    }
};
using Sides = ::testing::Types<TGroupSide, TRoomSide>;
TYPED_TEST_SUITE(GroupChatSignals, Sides);

TYPED_TEST(GroupChatSignals, EachWindowFollowsItsRecordMembersShelfAndPresence)
{
    constexpr bool room = TypeParam::Room;
    TGroupChatWindows<TypeParam> windows(this->Session, this->Links());
    auto *window = windows.Open(10);
    ASSERT_NE(window, nullptr);
    TChatRowsView &members = *window->MemberList();
    const QString count = TypeParam::Texts().MembersCount;
    EXPECT_EQ(window->MemberCountLabel()->Caption(), count.arg(0).arg(0));

    struct TStep {
        const char *Name;
        std::function<void()> Act;
        std::function<bool()> Seen;
    };
    auto &manager = this->Manager();
    TClientSession &session = this->Session;
    const TStep steps[] = {
        {"members arrive",
         [&] {
             this->PutMember(manager, 10, 502, QStringLiteral("Bob"), 0);
             this->PutMember(manager, 10, 501, QStringLiteral("Ann"));
             emit session.GroupMembersChanged(room, 10, 0);
         },
         [&] {
             return RowTexts(members) == QStringList{"1:501=Ann", "1:502=Bob"} &&
                    window->MemberCountLabel()->Caption() == count.arg(1).arg(2);
         }},
        {"a member comes online",
         [&] {
             manager.PutMember(10, 502, [](auto &member) { member.LoginStatus = 1; });
             emit session.PresenceChanged({502});
         },
         // A burst of presence reports is one refresh, once it is over.
         [&] {
             return TestWait::WaitUntil(
                 [&] { return window->MemberCountLabel()->Caption() == count.arg(2).arg(2); });
         }},
        {"a member leaves, still listed while told",
         [&] {
             emit session.GroupMemberRemoving(room, 10, 502);
             manager.TakeOutMember(10, 502);
         },
         [&] { return RowTexts(members) == QStringList{"1:501=Ann"}; }},
        {"the record is renamed",
         [&] {
             manager.PutRecord(10, [](auto &record) {
                 record.SetRecordName(QStringLiteral("Renamed"));
                 record.Introduction = QStringLiteral("new words");
             });
             emit session.GroupNotice(room, TGroupNotice::Modified, 10, 0);
         },
         [&] {
             return window->windowTitle() == QStringLiteral("Renamed") &&
                    window->ShownIntroduction() == QStringLiteral("new words");
         }},
        {"the shelf is listed",
         [&] {
             this->ListShelf(10, QStringLiteral("plan.doc"));
             emit session.ShareFilesListed(room, 10);
         },
         [&] {
             const QStringList rows = RowTexts(*window->ShareFileList());
             return rows.size() == 1 && rows[0].startsWith(QStringLiteral("s1=plan.doc "));
         }},
    };
    for (const TStep &step : steps) {
        step.Act();
        EXPECT_TRUE(step.Seen()) << step.Name;
    }

    // Another record's or the other twin's signals leave the window as it is.
    this->PutMember(manager, 10, 503, QStringLiteral("Cy"));
    emit session.GroupMembersChanged(room, 20, 0);
    emit session.GroupMembersChanged(!room, 10, 0);
    manager.PutRecord(10, [](auto &record) { record.SetRecordName(QStringLiteral("Later")); });
    emit session.GroupNotice(!room, TGroupNotice::Modified, 10, 0);
    emit session.PresenceChanged({999});
    EXPECT_EQ(RowTexts(members), QStringList{"1:501=Ann"});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed"));

    // A double-click on a member opens his chat.
    EXPECT_TRUE(members.ActivateRow(QStringLiteral("1:501")));
    EXPECT_EQ(this->Wizard.Calls.last(), QStringLiteral("OpenChatForm 501 false"));
}

TEST_F(GroupChat, HostileNamesStayOnOneLineInsideTheWindow)
{
    const QString huge = QString(10000, u'W');
    const QString hostile = QStringLiteral("<b>bold</b>\r\nsecond line\t") + huge;
    Groups.PutRecord(10, [&](TGroup &group) {
        group.GroupName = hostile;
        group.Introduction = hostile;
    });
    PutMember(Groups, 10, 501, hostile);
    TGroupChatWindows<TGroupSide> windows(Session, Links());
    TfrmGroupChat *window = windows.Open(10);
    ASSERT_NE(window, nullptr);
    emit Session.GroupMembersChanged(false, 10, 0);

    const auto oneLine = [](const QString &text) {
        return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u'\t');
    };
    EXPECT_TRUE(oneLine(window->windowTitle()));
    EXPECT_LE(window->windowTitle().size(), 256);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("<b>bold</b>  second line ")));
    EXPECT_TRUE(oneLine(window->NameLabel()->Caption()));
    EXPECT_LE(window->NameLabel()->geometry().right(), window->width());
    EXPECT_TRUE(oneLine(window->HistoryTitleLabel()->Caption()));
    EXPECT_TRUE(oneLine(window->ShownIntroduction()));
    EXPECT_LE(QFontMetrics(window->font()).horizontalAdvance(window->ShownIntroduction()),
              window->ClientSize().width() - 100);
    const std::vector<TVTActivationRow> rows = window->MemberList()->ActivationRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(oneLine(rows[0].Text));
    EXPECT_LE(rows[0].Text.size(), 256);
    // It paints without trouble.
    EXPECT_FALSE(window->grab().isNull());
}

// The member list keeps the window's margin: it ends on the line of the send
// button's bottom at the lowest, sized to whole rows, at the first size and
// at larger ones.
TEST_F(GroupChat, TheMemberListEndsOnTheButtonsLineWithWholeRows)
{
    TGroupChatWindows<TGroupSide> windows(Session, Links());
    TfrmGroupChat *window = windows.Open(10);
    ASSERT_NE(window, nullptr);
    window->show();
    const auto bottom = [&](const char *name) {
        const auto *widget = window->findChild<QWidget *>(QLatin1String(name));
        return widget ? widget->mapTo(window, QPoint(0, widget->height())).y() : -1;
    };
    for (const QSize extra : {QSize(0, 0), QSize(40, 120), QSize(0, 13)}) {
        window->resize(window->size() + extra);
        QCoreApplication::sendPostedEvents();
        for (QLayout *layout : window->findChildren<QLayout *>())
            layout->activate();
        // Never below the buttons, and above them by less than a row: the
        // list holds whole rows, so its last row shows whole.
        const auto *list = window->findChild<TVTZoneView *>(QStringLiteral("zvMembers"));
        ASSERT_NE(list, nullptr);
        EXPECT_LE(bottom("zvMembers"), bottom("btnSend")) << extra.height();
        EXPECT_GT(bottom("zvMembers"), bottom("btnSend") - 30) << extra.height();
        EXPECT_EQ((list->height() - list->PaddingTop() - list->PaddingBottom()) % 30, 0)
            << extra.height();
    }
}

// The name stands on the theme's picture: it takes the skin's text colour
// when the window is made, not only after a later change of skin.
TEST_F(GroupChat, TheNameTakesTheSkinsTextColourFromTheStart)
{
    TSkinManager &skin = SkinManager();
    const TColor saved = skin.SubTextColor;
    for (const TColor colour : {clWhite, clBlack}) {
        skin.SubTextColor = colour;
        TGroupChatWindows<TGroupSide> windows(Session, Links());
        TfrmGroupChat *window = windows.Open(10);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->NameLabel()->Font().Color, colour);
    }
    skin.SubTextColor = saved;
}

} // namespace
