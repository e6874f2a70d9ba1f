// The SMS windows over a recording engine: one window per user or number,
// the header of a user, an address-list entry and a bare number, the text
// echoed with its breaks and sent on one line, Enter sending, the byte
// counter, received SMS routed by number, the fan-out of the SMS-to-many
// window and its receiver list.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatRowsView.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "CodePage.h"
#include "ConversationRouter.h"
#include "DateTime.h"
#include "PeerAddressBook.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "SMSChatFrm.h"
#include "SMSGroupChatFrm.h"
#include "VTCore_AddressList.h"
#include "VTCore_Chat.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SessionRoles.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_RichEdit.h"
#include "VTUI_Zone.h"
#include "VTUI_ZonePage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

constexpr qint32 Own = 1;

class SMSChat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(CodePage::SetAnsiCodePage("GBK"));
        Put(21, "Ann", 1, "13800000021");
        Put(22, "Bob", 0, "13800000022");
        Put(23, "Cid", 1, "13800000023");
        Put(24, "Dan", 1, "");
        LoadEntries({{7, 0, QStringLiteral("Eve"), 0, {QStringLiteral("13900000007")}}});
    }
    void TearDown() override
    {
        Chats.reset();
        Many.reset();
        QApplication::processEvents();
    }
    void Put(qint32 id, const char *name, quint8 status, const QString &mobile)
    {
        PutChatPeer(Users, id, QString::fromLatin1(name), status)->Mobile = mobile;
    }
    // The address book's cards, as a login brings them.
    void LoadEntries(const QList<TestPeer::TRosterAddrLstItem> &cards)
    {
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Users.Login[ACK]"));
        TestPeer::AddAddressBookRows(*doc.TopNode(), {{}, cards});
        AddressList.InitWhenLoginSuccess(doc);
    }
    TSMSLinks Links()
    {
        TSMSLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
        links.Wizard = &Wizard;
        return links;
    }
    TSMSChatWindows &Open()
    {
        if (!Chats)
            Chats = std::make_unique<TSMSChatWindows>(Session, Links());
        return *Chats;
    }
    // The "Chat.SendSMS" requests as "userid mobile content".
    QStringList Sent() const
    {
        QStringList sent;
        for (const auto &doc : Engine.SentNamed(QStringLiteral("Chat.SendSMS")))
            sent.append(QStringLiteral("%1 %2 %3")
                            .arg(doc->ReadInt32(QStringLiteral("userid")))
                            .arg(doc->ReadString(QStringLiteral("mobile")),
                                 doc->ReadString(QStringLiteral("content"))));
        return sent;
    }
    static std::shared_ptr<TMsgBoxItem_SMSChatMsg> SMS(qint32 sender, const QString &mobile)
    {
        auto item = std::make_shared<TMsgBoxItem_SMSChatMsg>();
        item->SenderId = sender;
        item->Mobile = mobile;
        item->MsgId = QStringLiteral("r") + mobile;
        item->Content = QStringLiteral("<b>hi</b>");
        item->SendTime = DateTime::Now();
        return item;
    }
    static void Type(QWidget *target, const QString &text)
    {
        QTextCursor cursor = static_cast<QTextEdit *>(target)->textCursor();
        cursor.insertText(text);
    }
    static void Key(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }

    TRecordingSession Engine;
    TChatNeighbours Neighbours;
    TChatManager Chat{Engine, Neighbours, {}};
    TServerInfo Info;
    TAddressListManager AddressList{Engine};
    QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"), Own);
    // A session over the fixture's users and managers: the requests are read
    // from the recording engine under them.
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::LoggedInUsersParts(Users, Me.get());
        parts.Chat = &Chat;
        parts.ServerInfo = &Info;
        parts.AddressList = &AddressList;
        return parts;
    }()};
    WizardFakes::TRecordingWizard Wizard;
    TRecordingBoxes Boxes;
    std::unique_ptr<TSMSChatWindows> Chats;
    std::unique_ptr<TSMSGroupChatWindows> Many;
};

