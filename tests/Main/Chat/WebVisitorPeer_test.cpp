// The web-visitor window over a real engine logged in to the test peer: the
// visitor's session, its message with a script shown as text, the answer
// sent, the server's history pages (also an empty one), the remarks
// confirmed by the server, and the session's end and new beginning.
#include "../../Core/Engine/LoginFixture.h"
#include "../Lists/BuiltPictures.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "PeerWebVisitors.h"
#include "RecordingPrompts.h"
#include "ScriptedPrompts.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_Pager.h"
#include "VTUI_RichEdit.h"
#include "WebVisitorChatFrm.h"

#include <QDateTime>

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

const QString Hint = QStringLiteral(u"提示：访客已经离线，您可以给TA留言。");

class WebVisitorPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        TLoginFixture::SetUp();
        InstallWebVisitorAnswers(Server.Script(), Log);
        Session = MakeEngineSession(*Client);
        TLoginScript script;
        TPeerVisitor visitor;
        visitor.Id = 7001;
        visitor.LastLoginTime = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
        script.Answer.AddSection(
            [visitor](TBTNode20 &top) { AppendWebVisitorNodes(top, {visitor}); });
        ASSERT_TRUE(LogIn(script));
        TWebVisitorChatLinks links = DefaultWebVisitorChatLinks(*Session);
        links.Form.IsForeground = [](const QWidget &) { return true; };
        Windows = std::make_unique<TWebVisitorChatWindows>(*Session, links);
    }
    void TearDown() override
    {
        if (Windows)
            Windows->CloseAll();
        Windows.reset();
        Session.reset();
        TLoginFixture::TearDown();
    }
    static QString Shown(const TVTChatBox &box)
    {
        return box.WebBrowser()->toPlainText().replace(QChar(0xA0), u' ');
    }

    std::shared_ptr<TPeerVisitorLog> Log = std::make_shared<TPeerVisitorLog>();
    std::unique_ptr<TClientSession> Session;
    std::unique_ptr<TWebVisitorChatWindows> Windows;
    TScriptedPrompts Prompts;
};

TEST_F(WebVisitorPeer, AVisitorWritesTheUserAnswersAndPagesThroughTheServersHistory)
{
    Log->Add(7001, true, QStringLiteral("an older question"));
    TfrmWebVisitorChat *window = Windows->Open(7001);
    ASSERT_NE(window, nullptr);
    // The recent messages come back from the peer, grey.
    ASSERT_TRUE(WaitUntil(
        [&] { return Shown(*window->ChatBox()).contains(QStringLiteral("an older question")); }));

    ASSERT_TRUE(Server.Send(
        MakeMessageFromWebVisitorPush(7001, QStringLiteral("<script>x</script>"), Log.get())));
    ASSERT_TRUE(WaitUntil(
        [&] { return Shown(*window->ChatBox()).contains(QStringLiteral("<script>x</script>")); }));
    EXPECT_FALSE(window->ChatBox()->WebBrowser()->toHtml().contains(QStringLiteral("<script")));

    window->InputBox()->setPlainText(QStringLiteral("how can I help?"));
    window->SendMessage();
    ASSERT_TRUE(WaitUntil([&] { return Log->Messages(7001).size() == 3; }));
    const auto sent = Received(QStringLiteral("WebVisitors.MessageToWebVisitor"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->ReadString(QStringLiteral("content")), QStringLiteral("how can I help?"));

    // Three messages make one page of ten: page 1 of 1.
    window->ViewChatLogs(true);
    TVTPagerBar &bar = *window->PagerBar();
    ASSERT_TRUE(WaitUntil(
        [&] { return bar.PageLabel()->Caption() == QStringLiteral(u"当前第1页，共1页"); }));
    const QString history = Shown(*window->HistoryBox());
    EXPECT_TRUE(history.contains(QStringLiteral("an older question")));
    EXPECT_TRUE(history.contains(QStringLiteral("how can I help?")));
    // A page beyond the last comes back empty; the label says so.
    bar.Pager().PageIndex = 4;
    window->GetChatLogs();
    ASSERT_TRUE(WaitUntil([&] {
        return bar.PageLabel()->Caption() == TVTPagerBar::NoRecordsText() &&
               ReceivedDocuments(Server, QStringLiteral("WebVisitors.GetWebVisitorMessages"))
                       .size() == 2;
    }));

    // The remark name shows once the server confirms it.
    Prompts.Typed = QStringLiteral("Ann");
    window->ChangeRemarkName();
    ASSERT_TRUE(
        WaitUntil([&] { return window->windowTitle() == QStringLiteral(u"访客7001(Ann)"); }));
    window->RemarkMemo()->SetText(QStringLiteral("asks for prices"));
    window->ChangeRemarkText();
    ASSERT_TRUE(WaitUntil([&] {
        const auto visitor = Client->WebVisitorManager()->FindWebVisitor(7001);
        return visitor && visitor->RemarkText == QStringLiteral("asks for prices");
    }));

    // The visitor leaves (the hint) and comes back (no hint).
    ASSERT_TRUE(Server.Send(MakeEndWebVisitorSessionPush(7001)));
    ASSERT_TRUE(WaitUntil([&] { return Shown(*window->ChatBox()).count(Hint) == 1; }));
    TPeerVisitor again;
    again.Id = 7001;
    ASSERT_TRUE(Server.Send(MakeBeginWebVisitorSessionPush(again)));
    ASSERT_TRUE(WaitUntil([&] { return Shown(*window->ChatBox()).count(Hint) == 0; }));
}

} // namespace
