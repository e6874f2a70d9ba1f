// The one-to-one chat window over a recording engine: one window per peer
// (the first centred, a minimised one restored, none for an unknown id),
// the shake waiting for the transcript, the right page widening the window,
// the online rule of the header, the checks before sending, the send keys,
// the writing status, the echo and the message sent, the font shared by
// every window, quick replies and what closing ends.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestP2PManagers.h"
#include "../support/TestSession.h"
#include "ChatFrm.h"
#include "ChatSendKeys.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "InputPickers.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "TestWait.h"
#include "VTCore_Chat.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_MsgBox.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_RichEdit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using WizardFakes::TRecordingWizard;

namespace
{

const QRect WideScreen(0, 0, 1600, 900);

class ChatForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(Folder.isValid());
        Own.UserId = 1;
        Own.UserRoot = TCurrentUser::DefaultUserRoot(1);
        Own.NickName = QStringLiteral("Me");
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        // Logged in, as the chat manager's session is.
        Calls->IsLogined = true;
        TSessionParts parts;
        parts.Engine = Calls;
        parts.Chat = &Chat;
        parts.SystemConfig = Config.get();
        parts.ServerInfo = &Info;
        parts.CurrentUser = &Own;
        parts.LocalUsers = &LocalUsers;
        // What closing a window ends: a call and remote assistance with the
        // peer, which the managers hold.
        Managers.AddTo(parts);
        Managers.Hold({21, 22});
        Session.emplace(parts);
        Put(21, QStringLiteral("Ann"), 1);
        Put(22, QStringLiteral("Bob"), 1);
    }
    void TearDown() override
    {
        Windows.reset();
        QApplication::processEvents();
    }
    TOtherUserPtr Put(qint32 id, const QString &name, quint8 status, quint8 mobile = 0)
    {
        return PutChatPeer(Users, id, name, status, mobile);
    }
    TChatLinks Links()
    {
        TChatLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [this](const QWidget &) { return Screen; };
        links.Wizard = &Wizard;
        return links;
    }
    TChatWindows &Open()
    {
        if (!Windows)
            Windows = std::make_unique<TChatWindows>(*Session, Links());
        return *Windows;
    }
    TfrmChat *Window(qint32 id, bool shake = false) { return Open().Open(id, shake); }
    // The requests of that name the engine sent.
    std::vector<std::shared_ptr<TBTDOC20>> Sent(const char *name) const
    {
        return Engine.SentNamed(QLatin1String(name));
    }
    QList<bool> WritingSent() const
    {
        QList<bool> states;
        for (const auto &doc : Sent("Chat.SendWritingStatus"))
            states.append(doc->ReadBool(QStringLiteral("writing")));
        return states;
    }
    static void Type(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }

    QTemporaryDir Folder;
    QRect Screen = WideScreen;
    TRecordingSession Engine;
    TChatNeighbours Neighbours;
    TChatManager Chat{Engine, Neighbours, {.Transfers = {.TimeoutMs = 500}}};
    TLoginParams Params;
    TCurrentUser Own;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    TServerInfo Info;
    std::shared_ptr<SessionTest::TRecordingEngine> Calls = SessionTest::UsersEngine(Users);
    SessionTest::TP2PManagers Managers;
    std::optional<TClientSession> Session;
    TRecordingWizard Wizard;
    TRecordingBoxes Boxes;
    QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TChatWindows> Windows;
};

