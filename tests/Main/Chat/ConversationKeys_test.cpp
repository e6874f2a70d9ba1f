// The send keys of every conversation window, typed as a user types them:
// "12", then Enter, Shift+Enter, Ctrl+Enter or Ctrl+Shift+Enter, then "34",
// under both send-key options. A key that sends takes "12" out and leaves
// "34"; any other leaves both lines in the input, and sending them then
// carries the break to the peer (as CR LF; an SMS is one line) and shows two
// lines in the transcript. One table, offscreen and again on a private X
// server with the real keyboard, without a window manager and under openbox.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatFrm.h"
#include "ChatSendKeys.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "CodePage.h"
#include "ConversationTestLinks.h"
#include "DesktopAccess.h"
#include "GroupChatFrm.h"
#include "KeyboardKeys.h"
#include "MultiSendFrm.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "SMSChatFrm.h"
#include "SMSGroupChatFrm.h"
#include "TestWait.h"
#include "TestsOnX.h"
#include "VTCore_Chat.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_Rooms.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Edits.h"
#include "VTUI_RichEdit.h"
#include "WebVisitorChatFrm.h"
#include "X11DesktopAccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{

constexpr const char *OnXVariable = "VT_CONVERSATION_KEYS_ON_X";

constexpr qint32 OwnId = 1;
constexpr qint32 Peer = 21;
constexpr qint32 Visitor = 12;
constexpr qint32 GroupId = 10;

bool OnX()
{
    return !qEnvironmentVariableIsEmpty(OnXVariable) &&
           QGuiApplication::platformName() == QStringLiteral("xcb");
}

// The four Enters.
struct TEnterKey {
    const char *Name;
    Qt::KeyboardModifiers Modifiers;
};
const TEnterKey EnterKeys[] = {
    {"Enter", Qt::NoModifier},
    {"Shift+Enter", Qt::ShiftModifier},
    {"Ctrl+Enter", Qt::ControlModifier},
    {"Ctrl+Shift+Enter", Qt::ControlModifier | Qt::ShiftModifier},
};
// Whether each of them sends, by send-key option (0 Enter, 1 Ctrl+Enter).
constexpr bool Sends[2][4] = {{true, true, false, false}, {false, false, true, false}};

// One kind of conversation window: how to open it, the request that carries
// its message, and what becomes of a line break.
struct TWindowCase {
    const char *Kind;
    std::function<TChatFormBase *()> Open;
    const char *Request;
    // False: Enter sends whatever the option says (the SMS windows).
    bool FollowsOption = true;
    // The text that leaves for "12", a break and "34".
    const char *Sent = "12\r\n34";
    // Whether the transcript shows it on two lines.
    bool TwoLinesShown = true;
};

class ConversationKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(CodePage::SetAnsiCodePage("GBK"));
        Own.UserId = OwnId;
        Own.UserRoot = TCurrentUser::DefaultUserRoot(OwnId);
        Own.NickName = QStringLiteral("Me");
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        PutChatPeer(Users, Peer, QStringLiteral("Ann"), 1)->Mobile = QStringLiteral("13800000021");
        PutActiveVisitor(Visitors, Visitor);
        Groups.PutRecord(GroupId, [](auto &record) { record.SetRecordName(QStringLiteral("G")); });
        Rooms.PutRecord(GroupId, [](auto &record) { record.SetRecordName(QStringLiteral("R")); });
        TSessionParts parts = SessionTest::LoggedInUsersParts(Users, &Own);
        parts.Chat = &Chat;
        parts.ServerInfo = &Info;
        parts.WebVisitors = &Visitors;
        parts.Groups = &Groups;
        parts.Rooms = &Rooms;
        parts.SystemConfig = Config.get();
        parts.LocalUsers = &LocalUsers;
        Session.emplace(parts);
    }
    void TearDown() override
    {
        CloseAllMultiSendForms();
        OneToOne.reset();
        GroupWindows.reset();
        RoomWindows.reset();
        WebChats.reset();
        Sms.reset();
        Many.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TChatFormSeams Seams() const { return ForegroundSeams(QRect(0, 0, 1024, 768)); }
    TSMSLinks SMSLinks() { return TestSMSLinks(Seams(), &Wizard); }
    TChatFormBase *MultiSend(const char *mode)
    {
        return OpenTestMultiSend(*Session, TestMultiSendLinks(Seams(), &Wizard), Peer, mode);
    }
    std::vector<TWindowCase> Windows()
    {
        return {
            {"one-to-one",
             [&]() -> TChatFormBase * {
                 TChatLinks links;
                 links.Form = Seams();
                 links.Wizard = &Wizard;
                 OneToOne = std::make_unique<TChatWindows>(*Session, links);
                 return OneToOne->Open(Peer);
             },
             "Chat.SendMessage"},
            {"group",
             [&]() -> TChatFormBase * {
                 GroupWindows = std::make_unique<TGroupChatWindows<TGroupSide>>(
                     *Session, TGroupChatLinks{Seams(), &Wizard});
                 return GroupWindows->Open(GroupId);
             },
             "GroupChat.SendGroupMessage"},
            {"room",
             [&]() -> TChatFormBase * {
                 RoomWindows = std::make_unique<TGroupChatWindows<TRoomSide>>(
                     *Session, TGroupChatLinks{Seams(), &Wizard});
                 return RoomWindows->Open(GroupId);
             },
             "RoomChat.SendRoomMessage"},
            {"web visitor",
             [&]() -> TChatFormBase * {
                 WebChats = std::make_unique<TWebVisitorChatWindows>(*Session,
                                                                     TWebVisitorChatLinks{Seams()});
                 return WebChats->Open(Visitor);
             },
             "WebVisitors.MessageToWebVisitor"},
            {"multi-send message", [&] { return MultiSend("SendMessage"); }, "Chat.SendMessage"},
            // An SMS goes as one line; the SMS windows show what was typed.
            {"SMS",
             [&]() -> TChatFormBase * {
                 Sms = std::make_unique<TSMSChatWindows>(*Session, SMSLinks());
                 return Sms->Open(Peer, QString());
             },
             "Chat.SendSMS", false, "1234"},
            {"SMS to many",
             [&]() -> TChatFormBase * {
                 Many = std::make_unique<TSMSGroupChatWindows>(*Session, SMSLinks());
                 TfrmSMSGroupChat *window = Many->Open(OwnId);
                 if (window)
                     window->MobilesEdit()->SetText(QStringLiteral("13700000000"));
                 return window;
             },
             "Chat.SendSMS", false, "1234"},
            {"multi-send SMS", [&] { return MultiSend("SendSMS"); }, "Chat.SendSMS", true, "1234",
             false},
        };
    }

    // The content of the last request of that name, "(none)" when there
    // are no more than before.
    std::string SentSince(const char *request, size_t before) const
    {
        const auto sent = Engine.SentNamed(QLatin1String(request));
        if (sent.size() <= before)
            return "(none)";
        return sent.back()->ReadString(QStringLiteral("content")).toStdString();
    }

    TRecordingSession Engine;
    TChatNeighbours Neighbours;
    TChatManager Chat{Engine, Neighbours, {}};
    TServerInfo Info;
    TWebVisitorManager Visitors{Engine};
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    TLoginParams Params;
    TCurrentUser Own;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    QHash<qint32, TOtherUserPtr> Users;
    std::optional<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    TRecordingBoxes Boxes;
    std::unique_ptr<TChatWindows> OneToOne;
    std::unique_ptr<TGroupChatWindows<TGroupSide>> GroupWindows;
    std::unique_ptr<TGroupChatWindows<TRoomSide>> RoomWindows;
    std::unique_ptr<TWebVisitorChatWindows> WebChats;
    std::unique_ptr<TSMSChatWindows> Sms;
    std::unique_ptr<TSMSGroupChatWindows> Many;
};

// The release of the last key reached the input: what the keys before it
// did is done by then.
class TReleaseSeen : public QObject
{
public:
    TReleaseSeen(QWidget &input, int key) : FInput(&input), FKey(key)
    {
        qApp->installEventFilter(this);
    }
    bool Seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && watched == FInput.data() &&
            static_cast<QKeyEvent *>(event)->key() == FKey)
            Seen = true;
        return false;
    }

private:
    QPointer<QWidget> FInput;
    int FKey;
};

// The keys as the keyboard's virtual keys.
constexpr uint8_t VkReturn = 0x0D, VkShift = 0x10, VkControl = 0x11;

// Presses keys one after another and releases them in reverse: a key with
// its modifiers held.
void XChord(TInputInjection &keyboard, const std::vector<uint8_t> &keys)
{
    for (const uint8_t key : keys)
        keyboard.KeyEvent(key, true);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        keyboard.KeyEvent(*key, false);
}

// "12", the Enter, "34": real keys through the X server's test extension
// on X (each request answered before the next), else the platform's.
void TypeAround(const TEnterKey &enter)
{
    if (OnX()) {
        static const std::unique_ptr<TInputInjection> keyboard =
            CreateX11InputInjection(qgetenv("DISPLAY"));
        std::vector<uint8_t> chord;
        if (enter.Modifiers & Qt::ControlModifier)
            chord.push_back(VkControl);
        if (enter.Modifiers & Qt::ShiftModifier)
            chord.push_back(VkShift);
        chord.push_back(VkReturn);
        for (const std::vector<uint8_t> &keys :
             {std::vector<uint8_t>{'1'}, {'2'}, chord, {'3'}, {'4'}})
            XChord(*keyboard, keys);
        return;
    }
    KeyboardKeys::Press(Qt::Key_1);
    KeyboardKeys::Press(Qt::Key_2);
    KeyboardKeys::Press(Qt::Key_Return, enter.Modifiers);
    KeyboardKeys::Press(Qt::Key_3);
    KeyboardKeys::Press(Qt::Key_4);
}

