// The one-to-one window over the engine as the program builds it, logged in
// to the test peer, which plays Bob: his presence, profile and writing
// pushes show in Alice's open window; a message whose receipt the peer
// withholds is lost once the loss timer's ticks (driven here, no waiting)
// pass the limit, and each click on its resend link sends it again under
// its own id; a message read at once is receipted first even when the
// history is slow.
#include "../../Core/Engine/ChatRoadClient.h"
#include "../../Core/Engine/LoginFixture.h"
#include "../Lists/BuiltPictures.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "HeldHistory.h"
#include "PeerPresencePushes.h"
#include "RecordingWizard.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Edits.h"
#include "VTUI_RichEdit.h"

#include <QDateTime>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace ChatRoad;

namespace
{

using LoginFixture::LoginPatience;
using TestWait::Patience;

const auto *const Registered =
    ::testing::AddGlobalTestEnvironment(new LoginFixture::TFirebirdShutdown);

const TRoadUser Alice{10001, "alice", "Alice", QStringLiteral(u"爱丽丝")};
const TRoadUser Bob{20002, "bob", "Bob", QStringLiteral(u"鲍勃")};

// Alice's window with Bob over a session of her engine, shown with its
// transcript loaded.
class OneToOneRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        LoginFixture::ShareDatabaseTemplate();
        ASSERT_TRUE(Block.Start());
        ASSERT_TRUE(Server.Start());
        ServeUser(Server, Roster, Router, Alice, Block.Port());
        Engine = std::make_unique<TVelotalkClient>();
        ASSERT_TRUE(LoginEngine(*Engine, Server.Port(), Alice.UserName, LoginPatience));
        Session = MakeEngineSession(*Engine);
        TChatLinks links = DefaultChatLinks(*Session);
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1024, 768); };
        links.Wizard = &Wizard;
        ASSERT_TRUE(WaitUntil(
            [&] { return Session->FindOtherUser(QString::number(Bob.UserId)) != nullptr; },
            Patience));
        Window = std::make_unique<TfrmChat>(*Session, links);
        ASSERT_TRUE(Window->LoadData(Bob.UserId));
        Window->show();
        ASSERT_TRUE(WaitUntil([&] { return Window->ChatBox()->Loaded(); }, Patience));
    }
    void TearDown() override
    {
        Window.reset();
        Session.reset();
        if (Engine)
            Engine->Logout();
        Engine.reset();
        Server.Stop();
        Block.Stop();
    }
    // Pushes as Alice's server and waits until the window shows what it did.
    ::testing::AssertionResult PushUntil(const TestPeer::TPeerMessage &push,
                                         const std::function<bool()> &shown)
    {
        if (!Server.Send(push))
            return ::testing::AssertionFailure() << "not sent";
        if (!WaitUntil(shown, Patience))
            return ::testing::AssertionFailure() << "not shown";
        return ::testing::AssertionSuccess();
    }
    bool Arrived(const QString &name, int count = 1)
    {
        return WaitUntil([&] { return TestPeer::ReceivedDocuments(Server, name).size() >= count; },
                         Patience);
    }
    QString Transcript() const
    {
        return Window->ChatBox()->WebBrowser()->toPlainText().replace(QChar(0xA0), u' ');
    }

    TestPeer::TTestBlockServer Block;
    TestPeer::TTestPeerServer Server;
    TestPeer::TPeerChatRouter Router;
    TestPeer::TPeerRosterService Roster{RosterWith({Bob}), Alice.UserId};
    std::unique_ptr<TVelotalkClient> Engine;
    std::unique_ptr<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    std::unique_ptr<TfrmChat> Window;
};

TEST_F(OneToOneRoad, ThePeersPresenceProfileAndWritingPushesShowInTheOpenWindow)
{
    TfrmChat &window = *Window;
    ASSERT_EQ(window.LoginStatus(), 1);
    // Busy on the desktop: still there, and his writing shows.
    ASSERT_TRUE(PushUntil(TestPeer::MakeOtherUserLoginStatusChangedPush(Bob.UserId, 3),
                          [&] { return window.LoginStatus() == 3; }));
    ASSERT_TRUE(PushUntil(TestPeer::TPeerChatRouter::MakeWritingStatus(Bob.ChatUser(), true),
                          [&] { return window.PeerWritingShown(); }));
    ASSERT_TRUE(PushUntil(TestPeer::TPeerChatRouter::MakeWritingStatus(Bob.ChatUser(), false),
                          [&] { return !window.PeerWritingShown(); }));
    EXPECT_FALSE(window.OfflineHintShown());

    // Gone: the offline hint, and a writing status from him no longer shows
    // (the push after it tells it was handled).
    ASSERT_TRUE(PushUntil(TestPeer::MakeOtherUserLogoutPush(Bob.UserId, false),
                          [&] { return window.LoginStatus() == 0; }));
    EXPECT_FALSE(window.PeerOnline());
    EXPECT_TRUE(window.OfflineHintShown());
    ASSERT_TRUE(Server.Send(TestPeer::TPeerChatRouter::MakeWritingStatus(Bob.ChatUser(), true)));
    // On his phone: online again with the mobile mark, the hint gone.
    ASSERT_TRUE(PushUntil(TestPeer::MakeOtherUserMobileLoginPush(Bob.UserId, 1),
                          [&] { return window.MobileStatus() == 1; }));
    EXPECT_FALSE(window.PeerWritingShown());
    EXPECT_TRUE(window.PeerOnline());
    EXPECT_TRUE(window.MobileMarkShown());
    EXPECT_FALSE(window.OfflineHintShown());
    ASSERT_TRUE(PushUntil(TestPeer::MakeOtherUserLoginPush(Bob.UserId, 1),
                          [&] { return window.LoginStatus() == 1; }));
    EXPECT_FALSE(window.MobileMarkShown());

    // A new profile: the window's title, name and profile rows follow.
    TestPeer::TRosterUser profile;
    profile.UserId = Bob.UserId;
    profile.UserName = Bob.UserName;
    profile.NickName = QStringLiteral("Robert");
    profile.ActualName = QStringLiteral("Robert");
    profile.JobTitle = QStringLiteral("Engineer");
    profile.DepartName = QStringLiteral("Research");
    ASSERT_TRUE(PushUntil(TestPeer::MakeOtherUserInfoChangedPush(profile),
                          [&] { return window.ShowName() == QLatin1String("Robert"); }));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Robert"));
    EXPECT_EQ(window.ProfileMemo(1)->Text(), QStringLiteral("Engineer"));
    EXPECT_EQ(window.ProfileMemo(2)->Text(), QStringLiteral("Research"));
}