TEST_F(ChatForm, OneWindowPerPeerTheFirstCentredAMinimisedOneRestoredAndNoneForAnUnknownId)
{
    TfrmChat *ann = Window(21);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->objectName(), QStringLiteral("frmChat_21"));
    EXPECT_EQ(ann->InputBox()->objectName(), QStringLiteral("edtInput"));
    EXPECT_EQ(ann->SendButton()->objectName(), QStringLiteral("btnSend"));
    EXPECT_TRUE(ann->isVisible());
    EXPECT_EQ(ann->windowTitle(), QStringLiteral("Ann"));
    EXPECT_EQ(ann->geometry().center(), Screen.center());

    ann->showMinimized();
    EXPECT_EQ(Window(21), ann);
    EXPECT_FALSE(ann->isMinimized());
    EXPECT_EQ(Window(404), nullptr);
    EXPECT_EQ(Open().Count(), 1);
    TfrmChat *bob = Window(22);
    ASSERT_NE(bob, nullptr);
    // The next window steps on from the last one opened.
    EXPECT_EQ(bob->pos(), ann->pos() + QPoint(24, 24));
    EXPECT_EQ(Open().Find(22), bob);

    // The router hands the peer's messages to his window only.
    auto message = std::make_shared<TMsgBoxItem_ChatMsg>();
    message->SenderId = 21;
    message->MsgId = QStringLiteral("m1");
    message->Content = QStringLiteral("hi");
    message->SendTime = DateTime::Now();
    const int before = ann->ChatBox()->ItemCount();
    EXPECT_TRUE(Session->Conversations().Deliver(TConversationKind::Chat, 21, message));
    EXPECT_EQ(ann->ChatBox()->ItemCount(), before + 1);
    EXPECT_FALSE(Session->Conversations().Deliver(TConversationKind::Chat, 23, message));

    // Closing every window ends what each window's pages hold with its
    // peer (a call page not idle here), and nothing they do not: an
    // assistance offered once a window went is its toast's.
    Open().CloseAll();
    EXPECT_EQ(Open().Count(), 0);
    EXPECT_EQ(Managers.Cancelled("AVChat"), (QList<qint32>{21, 22}));
    EXPECT_TRUE(Managers.Cancelled("RemoteDesktop").isEmpty());
    EXPECT_EQ(Session->Conversations().OpenCount(), 0);
}

TEST_F(ChatForm, AShakeWaitsForTheTranscriptAndAnOpenWindowShakesAtOnce)
{
    TfrmChat *ann = Window(21, true);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->ShakeCount(), 1);
    // The warning line first, then the shake notice.
    EXPECT_EQ(ann->ChatBox()->ItemCount(), 2);
    EXPECT_TRUE(ann->ChatBox()->WebBrowser()->toPlainText().contains(
        QStringLiteral(u"对方向你发送了一个窗口抖动。")));

    EXPECT_EQ(Window(21, true), ann);
    EXPECT_EQ(ann->ShakeCount(), 2);
    EXPECT_EQ(Window(21, false), ann);
    EXPECT_EQ(ann->ShakeCount(), 2);

    // A window filled but not shown yet keeps the shake for its transcript.
    TfrmChat hidden(*Session, Links());
    ASSERT_TRUE(hidden.LoadData(22));
    hidden.Shake();
    EXPECT_EQ(hidden.ShakeCount(), 0);
    hidden.show();
    EXPECT_EQ(hidden.ShakeCount(), 1);
}

