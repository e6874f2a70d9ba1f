// A line sent from a conversation window while no login is current (the
// connection lost, the login ended) is refused in words, never shown as sent
// and kept in the input; once logged in again the same line leaves. One row
// per kind of window that shares the base window's send road.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatFormBase.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "CodePage.h"
#include "ConversationTestLinks.h"
#include "MultiSendFrm.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "SMSChatFrm.h"
#include "SMSGroupChatFrm.h"
#include "VTCore_Chat.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Edits.h"
#include "VTUI_RichEdit.h"
#include "WebVisitorChatFrm.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

constexpr qint32 Own = 1;
constexpr qint32 Peer = 21;
constexpr qint32 Visitor = 12;

class OfflineSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(CodePage::SetAnsiCodePage("GBK"));
        PutChatPeer(Users, Peer, QStringLiteral("Ann"), 1)->Mobile = QStringLiteral("13800000021");
        PutActiveVisitor(Visitors, Visitor);
    }
    void TearDown() override
    {
        Sms.reset();
        Many.reset();
        WebChats.reset();
        CloseAllMultiSendForms();
        QApplication::processEvents();
    }
    TChatFormSeams Seams() const { return ForegroundSeams(QRect(0, 0, 1600, 1000)); }
    TSMSLinks SMSLinks() { return TestSMSLinks(Seams(), &Wizard); }
    TChatFormBase *MultiSend(const char *mode)
    {
        return OpenTestMultiSend(Session, TestMultiSendLinks(Seams(), &Wizard), Peer, mode);
    }

    TRecordingSession Engine;
    TChatNeighbours Neighbours;
    TChatManager Chat{Engine, Neighbours, {}};
    TServerInfo Info;
    TWebVisitorManager Visitors{Engine};
    QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"), Own);
    // Whether the session's login is current; the test ends it.
    std::shared_ptr<SessionTest::TRecordingEngine> Login = [this] {
        auto engine = SessionTest::UsersEngine(Users);
        engine->IsLogined = true;
        return engine;
    }();
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users, Me.get());
        parts.Engine = Login;
        parts.Chat = &Chat;
        parts.ServerInfo = &Info;
        parts.WebVisitors = &Visitors;
        return parts;
    }()};
    WizardFakes::TRecordingWizard Wizard;
    TRecordingBoxes Boxes;
    std::unique_ptr<TSMSChatWindows> Sms;
    std::unique_ptr<TSMSGroupChatWindows> Many;
    std::unique_ptr<TWebVisitorChatWindows> WebChats;
};

TEST_F(OfflineSend, EveryWindowRefusesALineWithNoLoginInWordsAndKeepsIt)
{
    struct TCase {
        const char *Kind;
        std::function<TChatFormBase *()> Open;
        const char *Request;
    };
    const TCase cases[] = {
        {"SMS",
         [&]() -> TChatFormBase * {
             Sms = std::make_unique<TSMSChatWindows>(Session, SMSLinks());
             return Sms->Open(Peer, QString());
         },
         "Chat.SendSMS"},
        {"SMS to many",
         [&]() -> TChatFormBase * {
             Many = std::make_unique<TSMSGroupChatWindows>(Session, SMSLinks());
             TfrmSMSGroupChat *window = Many->Open(Own);
             if (window)
                 window->MobilesEdit()->SetText(QStringLiteral("13700000000"));
             return window;
         },
         "Chat.SendSMS"},
        {"web visitor",
         [&]() -> TChatFormBase * {
             WebChats =
                 std::make_unique<TWebVisitorChatWindows>(Session, TWebVisitorChatLinks{Seams()});
             return WebChats->Open(Visitor);
         },
         "WebVisitors.MessageToWebVisitor"},
        {"multi-send message", [&] { return MultiSend("SendMessage"); }, "Chat.SendMessage"},
        {"multi-send SMS", [&] { return MultiSend("SendSMS"); }, "Chat.SendSMS"},
    };
    const QString offline = QString::fromUtf16(OfflineMessageText);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        TChatFormBase *window = c.Open();
        ASSERT_NE(window, nullptr);
        const QString request = QLatin1String(c.Request);
        Engine.Sent.clear();
        Boxes.Texts.clear();
        const int shown = window->ChatBox()->ItemCount();

        Login->IsLogined = false;
        window->InputBox()->setPlainText(QStringLiteral("hello"));
        window->SendInput();
        EXPECT_EQ(Boxes.Texts, QStringList{offline});
        EXPECT_EQ(window->ChatBox()->ItemCount(), shown);
        EXPECT_EQ(window->InputBox()->toPlainText(), QStringLiteral("hello"));
        EXPECT_TRUE(Engine.SentNamed(request).empty());

        // Logged in again, the same line leaves and shows.
        Login->IsLogined = true;
        Boxes.Texts.clear();
        window->SendInput();
        EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(u'|').toStdString();
        EXPECT_FALSE(Engine.SentNamed(request).empty());
        EXPECT_GT(window->ChatBox()->ItemCount(), shown);
    }
}

} // namespace
