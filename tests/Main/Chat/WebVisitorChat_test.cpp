// The web-visitor window over a visitor manager of its own: one window per
// visitor, the transcript's start (warning, recent messages, the offline
// hint once), the two counters and the flash, the history pages, the
// remarks applied when the server confirms, the layout of both pages, and
// what anonymous visitors send shown as text.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "BTDOC20.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "PeerWebVisitors.h"
#include "ScriptedPrompts.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Pager.h"
#include "VTUI_RichEdit.h"
#include "WebVisitorChatFrm.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace
{

const QRect Screen(0, 0, 1600, 1000);

class WebVisitorChat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        TestPeer::TPeerVisitor offline;
        offline.Id = 12;
        offline.IsActive = 0;
        offline.Sent = 3;
        offline.Received = 2;
        TestPeer::TPeerVisitor bob;
        bob.Id = 13;
        bob.RemarkName = QStringLiteral("Bob");
        TBTDOC20 login;
        TestPeer::AppendWebVisitorNodes(*login.TopNode(), {offline, bob});
        Visitors.InitWhenLoginSuccess(login);
        ASSERT_EQ(Visitors.WebVisitors().GetCount(), 2);
    }
    TWebVisitorChatLinks Links()
    {
        TWebVisitorChatLinks links;
        links.Form.IsForeground = [this](const QWidget &) { return Foreground; };
        links.Form.ScreenArea = [](const QWidget &) { return Screen; };
        return links;
    }
    bool Deliver(qint32 visitorId, const QString &content)
    {
        auto item = std::make_shared<TMsgBoxItem_WebVisitorMsg>();
        item->VisitorId = visitorId;
        item->Content = content;
        item->SendTime = DateTime::Now();
        return Session.Conversations().Deliver(TConversationKind::WebVisitor, visitorId, item);
    }
    static TWebVisitorMessage Message(qint32 visitorId, bool byVisitor, const QString &content)
    {
        TWebVisitorMessage message;
        message.VisitorId = visitorId;
        message.SenderIsVisitor = byVisitor ? 1 : 0;
        message.Content = content;
        message.CreateTime = DateTime::Now();
        return message;
    }
    static QString Transcript(const TVTChatBox &box)
    {
        return box.WebBrowser()->toPlainText().replace(QChar(0xA0), u' ');
    }
    static QString Fact(const TfrmWebVisitorChat &window, const char *name)
    {
        const TVTLabel *label = window.FactLabel(QLatin1String(name));
        return label ? label->Caption() : QStringLiteral("none");
    }
    std::shared_ptr<TBTDOC20> LastSent(const QString &command) const
    {
        const auto sent = Engine.SentNamed(command);
        return sent.empty() ? nullptr : sent.back();
    }

    TRecordingSession Engine;
    TWebVisitorManager Visitors{Engine};
    // A logged-in session over the fixture's visitors: the requests are read
    // from the recording engine under them.
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"));
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.Engine = std::make_shared<SessionTest::TRecordingEngine>();
        parts.WebVisitors = &Visitors;
        parts.CurrentUser = Me.get();
        return parts;
    }()};
    TScriptedPrompts Prompts;
    bool Foreground = true;
};

const QString Hint = QStringLiteral(u"提示：访客已经离线，您可以给TA留言。");