TEST_F(SMSChat, OneWindowPerUserOrNumberAndNoneForAUserWithoutAMobile)
{
    TfrmSMSChat *ann = Open().Open(21, QString());
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->objectName(), QStringLiteral("frmSMSChat_21"));
    EXPECT_EQ(Open().Open(21, QString()), ann);
    TfrmSMSChat *number = Open().Open(0, QStringLiteral("13700000000"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->objectName(), QStringLiteral("frmSMSChat_13700000000"));
    EXPECT_EQ(Open().Open(0, QStringLiteral("13700000000")), number);
    EXPECT_EQ(Open().Open(24, QString()), nullptr);
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"对方未配置手机号码！")});
    // A window without a number opens, and refuses to send.
    TfrmSMSChat *empty = Open().Open(0, QString());
    ASSERT_NE(empty, nullptr);
    Type(empty->InputBox(), QStringLiteral("x"));
    empty->SendInput();
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"对方未配置手机号码！"));
    EXPECT_EQ(Open().Count(), 3);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(SMSChat, HeaderVariants)
{
    TfrmSMSChat *ann = Open().Open(21, QString());
    EXPECT_EQ(ann->ShowNameLabel()->Caption(), QStringLiteral("(Ann)"));
    EXPECT_EQ(ann->MobileLabel()->Caption(), QStringLiteral("13800000021"));
    TfrmSMSChat *bare = Open().Open(0, QStringLiteral("13700000000"));
    EXPECT_EQ(bare->ShowNameLabel()->Caption(), QStringLiteral(u"(未知联系人)"));
    EXPECT_EQ(bare->windowTitle(), QStringLiteral("13700000000"));

    // An entry's edit changes the header and the number the next SMS goes to.
    TfrmSMSChat *eve = Open().Open(0, QStringLiteral("13900000007"));
    EXPECT_EQ(eve->ShowNameLabel()->Caption(), QStringLiteral(u"(Eve - 通讯录联系人)"));
    AddressList.FindItem(7)->Mobile = QStringLiteral("13900000008");
    emit Session.AddressListChanged({7});
    EXPECT_EQ(eve->MobileKey(), QStringLiteral("13900000008"));
    EXPECT_EQ(Open().Find(0, QStringLiteral("13900000008")), eve);
    Type(eve->InputBox(), QStringLiteral("x"));
    eve->SendInput();
    EXPECT_EQ(Sent(), QStringList{QStringLiteral("0 13900000008 x")});
}

TEST_F(SMSChat, AHostileHeaderEndsInAnEllipsisInsideTheWindow)
{
    const QString hostile = QStringLiteral(u"<b>长</b>\n") + QString(10000, u'长');
    Put(25, "x", 1, "13800000025");
    Users[25]->NickName = hostile;
    TfrmSMSChat *named = Open().Open(25, QString());
    TfrmSMSChat *number = Open().Open(0, QStringLiteral("<i>") + QString(500, u'1'));
    for (TfrmSMSChat *window : {named, number}) {
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(window->FirstAligned());
        const QRect mobile = window->MobileLabel()->geometry();
        const QRect name = window->ShowNameLabel()->geometry();
        EXPECT_FALSE(window->ShowNameLabel()->Caption().contains(u'\n'));
        EXPECT_TRUE(window->ShowNameLabel()->Caption().endsWith(u'…') ||
                    window->MobileLabel()->Caption().endsWith(u'…'));
        EXPECT_EQ(name.left(), mobile.right() + 1);
        EXPECT_LT(name.right(), window->width());
    }
    EXPECT_TRUE(named->ShowNameLabel()->Caption().endsWith(QStringLiteral(u"长…")));
    // The send still goes to the whole number, which is refused.
    Type(number->InputBox(), QStringLiteral("x"));
    number->SendInput();
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"手机号码错误！"));
}

TEST_F(SMSChat, EchoKeepsBreaksTheSMSGoesOnOneLineAndEnterSends)
{
    TfrmSMSChat *ann = Open().Open(21, QString());
    ASSERT_NE(ann, nullptr);
    const int before = ann->ChatBox()->ItemCount();
    Type(ann->InputBox(), QStringLiteral("one\ntwo"));
    Key(ann->InputBox(), Qt::Key_Return);
    ASSERT_EQ(Sent(), QStringList{QStringLiteral("21 13800000021 onetwo")});
    EXPECT_EQ(ann->ChatBox()->ItemCount(), before + 1);
    EXPECT_TRUE(ann->ChatBox()->WebBrowser()->toPlainText().contains(QStringLiteral("two")));
    EXPECT_TRUE(ann->InputBox()->toPlainText().isEmpty());

    Key(ann->InputBox(), Qt::Key_Return);
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"不能发送空消息！"));
}