// How many messages of the transcript show "12" and "34" on two lines.
qsizetype TwoLineMessages(TChatFormBase &window)
{
    static const QRegularExpression twoLines(QStringLiteral("(^|\n)12 *\n34( |\n|$)"));
    return window.ChatBox()->WebBrowser()->toPlainText().replace(QChar(0xA0), u' ').count(twoLines);
}

TEST_F(ConversationKeys, TableOfEveryWindowBothOptionsAndTheFourEnters)
{
    for (const TWindowCase &c : Windows()) {
        SCOPED_TRACE(c.Kind);
        QPointer<TChatFormBase> window = c.Open();
        ASSERT_TRUE(window);
        window->show();
        window->raise();
        window->activateWindow();
        TVTRichEdit &input = *window->InputBox();
        ASSERT_TRUE(TestWait::WaitUntil([&] {
            if (QGuiApplication::focusWindow() != window->windowHandle())
                return false;
            input.setFocus();
            return input.hasFocus();
        })) << "the window never had the keyboard";
        for (const quint8 option : {SendByEnter, SendByCtrlEnter}) {
            Config->ChatOptions.SendMsgKey = option;
            for (size_t k = 0; k < std::size(EnterKeys); ++k) {
                const TEnterKey &enter = EnterKeys[k];
                SCOPED_TRACE(std::string(enter.Name) + " with the option " +
                             std::to_string(option));
                input.clear();
                const size_t before = Engine.SentNamed(QLatin1String(c.Request)).size();
                {
                    TReleaseSeen release(input, Qt::Key_4);
                    TypeAround(enter);
                    ASSERT_TRUE(TestWait::WaitUntil([&] { return release.Seen; }));
                }
                if (Sends[c.FollowsOption ? option : SendByEnter][k]) {
                    EXPECT_EQ(SentSince(c.Request, before), "12");
                    EXPECT_EQ(input.toPlainText().toStdString(), "34");
                    continue;
                }
                EXPECT_EQ(SentSince(c.Request, before), "(none)");
                EXPECT_EQ(input.toPlainText().toStdString(), "12\n34");
                // Sent, the break reaches the peer and the transcript.
                const qsizetype shown = TwoLineMessages(*window);
                window->SendInput();
                EXPECT_EQ(SentSince(c.Request, before), c.Sent);
                EXPECT_TRUE(input.toPlainText().isEmpty());
                EXPECT_EQ(TwoLineMessages(*window), shown + (c.TwoLinesShown ? 1 : 0));
            }
        }
        EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(u'|').toStdString();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The transcript has the keyboard once clicked into, and again when it comes
// back from a window opened from it (a picture): letters typed then go on in
// the input, while a shortcut (Ctrl+A) stays the transcript's. Offscreen
// only (the end-to-end run of the picture viewer types with the real keys).
class TranscriptKeys : public ConversationKeys
{
};

TEST_F(TranscriptKeys, LettersTypedInTheTranscriptGoOnInTheInput)
{
    for (const TWindowCase &c : Windows()) {
        SCOPED_TRACE(c.Kind);
        QPointer<TChatFormBase> window = c.Open();
        ASSERT_TRUE(window);
        window->show();
        window->activateWindow();
        TVTRichEdit &input = *window->InputBox();
        QWidget &transcript = *window->ChatBox()->WebBrowser();
        const auto focus = [&](QWidget &control) {
            return TestWait::WaitUntil([&] {
                if (QGuiApplication::focusWindow() != window->windowHandle())
                    return false;
                control.setFocus(Qt::MouseFocusReason);
                return control.hasFocus();
            });
        };
        ASSERT_TRUE(focus(transcript)) << "the transcript never had the keyboard";
        input.clear();
        KeyboardKeys::Press(Qt::Key_1);
        KeyboardKeys::Press(Qt::Key_2);
        EXPECT_EQ(input.toPlainText().toStdString(), "12");
        EXPECT_TRUE(input.hasFocus());
        ASSERT_TRUE(focus(transcript));
        KeyboardKeys::Press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(transcript.hasFocus());
        EXPECT_EQ(input.toPlainText().toStdString(), "12");
        EXPECT_FALSE(input.textCursor().hasSelection());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ConversationKeysXvfb, RealKeysWithoutAWindowManager)
{
    ExpectPassOnX("ConversationKeys.*", OnXVariable, 1);
}

TEST(ConversationKeysXvfb, RealKeysUnderOpenbox)
{
    ExpectPassOnX("ConversationKeys.*", OnXVariable, 1, TWindowManager::Openbox);
}

} // namespace