TEST_F(WebVisitorChat, OneWindowPerVisitorWithItsCaptionFactsAndNoneForAnUnknownVisitor)
{
    TWebVisitorChatWindows windows(Session, Links());
    TfrmWebVisitorChat *twelve = windows.Open(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->objectName(), QStringLiteral("frmWebVisitorChat_12"));
    EXPECT_EQ(twelve->geometry().center(), Screen.center());
    EXPECT_EQ(windows.Open(12), twelve);
    EXPECT_EQ(windows.Open(404), nullptr);
    TfrmWebVisitorChat *thirteen = windows.Open(13);
    ASSERT_NE(thirteen, nullptr);
    // The next window steps on from the last one opened.
    EXPECT_EQ(thirteen->pos(), twelve->pos() + QPoint(24, 24));

    const std::pair<TfrmWebVisitorChat *, QString> captions[] = {
        {twelve, QStringLiteral(u"访客12")}, {thirteen, QStringLiteral(u"访客13(Bob)")}};
    for (const auto &[window, caption] : captions) {
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->NameLabel()->Caption(), caption);
        EXPECT_EQ(window->HistoryTitle()->Caption(),
                  QStringLiteral(u"你与 \"") + caption + QStringLiteral(u"\" 的聊天记录"));
    }
    EXPECT_EQ(Fact(*twelve, "lblClientIPAddr"), QStringLiteral("192.0.2.10"));
    EXPECT_EQ(Fact(*twelve, "lblSendMsgs"), QStringLiteral("3"));
    EXPECT_EQ(Fact(*twelve, "lblRecvMsgs"), QStringLiteral("2"));
    EXPECT_EQ(Fact(*twelve, "lblLoginTimes"), QStringLiteral("1"));
    // Each opening asks for the visitor's recent messages once.
    EXPECT_EQ(Engine.SentNamed(QStringLiteral("WebVisitors.GetRecentWebVisitorMessages")).size(),
              2u);
    windows.CloseAll();
    EXPECT_EQ(windows.Count(), 0);
    EXPECT_EQ(Session.Conversations().OpenCount(), 0);
}