TEST_F(SMSChat, TenChineseCharactersCountTwentyAndTheInputStopsAt300)
{
    TfrmSMSChat *ann = Open().Open(21, QString());
    Type(ann->InputBox(), QStringLiteral(u"短信短信短信短信短信"));
    EXPECT_EQ(ann->Counter()->Caption(), QStringLiteral(u"已输入20字符"));
    Type(ann->InputBox(), QString(10000, u'<'));
    EXPECT_EQ(ann->InputBox()->toPlainText().size(), SMSInputMaxLength);
}

TEST_F(SMSChat, ReceivedSMSReachTheWindowOfTheirNumberOrStayForTheMessageBox)
{
    TfrmSMSChat *first = Open().Open(0, QStringLiteral("13700000001"));
    TfrmSMSChat *second = Open().Open(0, QStringLiteral("13700000002"));
    TfrmSMSChat *ann = Open().Open(21, QString());
    const int firstBefore = first->ChatBox()->ItemCount();
    const int secondBefore = second->ChatBox()->ItemCount();
    TConversationRouter &router = Session.Conversations();
    EXPECT_TRUE(router.Deliver(TConversationKind::SMS, 0, SMS(0, "13700000001")));
    EXPECT_TRUE(router.Deliver(TConversationKind::SMS, 0, SMS(0, "13700000002")));
    EXPECT_FALSE(router.Deliver(TConversationKind::SMS, 0, SMS(0, "13700000003")));
    EXPECT_TRUE(router.Deliver(TConversationKind::SMS, 21, SMS(21, "13800000021")));
    EXPECT_EQ(first->ChatBox()->ItemCount(), firstBefore + 1);
    EXPECT_EQ(second->ChatBox()->ItemCount(), secondBefore + 1);
    EXPECT_TRUE(ann->ChatBox()->WebBrowser()->toPlainText().contains(QStringLiteral("<b>hi</b>")));

    // The last window of a number gone, the numbers' registration ends.
    delete first;
    EXPECT_TRUE(router.Deliver(TConversationKind::SMS, 0, SMS(0, "13700000002")));
    delete second;
    EXPECT_FALSE(router.IsOpen(TConversationKind::SMS, 0));
}

class SMSMany : public SMSChat
{
protected:
    TfrmSMSGroupChat *Window()
    {
        if (!Many)
            Many = std::make_unique<TSMSGroupChatWindows>(Session, Links());
        return Many->Open(Own);
    }
};

TEST_F(SMSMany, TypedNumbersTimesReceiversOneTimeDistinctIdsDuplicatesKept)
{
    Put(Own, "Me", 1, "13800000001");
    TfrmSMSGroupChat *many = Window();
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->objectName(), QStringLiteral("frmSMSGroupChat"));
    many->AddPicked({23, 21, 22, 24, 404}, {7, 7});
    EXPECT_EQ(many->ReceiverNum()->Caption(), QStringLiteral(u"接收人(2/4)"));

    many->MobilesEdit()->SetText(QStringLiteral(u"13800000022，13700000000;13700000000"));
    Type(many->InputBox(), QStringLiteral("a\r\nb"));
    many->SendInput();
    EXPECT_EQ(Sent(), (QStringList{"22 13800000022 ab", "0 13700000000 ab", "0 13700000000 ab",
                                   "21 13800000021 ab", "23 13800000023 ab", "22 13800000022 ab",
                                   "0 13900000007 ab"}));
    QSet<QString> ids;
    QSet<QString> times;
    for (const auto &doc : Engine.SentNamed(QStringLiteral("Chat.SendSMS"))) {
        ids.insert(doc->ReadString(QStringLiteral("msgid")));
        times.insert(doc->ReadString(QStringLiteral("sendtime")));
    }
    EXPECT_EQ(ids.size(), 7);
    EXPECT_EQ(times.size(), 1);
    EXPECT_EQ(many->SentCount(), 1);
    EXPECT_EQ(many->QueuedCount(), 1);

    // One bad piece sends nothing at all.
    Engine.Sent.clear();
    many->MobilesEdit()->SetText(QStringLiteral("13800000022,16800000000"));
    Type(many->InputBox(), QStringLiteral("c"));
    many->SendInput();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"您输入的手机号码 \"16800000000\" 有误！"));

    // The connection lost before the session heard of it: sent to the list,
    // but nothing queued.
    Engine.IsLogined = false;
    many->MobilesEdit()->SetText(QString());
    many->SendInput();
    EXPECT_EQ(many->SentCount(), 2);
    EXPECT_EQ(many->QueuedCount(), 1);
}