TEST_F(ChatForm, TheRightPageGrowsTheWindowFrom573To891AndBackUpToTheScreen)
{
    struct Case {
        const char *Name;
        int ScreenWidth;
        std::vector<int> Opened; // pages opened in turn
        int Closed;              // page closed afterwards, or -1
        int ClientWidth;
    };
    const Case cases[] = {
        {"profile only", 1600, {}, -1, 573},
        {"video page", 1600, {cpVideo}, -1, 891},
        {"video page closed", 1600, {cpVideo}, cpVideo, 573},
        {"voice page keeps the width", 1600, {cpVoice}, -1, 573},
        {"three pages raise to the widest", 1600, {cpVoice, cpTransmitFiles, cpVoice}, -1, 811},
        {"the video page behind the voice page", 1600, {cpVideo, cpVoice}, -1, 891},
        {"a narrow screen caps the client", 800, {cpVideo}, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Screen = QRect(0, 0, c.ScreenWidth, 900);
        Windows.reset();
        TfrmChat *window = Window(21);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->ClientSize().width(), 573);
        for (int page : c.Opened)
            window->ChangeRightActivePage(page);
        if (c.Closed >= 0)
            window->CloseRightPage(c.Closed);
        const int expected =
            c.ClientWidth > 0 ? c.ClientWidth : c.ScreenWidth - window->BorderWidth();
        EXPECT_EQ(window->ClientSize().width(), expected);
        // The transcript keeps its 400 px unless the screen stops the window.
        if (c.ClientWidth > 0) {
            EXPECT_EQ(window->CurrentLayout().Transcript.width(), 400);
        }
    }

    // Two clicks on the middle strip hide the page and bring it back.
    Screen = WideScreen;
    Windows.reset();
    TfrmChat *window = Window(21);
    window->ChangeRightActivePage(cpVideo);
    window->ShowOrHideRightPage();
    EXPECT_EQ(window->ClientSize().width(), 411);
    EXPECT_TRUE(window->CurrentLayout().Right.isEmpty());
    window->ShowOrHideRightPage();
    EXPECT_EQ(window->ClientSize().width(), 891);
    EXPECT_EQ(window->CurrentLayout().Right.width(), 480);

    // Closing the history tab releases its button.
    window->ChatLogsButton()->SetDown(true);
    window->ChangeRightActivePage(cpChatLogs);
    window->RightPage()->OnCloseBtnClick(window->RightPage());
    EXPECT_FALSE(window->ChatLogsButton()->Down());
}

TEST_F(ChatForm, TheHeaderFollowsTheOnlineRule)
{
    struct Case {
        const char *Name;
        quint8 Desktop, Mobile, Third;
        bool Online, MobileMark;
    };
    const Case cases[] = {
        {"online", 1, 0, 0, true, false},
        {"busy", 3, 0, 0, true, false},
        {"offline", 0, 0, 0, false, false},
        {"hidden counts offline", 5, 0, 0, false, false},
        {"phone only", 0, 1, 0, true, true},
        {"hidden with a phone", 5, 1, 0, true, true},
        {"third client only", 0, 0, 1, true, false},
        {"online with a phone", 1, 1, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsChatPeerOnline(c.Desktop, c.Mobile, c.Third), c.Online);
        EXPECT_EQ(ShowsMobileMark(c.Desktop, c.Mobile), c.MobileMark);
    }

    // The window: a phone-only peer is coloured with the mark; going offline
    // greys the face and brings the offline hint, coming back removes it.
    const TOtherUserPtr ann = Put(21, QStringLiteral("Ann"), 0, 1);
    TfrmChat *window = Window(21);
    EXPECT_TRUE(window->PeerOnline());
    EXPECT_TRUE(window->MobileMarkShown());
    EXPECT_FALSE(window->FaceBox()->Grayed());
    EXPECT_FALSE(window->ChatBox()->FindHtmlObj(QStringLiteral("OfflineHint")));
    ann->MobileLoginStatus = 0;
    ann->LoginStatus = 5;
    emit Session->PresenceChanged({21});
    EXPECT_FALSE(window->PeerOnline());
    EXPECT_TRUE(window->ChatBox()->FindHtmlObj(QStringLiteral("OfflineHint")));
    ann->LoginStatus = 1;
    emit Session->PresenceChanged({22}); // another user: nothing read
    EXPECT_FALSE(window->PeerOnline());
    emit Session->PresenceChanged({21});
    EXPECT_TRUE(window->PeerOnline());
    EXPECT_FALSE(window->ChatBox()->FindHtmlObj(QStringLiteral("OfflineHint")));
}