TEST_F(WebVisitorChat, WarningThenGreyRecentMessagesThenOneOfflineHintUntilANewSession)
{
    TWebVisitorChatWindows windows(Session, Links());
    TfrmWebVisitorChat *window = windows.Open(12);
    ASSERT_NE(window, nullptr);
    const TWebVisitorMessage mine = Message(12, false, QStringLiteral("earlier answer"));
    const TWebVisitorMessage theirs = Message(12, true, QStringLiteral("earlier question"));
    const TWebVisitorMessage other = Message(13, true, QStringLiteral("not here"));
    for (const TWebVisitorMessage *message : {&theirs, &mine, &other})
        emit Session.WebVisitorRecentMessage(message);
    emit Session.WebVisitorRecentMessagesEnd(13); // another visitor's answer
    EXPECT_FALSE(window->OfflineHintAdded());
    emit Session.WebVisitorRecentMessagesEnd(12);

    const QString shown = Transcript(*window->ChatBox());
    const qsizetype warning = shown.indexOf(QStringLiteral(u"请勿使用外挂软件"));
    const qsizetype question = shown.indexOf(QStringLiteral("earlier question"));
    const qsizetype answer = shown.indexOf(QStringLiteral("earlier answer"));
    ASSERT_GE(warning, 0);
    EXPECT_LT(warning, question);
    EXPECT_LT(question, answer);
    EXPECT_LT(answer, shown.indexOf(Hint));
    EXPECT_FALSE(shown.contains(QStringLiteral("not here")));
    EXPECT_TRUE(shown.contains(QStringLiteral(u"访客12")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Me")));

    // Ended twice: one hint; a new session removes it; ended again: back.
    emit Session.WebVisitorSessionEnded(12);
    EXPECT_EQ(Transcript(*window->ChatBox()).count(Hint), 1);
    Visitors.FindWebVisitor(12)->IsActive = 1;
    emit Session.WebVisitorSessionBegan(12);
    EXPECT_EQ(Transcript(*window->ChatBox()).count(Hint), 0);
    EXPECT_FALSE(window->OfflineHintAdded());
    EXPECT_FALSE(window->FaceBox()->Grayed());
    Visitors.FindWebVisitor(12)->IsActive = 0;
    emit Session.WebVisitorSessionEnded(12);
    emit Session.WebVisitorSessionEnded(12);
    EXPECT_EQ(Transcript(*window->ChatBox()).count(Hint), 1);
    EXPECT_TRUE(window->FaceBox()->Grayed());
}

TEST_F(WebVisitorChat, SendingCountsARepliesAndVisitorMessagesCountAndFlashInTheBackground)
{
    TWebVisitorChatWindows windows(Session, Links());
    TfrmWebVisitorChat *window = windows.Open(12);
    ASSERT_NE(window, nullptr);

    window->InputBox()->setPlainText(QStringLiteral("   "));
    window->SendMessage();
    EXPECT_EQ(Prompts.Shown, QStringList{QStringLiteral(u"box 不能发送空消息！")});
    EXPECT_EQ(LastSent(QStringLiteral("WebVisitors.MessageToWebVisitor")), nullptr);

    window->InputBox()->setPlainText(QStringLiteral("hello visitor"));
    window->SendMessage();
    const auto sent = LastSent(QStringLiteral("WebVisitors.MessageToWebVisitor"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("visitorid")), 12);
    EXPECT_EQ(sent->ReadString(QStringLiteral("content")), QStringLiteral("hello visitor"));
    EXPECT_EQ(Fact(*window, "lblRecvMsgs"), QStringLiteral("3"));
    EXPECT_TRUE(window->InputBox()->toPlainText().isEmpty());
    EXPECT_TRUE(Transcript(*window->ChatBox()).contains(QStringLiteral("hello visitor")));

    EXPECT_TRUE(Deliver(12, QStringLiteral("question one")));
    EXPECT_EQ(Fact(*window, "lblSendMsgs"), QStringLiteral("4"));
    EXPECT_EQ(window->FlashCount(), 0);
    Foreground = false;
    EXPECT_TRUE(Deliver(12, QStringLiteral("question two")));
    EXPECT_EQ(Fact(*window, "lblSendMsgs"), QStringLiteral("5"));
    EXPECT_EQ(window->FlashCount(), 1);
    EXPECT_FALSE(Deliver(14, QStringLiteral("nobody's")));
}

TEST_F(WebVisitorChat, WhatAVisitorSendsAndReportsIsShownAsText)
{
    TWebVisitorChatWindows windows(Session, Links());
    TfrmWebVisitorChat *window = windows.Open(12);
    ASSERT_NE(window, nullptr);
    const QString forged =
        QStringLiteral("<script>x</script><a href=\"file:///etc/passwd\">open</a><img "
                       "src=\"file:///etc/shadow\">");
    EXPECT_TRUE(Deliver(12, forged));
    EXPECT_TRUE(Deliver(12, QString(1 << 20, u'y')));
    const TWebVisitorMessage recent = Message(12, true, QStringLiteral("<b>bold?</b>"));
    emit Session.WebVisitorRecentMessage(&recent);
    const QString shown = Transcript(*window->ChatBox());
    EXPECT_TRUE(shown.contains(forged));
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>bold?</b>")));
    const QString html = window->ChatBox()->WebBrowser()->toHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"file:")));

    // The header texts and facts are single lines of text, however long.
    EXPECT_EQ(WebVisitorClientText(QStringLiteral("<b>Linux</b>\n2"), QStringLiteral("F\r\nx")),
              QStringLiteral(u"操作系统: <b>Linux</b> 2  浏览器: F  x"));
    EXPECT_EQ(WebVisitorSourceText(QString()), QStringLiteral(u"来自网页: ?"));
    EXPECT_EQ(WebVisitorSourceText(QString(5000, u'u')).size(), 256 + 6);
    Visitors.FindWebVisitor(12)->ClientIPAddr = QStringLiteral("<i>1.2.3.4</i>");
    Visitors.FindWebVisitor(12)->RemarkName = QStringLiteral("<u>\nname");
    window->UpdateData();
    EXPECT_EQ(Fact(*window, "lblClientIPAddr"), QStringLiteral("<i>1.2.3.4</i>"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(u"访客12(<u> name)"));
}