TEST_F(SMSMany, ReceiversOrderedRemovedAndDroppedOnceGone)
{
    TfrmSMSGroupChat *many = Window();
    ASSERT_NE(many, nullptr);
    many->AddPicked({22, 23, 21}, {7});
    const auto order = [&] {
        QList<qint32> ids;
        for (const TSMSReceiver &r : many->Receivers().Items())
            ids.append(r.Id);
        return ids;
    };
    EXPECT_EQ(order(), (QList<qint32>{21, 23, 22, 7}));
    // A user going offline moves down; the entry keeps its place.
    // A burst of reports is taken once, after it.
    Users[21]->LoginStatus = 0;
    emit Session.PresenceChanged({21});
    emit Session.PresenceChanged({404});
    emit Session.PresenceChanged({21});
    EXPECT_EQ(order(), (QList<qint32>{21, 23, 22, 7}));
    QApplication::processEvents();
    EXPECT_EQ(order(), (QList<qint32>{23, 21, 22, 7}));
    EXPECT_EQ(many->ReceiverNum()->Caption(), QStringLiteral(u"接收人(1/4)"));

    // A contact deleted while listed is dropped, not read.
    Users.remove(23);
    emit Session.ContactsChanged({23});
    EXPECT_EQ(order(), (QList<qint32>{21, 22, 7}));

    Boxes.Answer = mrYes;
    many->SetPopupTarget({TSMSReceiverKind::Entry, 7});
    many->RemoveReceiver();
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"是否删除接收人\"Eve\"？"));
    many->RemoveAllReceivers();
    EXPECT_EQ(many->ReceiverNum()->Caption(), QStringLiteral(u"接收人(0/0)"));

    // The own user is never chatted with.
    many->ChatWithReceiver({TSMSReceiverKind::User, Own});
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"不能与自己对话！"));
}

TEST_F(SMSMany, TheSelectedUsersFaceMovesOnAndLeavingTheListUnselects)
{
    // Ann (online): red then green; Bob (offline): a still blue face.
    const auto face = [&](qint32 id, const QList<QColor> &colours) {
        auto &own = Users[id]->Face;
        own = std::make_shared<TOtherUserFace>();
        own->FaceImageBuilt = true;
        own->FaceAnimated = colours.size() > 1;
        for (const QColor &colour : colours) {
            QImage frame(20, 20, QImage::Format_ARGB32);
            frame.fill(colour);
            own->Frames.append(frame);
        }
        own->FrameDelays = QList<quint32>(colours.size(), 10);
        own->FrameCount = int(colours.size());
    };
    face(21, {Qt::red, Qt::green});
    face(22, {Qt::blue});
    qint64 now = 0;
    SetFaceTickSource([&now] { return now; });
    TfrmSMSGroupChat *many = Window();
    ASSERT_NE(many, nullptr);
    many->AddPicked({21, 22}, {});
    TChatRowsView &view = *many->ReceiverView();
    const TListRow *ann = view.Rows().Row({1, 21});
    const TListRow *bob = view.Rows().Row({1, 22});
    ASSERT_TRUE(ann && bob);
    EXPECT_TRUE(ann->Animated);
    EXPECT_EQ(ann->Face.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(bob->Animated);
    EXPECT_TRUE(bob->Grey);

    TZone *zone = view.ZoneOf({1, 21});
    ASSERT_TRUE(zone);
    zone->SetSelected(true);
    now += 1000; // the frame's delay has passed
    bool handle = false, redraw = false;
    FireZoneEvent(&view, *view.ActivePage(), &TZoneEvents::OnPaintTimer, TZoneSender{}, zone,
                  TRect{}, handle, redraw);
    EXPECT_TRUE(handle);
    EXPECT_FALSE(redraw); // the new frame repaints the face, not the row
    EXPECT_EQ(view.Rows().Row({1, 21})->Face.pixelColor(5, 5), QColor(Qt::green));

    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&view, &out);
    EXPECT_FALSE(zone->Selected());
    SetFaceTickSource({});
}

} // namespace