TEST_F(OneToOneRoad, AWithheldReceiptLosesTheMessageAndEachResendGoesUnderItsId)
{
    TfrmChat &window = *Window;
    const QString resend = QStringLiteral(u"[消息可能未送达，请点击重发]");
    window.InputBox()->insertPlainText(QStringLiteral("are you there"));
    window.SendMessage();
    ASSERT_TRUE(Arrived(QStringLiteral("Chat.SendMessage")));
    const QString msgId = TestPeer::ReceivedDocuments(Server, QStringLiteral("Chat.SendMessage"))
                              .first()
                              ->ReadString(QStringLiteral("msgid"));
    TChatManager &chat = *Engine->ChatManager();
    // Bob is not connected: the peer never sends his receipt. The loss
    // timer's ticks are the clock; 31 of 500 ms pass the 15-s limit.
    const auto limitPasses = [&] {
        for (int tick = 0; tick < 31; ++tick)
            chat.OnLossTimer();
    };
    // Clicks the newest resend link as the transcript's browser reports it.
    const auto clickResend = [&] {
        QTextDocument *document = Window->ChatBox()->WebBrowser()->document();
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        const QTextCursor last = document->find(resend, end, QTextDocument::FindBackward);
        ASSERT_FALSE(last.isNull());
        QTextCursor inside(document);
        inside.setPosition(last.selectionStart() + 1);
        // The browser puts its cursor on the link it activates.
        Window->ChatBox()->WebBrowser()->setTextCursor(inside);
        emit Window->ChatBox()->WebBrowser()->anchorClicked(QUrl(inside.charFormat().anchorHref()));
    };
    const auto sentIds = [&] {
        QStringList ids;
        for (const auto &doc :
             TestPeer::ReceivedDocuments(Server, QStringLiteral("Chat.SendMessage")))
            ids << doc->ReadString(QStringLiteral("msgid"));
        return ids;
    };

    for (int round = 1; round <= 2; ++round) {
        limitPasses();
        EXPECT_EQ(chat.StoredMessageCount(), 0);
        EXPECT_EQ(window.LostMessageCount(), round);
        EXPECT_EQ(Transcript().count(resend), round);
        clickResend();
        ASSERT_TRUE(Arrived(QStringLiteral("Chat.SendMessage"), round + 1));
        EXPECT_EQ(sentIds(), QStringList(round + 1, msgId));
        EXPECT_EQ(chat.StoredMessageCount(), 1);
    }
    // A receipt at last: nothing more is lost.
    ASSERT_TRUE(
        Server.Send(TestPeer::TPeerChatRouter::MakeReceivedMessageReport(Bob.UserId, msgId, 1)));
    ASSERT_TRUE(WaitUntil([&] { return chat.StoredMessageCount() == 0; }, Patience));
    limitPasses();
    EXPECT_EQ(window.LostMessageCount(), 2);
    EXPECT_EQ(Transcript().count(QStringLiteral("are you there")), 5);
}

TEST_F(OneToOneRoad, AMessageReadAtOnceIsReceiptedFirstUnderASlowCommit)
{
    // The window takes Bob's messages as the open windows' list hands them.
    struct TOpen {
        TConversationRouter &Router;
        const void *Window;
        ~TOpen() { Router.Close(TConversationKind::Chat, Bob.UserId, Window); }
    } const open{Session->Conversations(), Window.get()};
    open.Router.Open(TConversationKind::Chat, Bob.UserId, Window.get(),
                     [this](const auto &item) { return Window->TakeMessage(item); });
    // No commit (and so no receipt) can go out until it is let go.
    THeldHistory held(*Engine->USERDBManager());
    ASSERT_TRUE(WaitUntil([&] { return held.Holding(); }, Patience));
    const QString msgId = QStringLiteral("b0b7%1").arg(QString(28, u'0'));
    ASSERT_TRUE(PushUntil(TestPeer::TPeerChatRouter::MakeReceivedMessage(
                              Bob.ChatUser(), msgId, 0, QStringLiteral("read me"),
                              DateTime::FromQDateTime(QDateTime::currentDateTimeUtc())),
                          [&] { return Transcript().contains(QStringLiteral("read me")); }));
    held.Release();

    // Both reports of the message, in the order the server got them.
    QList<int> acks;
    ASSERT_TRUE(WaitUntil(
        [&] {
            acks.clear();
            for (const auto &doc :
                 TestPeer::ReceivedDocuments(Server, QStringLiteral("Chat.ReportMessage")))
                if (doc->ReadString(QStringLiteral("msgid")) == msgId)
                    acks << doc->ReadInt32(QStringLiteral("msgack"));
            return acks.size() >= 2;
        },
        Patience));
    EXPECT_EQ(acks, (QList<int>{1, 2}));
}

} // namespace