TEST_F(WebVisitorChat, HistoryPagesFromTheServerIncludingAnEmptyOne)
{
    TWebVisitorChatWindows windows(Session, Links());
    TfrmWebVisitorChat *window = windows.Open(12);
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_EQ(window->ClientSize().width(), 611);
    EXPECT_FALSE(window->RightPage()->ShowCard());

    window->ChatLogsButton()->SetDown(true);
    window->ViewChatLogs(true);
    EXPECT_EQ(window->ClientSize().width(), 891);
    EXPECT_EQ(window->CurrentLayout().Transcript.width(), 400);
    EXPECT_TRUE(window->RightPage()->ShowCard());
    auto asked = LastSent(QStringLiteral("WebVisitors.GetWebVisitorMessages"));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->ReadInt32(QStringLiteral("pagesize")), 10);
    EXPECT_EQ(asked->ReadInt32(QStringLiteral("pageindex")), -1);

    const TWebVisitorMessage question = Message(12, true, QStringLiteral("old question"));
    const TWebVisitorMessage answer = Message(12, false, QStringLiteral("old answer"));
    emit Session.WebVisitorHistoryMessage(&question, 5);
    emit Session.WebVisitorHistoryMessage(&answer, 5);
    emit Session.WebVisitorHistoryPageEnd(13, 0); // another visitor's page
    emit Session.WebVisitorHistoryPageEnd(12, 2);
    TVTPagerBar &bar = *window->PagerBar();
    EXPECT_EQ(bar.PageLabel()->Caption(), QStringLiteral(u"当前第5页，共5页"));
    EXPECT_EQ(bar.Pager().Links(), (TPagerLinks{true, true, false, false, true}));
    const QString shown = Transcript(*window->HistoryBox());
    EXPECT_LT(shown.indexOf(QStringLiteral("old question")),
              shown.indexOf(QStringLiteral("old answer")));

    // The first page: asked for page 1, its links then.
    bar.FirstLink()->Click();
    asked = LastSent(QStringLiteral("WebVisitors.GetWebVisitorMessages"));
    EXPECT_EQ(asked->ReadInt32(QStringLiteral("pageindex")), 1);
    EXPECT_TRUE(Transcript(*window->HistoryBox()).trimmed().isEmpty());
    emit Session.WebVisitorHistoryMessage(&question, 5);
    emit Session.WebVisitorHistoryPageEnd(12, 1);
    EXPECT_EQ(bar.PageLabel()->Caption(), QStringLiteral(u"当前第1页，共5页"));
    EXPECT_EQ(bar.Pager().Links(), (TPagerLinks{false, false, true, true, true}));

    // An empty page still reaches the window: the label says so.
    bar.NextLink()->Click();
    emit Session.WebVisitorHistoryPageEnd(12, 0);
    EXPECT_EQ(bar.PageLabel()->Caption(), QStringLiteral(u"没有相关聊天记录"));

    // Closing the history tab brings the button up and the strip away;
    // the middle strip hides the whole right area.
    window->CloseRightPage(TfrmWebVisitorChat::vpChatLogs);
    EXPECT_FALSE(window->RightPage()->ShowCard());
    EXPECT_EQ(window->ClientSize().width(), 611);
    window->ShowOrHideRightPage();
    EXPECT_EQ(window->ClientSize().width(), 411);
}

TEST_F(WebVisitorChat, RemarksAreSentAndShownOnlyWhenTheServerConfirms)
{
    TWebVisitorChatWindows windows(Session, Links());
    TfrmWebVisitorChat *window = windows.Open(12);
    ASSERT_NE(window, nullptr);
    Prompts.Typed = QStringLiteral("Ann");
    window->ChangeRemarkName();
    EXPECT_EQ(Prompts.Shown, QStringList{QStringLiteral(u"input 请输入访客备注姓名: \"\" 20")});
    auto sent = LastSent(QStringLiteral("WebVisitors.ChangeWebVisitorRemarkName"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->ReadString(QStringLiteral("remarkname")), QStringLiteral("Ann"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(u"访客12"));

    window->RemarkMemo()->SetText(QStringLiteral("met at the fair"));
    window->ChangeRemarkText();
    sent = LastSent(QStringLiteral("WebVisitors.ChangeWebVisitorRemarkText"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->ReadString(QStringLiteral("remarktext")), QStringLiteral("met at the fair"));

    // The server's confirmations, through the manager and the session.
    for (const auto &[command, node, value] :
         {std::tuple{"WebVisitors.ChangeWebVisitorRemarkName[ACK]", "remarkname", "Ann"},
          std::tuple{"WebVisitors.ChangeWebVisitorRemarkText[ACK]", "remarktext", "noted"}}) {
        TBTDOC20 ack;
        ack.SetName(QLatin1String(command));
        ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
        ack.TopNode()->AddInt32(QStringLiteral("visitorid"), 12);
        ack.TopNode()->AddWideString(QLatin1String(node), QLatin1String(value));
        if (QLatin1String(node) == QLatin1String("remarkname"))
            Visitors.HandleChangeWebVisitorRemarkName(ack);
        else
            Visitors.HandleChangeWebVisitorRemarkText(ack);
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral(u"访客12(Ann)"));
    EXPECT_EQ(window->RemarkMemo()->Text(), QStringLiteral("noted"));
}

} // namespace