TEST(ChatRules, BannedWordsIgnoreBlanksAndLineBreaksButNotCase)
{
    const QStringList words{QStringLiteral("ab"), QStringLiteral("cd")};
    struct Case {
        const char *Content;
        const char *Found;
    };
    const Case cases[] = {
        {"a b", "ab"}, {"a\r\nb", "ab"}, {"AB", ""}, {"x cd y ab", "ab"},
        {"a\nb", ""}, // a lone line feed is not removed
        {"", ""},      {"c  d", "cd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Content);
        EXPECT_EQ(FindBannedWord(QString::fromLatin1(c.Content), words),
                  QString::fromLatin1(c.Found));
    }
    EXPECT_EQ(FindBannedWord(QStringLiteral("ab"), {}), QString());
    // The server's list with empty entries and odd separators.
    EXPECT_EQ(SplitBannedWords(QStringLiteral(";ab;; ;\r\n;  cd ;")), words);
    EXPECT_TRUE(SplitBannedWords(QString()).isEmpty());
    EXPECT_TRUE(SplitBannedWords(QStringLiteral(";;;")).isEmpty());
    EXPECT_EQ(BannedWordNotice(QStringLiteral("ab")),
              QStringLiteral(u"聊天内容含有敏感词汇 \"ab\" ，请注意用语！"));
}

TEST(ChatRules, OnlyPicturesStillInTheContentAreListed)
{
    const std::vector<TVTRichEditImageItem> items{
        {10001, QStringLiteral("[Msg_Image]a.png[/Msg_Image]"), QStringLiteral("/p/a.png")},
        {10002, QStringLiteral("[Msg_Image]b.png[/Msg_Image]"), QStringLiteral("/p/b.png")},
        {10003, QString(), QStringLiteral("/p/none.png")},
    };
    EXPECT_EQ(PictureLines(items, QStringLiteral("x[Msg_Image]b.png[/Msg_Image]")),
              QStringLiteral("[Msg_Image]b.png[/Msg_Image]|/p/b.png\r\n"));
    EXPECT_EQ(PictureLines(items, QStringLiteral("[Msg_Image]a.png[/Msg_Image][Msg_Image]b.png["
                                                 "/Msg_Image]")),
              QStringLiteral("[Msg_Image]a.png[/Msg_Image]|/p/a.png\r\n"
                             "[Msg_Image]b.png[/Msg_Image]|/p/b.png\r\n"));
    EXPECT_EQ(PictureLines(items, QStringLiteral("text only")), QString());
}

TEST_F(ChatForm, EmptyAndBannedContentIsRefusedAndTheInputKept)
{
    Info.ChatFilter_KeyWords = QStringLiteral("ab");
    TfrmChat *window = Window(21);
    ASSERT_EQ(window->SensitiveWords(), QStringList{QStringLiteral("ab")});
    const int shown = window->ChatBox()->ItemCount();
    for (const QString &text : {QStringLiteral("   "), QStringLiteral(" \n \n ")}) {
        window->InputBox()->setPlainText(text);
        window->SendMessage();
    }
    for (const QString &text : {QStringLiteral("a b"), QStringLiteral("a\nb")}) {
        window->InputBox()->setPlainText(text);
        window->SendMessage();
        EXPECT_EQ(window->InputBox()->toPlainText(), text);
    }
    const QString empty = QString::fromUtf16(EmptyMessageNotice);
    const QString banned = BannedWordNotice(QStringLiteral("ab"));
    EXPECT_EQ(Boxes.Texts, QStringList({empty, empty, banned, banned}));
    EXPECT_TRUE(Sent("Chat.SendMessage").empty());
    EXPECT_EQ(window->ChatBox()->ItemCount(), shown);

    window->InputBox()->setPlainText(QStringLiteral("AB"));
    window->SendMessage();
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 1u);
    EXPECT_EQ(Sent("Chat.SendMessage")[0]->ReadString(QStringLiteral("content")),
              QStringLiteral("AB"));
}

TEST_F(ChatForm, ALineTypedWithNoLoginIsRefusedInWordsAndNeverShownAsSent)
{
    TfrmChat *window = Window(21);
    const int shown = window->ChatBox()->ItemCount();
    // The connection is lost (or the login ended) with the window open.
    Engine.IsLogined = false;
    Calls->IsLogined = false;
    window->InputBox()->setPlainText(QStringLiteral("hello"));
    window->SendMessage();
    EXPECT_EQ(Boxes.Texts, QStringList{QString::fromUtf16(OfflineMessageText)});
    EXPECT_EQ(window->ChatBox()->ItemCount(), shown);
    EXPECT_EQ(window->InputBox()->toPlainText(), QStringLiteral("hello"));
    EXPECT_TRUE(Sent("Chat.SendMessage").empty());

    // Back online, the same line leaves and shows.
    Engine.IsLogined = true;
    Calls->IsLogined = true;
    window->SendMessage();
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 1u);
    EXPECT_GT(window->ChatBox()->ItemCount(), shown);
}

TEST_F(ChatForm, AMessageOfMorePicturesThanAMessageShowsGoesOnlyWhenTheUserSaysSo)
{
    TfrmChat *window = Window(21);
    QString text;
    for (int n = 0; n <= ChatBoxMaxPictures; ++n)
        text += QStringLiteral("[Msg_Image]p%1-0.png[/Msg_Image]").arg(n);
    window->InputBox()->setPlainText(text);
    window->SendMessage();
    const QString question = QStringLiteral(u"消息中的图片超过50张，只显示前50张，是否继续发送？");
    EXPECT_EQ(Boxes.Texts, QStringList{question});
    EXPECT_TRUE(Sent("Chat.SendMessage").empty());
    EXPECT_EQ(window->InputBox()->toPlainText(), text);

    Boxes.Answer = mrYes;
    window->SendMessage();
    EXPECT_EQ(Boxes.Texts, QStringList({question, question}));
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 1u);
    EXPECT_EQ(Sent("Chat.SendMessage")[0]->ReadString(QStringLiteral("content")), text);
}

TEST_F(ChatForm, TheSendKeysFollowTheOptionInEveryWindow)
{
    TfrmChat *ann = Window(21);
    TfrmChat *bob = Window(22);
    struct Case {
        quint8 Mode;
        Qt::KeyboardModifiers Modifiers;
        bool Sends;
    };
    const Case cases[] = {
        {SendByEnter, Qt::NoModifier, true},
        {SendByEnter, Qt::ShiftModifier, true},
        {SendByEnter, Qt::ControlModifier, false},
        {SendByEnter, Qt::ControlModifier | Qt::ShiftModifier, false},
        {SendByCtrlEnter, Qt::NoModifier, false},
        {SendByCtrlEnter, Qt::ShiftModifier, false},
        {SendByCtrlEnter, Qt::ControlModifier, true},
        {SendByCtrlEnter, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    size_t sent = 0;
    for (const Case &c : cases)
        for (TfrmChat *window : {ann, bob}) {
            SCOPED_TRACE(testing::Message() << int(c.Mode) << " " << int(c.Modifiers));
            // One option for all windows: set once, read at each key.
            Config->ChatOptions.SendMsgKey = c.Mode;
            window->InputBox()->setPlainText(QStringLiteral("x"));
            Type(window->InputBox(), Qt::Key_Return, c.Modifiers);
            sent += c.Sends ? 1 : 0;
            EXPECT_EQ(Sent("Chat.SendMessage").size(), sent);
        }
    // The send button's menu shows the option in force.
    Config->ChatOptions.SendMsgKey = SendByCtrlEnter;
    EXPECT_EQ(bob->SendKeyMode(), SendByCtrlEnter);
}

TEST_F(ChatForm, TheWritingStatusIsToldOnceEachWay)
{
    TfrmChat *window = Window(21);
    TVTRichEdit *input = window->InputBox();
    input->insertPlainText(QStringLiteral("h"));
    input->insertPlainText(QStringLiteral("ello"));
    EXPECT_EQ(WritingSent(), QList<bool>{true});
    input->clear();
    EXPECT_EQ(WritingSent(), (QList<bool>{true, false}));
    input->insertPlainText(QStringLiteral("again"));
    window->SendMessage();
    // The send withdraws it; clearing the input after the send tells nothing.
    EXPECT_EQ(WritingSent(), (QList<bool>{true, false, true, false}));
    EXPECT_TRUE(input->toPlainText().isEmpty());

    // Switched off: nothing at all.
    Config->ChatOptions.ShowWritingStatus = false;
    input->insertPlainText(QStringLiteral("quiet"));
    input->clear();
    EXPECT_EQ(WritingSent().size(), 4);

    // Closing withdraws a status still standing.
    Config->ChatOptions.ShowWritingStatus = true;
    input->insertPlainText(QStringLiteral("bye"));
    QPointer<TfrmChat> closing = window;
    Type(input, Qt::Key_Q, Qt::AltModifier); // Alt+Q closes
    ASSERT_TRUE(TestWait::WaitUntil([&] { return closing.isNull(); }));
    EXPECT_EQ(WritingSent(), (QList<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(Managers.Cancelled("AVChat"), QList<qint32>{21});
}

TEST_F(ChatForm, TheEchoAndTheMessageShareIdFontAndLevelAndTheToggleComesUp)
{
    TfrmChat *window = Window(21);
    window->ImportantButton()->SetDown(true);
    window->InputBox()->setPlainText(QStringLiteral("important"));
    window->SendMessage();
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 1u);
    const TBTDOC20 &first = *Sent("Chat.SendMessage")[0];
    EXPECT_EQ(first.ReadInt32(QStringLiteral("userid")), 21);
    EXPECT_EQ(first.ReadInt32(QStringLiteral("msgtype")), 0);
    EXPECT_EQ(first.ReadInt32(QStringLiteral("msglevel")), 1);
    EXPECT_EQ(first.ReadString(QStringLiteral("fontstring")), window->InputFontText());
    const QString id = first.ReadString(QStringLiteral("msgid"));
    EXPECT_EQ(id.size(), 32);
    EXPECT_TRUE(window->ChatBox()->FindHtmlObj(QStringLiteral("msg_") + id));
    EXPECT_FALSE(window->ImportantButton()->Down());
    EXPECT_TRUE(window->InputBox()->toPlainText().isEmpty());
    EXPECT_EQ(Chat.StoredMessageCount(), 1);

    window->InputBox()->setPlainText(QStringLiteral("plain"));
    window->SendMessage();
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 2u);
    EXPECT_EQ(Sent("Chat.SendMessage")[1]->ReadInt32(QStringLiteral("msglevel")), 0);
    EXPECT_NE(Sent("Chat.SendMessage")[1]->ReadString(QStringLiteral("msgid")), id);
}

TEST_F(ChatForm, SeveralChosenPicturesAndFilesGoInInTheChoosersOrder)
{
    struct TManyFiles : TRecordingPrompts {
        QStringList Files;
        QStringList ChooseOpenFiles(QWidget *, const QString &, const QString &) override
        {
            return Files;
        }
    } chooser;
    TfrmChat *window = Window(21);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (const char *name : {"c.png", "a.png", "b.png"}) {
        chooser.Files << Folder.filePath(QLatin1String(name));
        ASSERT_TRUE(image.save(chooser.Files.back()));
    }
    window->InsertImagesFromDialog();
    QFile doc(Folder.filePath(QStringLiteral("d.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("doc");
    doc.close();
    chooser.Files = {doc.fileName(), Folder.filePath(QStringLiteral("a.png"))};
    window->InsertFilesFromDialog();
    QStringList files;
    for (const TVTRichEditImageItem &item : window->ImageItems())
        files << QFileInfo(item.ImageFile).fileName();
    EXPECT_EQ(files, (QStringList{QStringLiteral("c.png"), QStringLiteral("a.png"),
                                  QStringLiteral("b.png"), QStringLiteral("d.doc"),
                                  QStringLiteral("a.png")}));
}

TEST_F(ChatForm, APictureDeletedBeforeSendingIsNotSent)
{
    TfrmChat *window = Window(21);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString first = Folder.filePath(QStringLiteral("first.png"));
    const QString second = Folder.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(image.save(first));
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(second));
    EXPECT_FALSE(window->InsertImage(Folder.filePath(QStringLiteral("missing.png"))));
    ASSERT_TRUE(window->InsertImage(first));
    // The same file twice gets two entries.
    ASSERT_TRUE(window->InsertImage(first));
    ASSERT_TRUE(window->InsertImage(second));
    ASSERT_EQ(window->ImageItems().size(), 3u);
    EXPECT_NE(window->ImageItems()[0].ImageId, window->ImageItems()[1].ImageId);
    // The user deletes the last picture again.
    window->InputBox()->textCursor().deletePreviousChar();
    window->SendMessage();
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 1u);
    const QString content = Sent("Chat.SendMessage")[0]->ReadString(QStringLiteral("content"));
    EXPECT_EQ(content.count(Chat.GetSuperObjectCode(first)), 2);
    EXPECT_FALSE(content.contains(Chat.GetSuperObjectCode(second)));
    EXPECT_TRUE(window->ImageItems().empty());
}

TEST_F(ChatForm, AFontChosenInOneWindowReachesEveryOtherOnce)
{
    TfrmChat *ann = Window(21);
    TfrmChat *bob = Window(22);
    int changes = 0;
    QObject::connect(&*Session, &TClientSession::ChatFontChanged, &*Session,
                     [&](QObject *) { ++changes; });
    ann->ShowFontPicker();
    TfrmSelFont *picker = ann->Pickers().FontPicker();
    ASSERT_NE(picker, nullptr);
    FontSpec font;
    ASSERT_TRUE(StringToFont(ann->InputFontText(), font, true));
    font.Size = 14;
    font.Bold = true;
    picker->SetSelectedFont(font);
    picker->OnChange(picker);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Config->ChatOptions.FontString, FontToString(font, true));
    EXPECT_EQ(bob->InputFontText(), FontToString(font, true));
    EXPECT_EQ(ann->InputFontText(), FontToString(font, true));
    // The same font again changes nothing.
    picker->OnChange(picker);
    EXPECT_EQ(changes, 1);
}

TEST_F(ChatForm, QuickRepliesReplaceTheInputOrOfferTheSettings)
{
    TfrmChat *window = Window(21);
    Boxes.Answer = mrYes;
    window->ShowQuickReplies();
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"您未添加快捷回复术语，现在要添加吗？")});
    EXPECT_EQ(Wizard.Calls, QStringList{QStringLiteral("OpenConfigForm \"quickreply\"")});

    Config->ChatOptions.QuickReplyList = {QStringLiteral("On my way"), QStringLiteral("Later")};
    window->ShowQuickReplies();
    const QList<QAction *> items = window->QuickReplyMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    if (TVTPopupMenuForm *shown = window->QuickReplyMenu()->RootForm())
        shown->hide();
    window->InputBox()->setPlainText(QStringLiteral("typed"));
    items[1]->trigger();
    ASSERT_EQ(Sent("Chat.SendMessage").size(), 1u);
    EXPECT_EQ(Sent("Chat.SendMessage")[0]->ReadString(QStringLiteral("content")),
              QStringLiteral("Later"));
}

TEST_F(ChatForm, HostileProfilesStayOnOneLineAndBounded)
{
    const QString markup = QStringLiteral("<b>x</b>\r\n<img src=x onerror=y>");
    const QString huge(10000, u'W');
    const TOtherUserPtr user = Put(21, markup + huge, 1);
    user->Signature = huge + QStringLiteral("\n") + markup;
    user->JobTitle = markup + huge;
    user->DepartName = QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\n") + huge;
    TfrmChat *window = Window(21);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowTitle().contains(u'\n'));
    EXPECT_LE(window->windowTitle().size(), 256);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("<b>x</b>")));
    EXPECT_LE(window->NameLabel()->width(), window->width());
    for (int row = 0; row < 5; ++row)
        EXPECT_LE(window->ProfileMemo(row)->toPlainText().size(), 1024) << row;
    EXPECT_LE(window->ProfileMemo(2)->height(), 6 * 18);
    (void)window->grab(); // paints the signature without trouble
}

} // namespace
