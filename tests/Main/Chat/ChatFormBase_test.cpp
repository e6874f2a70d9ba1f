// The conversation-window base on a real window: the first layout at the
// first show, the right page's tabs widening the window up to the screen,
// the middle strip, a maximised window keeping its width, the keys (Esc,
// Alt+Q, Alt+S, the send keys) and the warning line, the wheel routed by the pointer and a skin
// change repainting.
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatFormBase.h"
#include "ChatSendKeys.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "TestWait.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

const QRect Screen(0, 0, 800, 600);

class TTestChat : public TChatFormBase
{
public:
    explicit TTestChat(TClientSession &session)
        : TChatFormBase(
              session, {200, 480, 480},
              {[](const QWidget &) { return true; }, [](const QWidget &) { return Screen; }})
    {
    }
    int Sends = 0;
    QRect ScrollArea;
    std::vector<std::pair<int, bool>> Scrolls;
    // The shared control's place in client coordinates.
    QRect Client(const QWidget *control) const
    {
        return control->geometry().translated(-Frame().ContentOrigin());
    }

protected:
    void Send() override { ++Sends; }
    std::vector<TWheelArea> WheelAreas() const override { return {{ScrollArea, 10}}; }
    void ScrollWheelArea(int area, bool down) override { Scrolls.emplace_back(area, down); }
};

void Press(QWidget &target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&target, &release);
}

class ChatFormBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Form = new TTestChat(Session);
        Form->show();
        ASSERT_TRUE(Form->FirstAligned());
    }
    void TearDown() override { delete Form.data(); }

    // A notch of the wheel at a client point, as the window system sends it
    // to the widget under the pointer.
    void Wheel(const QPoint &client, bool down)
    {
        const QPoint formPoint = client + Form->Frame().ContentOrigin();
        QWidget *target = Form->childAt(formPoint);
        if (!target)
            target = Form;
        const QPoint global = Form->mapToGlobal(formPoint);
        QWheelEvent event(target->mapFromGlobal(global), global, QPoint(),
                          QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // The base window needs no records; without options it takes the defaults the tests expect.
    // Logged in, so that the send keys reach the window's Send.
    TClientSession Session{[] {
        TSessionParts parts;
        parts.Engine = std::make_shared<SessionTest::TRecordingEngine>();
        return parts;
    }()};
    QPointer<TTestChat> Form;
};

TEST_F(ChatFormBase, TheFirstShowLaysOutAndTheRightPageWidensTheWindowUpToTheScreen)
{
    const int border = Form->BorderWidth();
    EXPECT_EQ(Form->ClientSize(), QSize(611, 500));
    EXPECT_EQ(Form->Client(Form->ChatBox()), QRect(2, 89, 400, 252));
    EXPECT_EQ(Form->Client(Form->RightPage()), QRect(409, 89, 200, 409));
    EXPECT_EQ(Form->Client(Form->SendButton()), QRect(317, 472, 80, 22));
    EXPECT_EQ(Form->minimumWidth(), 200 + border + 411);
    EXPECT_FALSE(Form->RightPage()->ShowCard());

    // The middle strip hides the page, the transcript keeps its width.
    Form->ShowOrHideRightPage();
    EXPECT_FALSE(Form->RightPage()->isVisibleTo(Form));
    EXPECT_EQ(Form->ClientSize().width(), 411);
    EXPECT_EQ(Form->Client(Form->ChatBox()).width(), 400);
    Form->ShowOrHideRightPage();
    EXPECT_EQ(Form->ClientSize().width(), 611);
    EXPECT_TRUE(Form->RightPage()->isVisibleTo(Form));

    // The files page wants 891; an 800-wide screen holds 796, and the
    // window moves left so that none of it passes the screen's edge.
    Form->move(150, 40);
    Form->ChangeRightActivePage(1);
    EXPECT_EQ(Form->ClientSize().width(), 800 - border);
    EXPECT_EQ(Form->frameGeometry().left(), 0);
    EXPECT_LE(Form->frameGeometry().right(), 799);
    EXPECT_EQ(Form->Client(Form->ChatBox()).width(), 800 - border - 480 - 11);
    EXPECT_EQ(Form->RightPage()->width(), 480);
    EXPECT_TRUE(Form->RightPage()->ShowCard());
    // Never held wider than the screen.
    EXPECT_EQ(Form->minimumWidth(), 800);
    EXPECT_EQ(Form->RightPage()->ActivePage(), Form->Page(1));

    Form->ChangeRightActivePage(2);
    Form->CloseRightPage(2);
    EXPECT_EQ(Form->RightPage()->ActivePage(), Form->Page(1));
    Form->CloseRightPage(1);
    EXPECT_EQ(Form->RightPage()->ActivePage(), Form->Page(0));
    EXPECT_FALSE(Form->RightPage()->ShowCard());
    EXPECT_FALSE(Form->Page(1)->TabVisible());
    EXPECT_EQ(Form->RightPage()->width(), 200);
    // The least width beside the members brings the first layout back.
    EXPECT_EQ(Form->ClientSize().width(), 611);
    EXPECT_EQ(Form->Client(Form->ChatBox()).width(), 400);
}

TEST_F(ChatFormBase, AMaximisedWindowKeepsItsWidthAndNarrowsTheTranscript)
{
    Form->showMaximized();
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return Form->isMaximized() && Form->ClientSize().width() > 611; }));
    const int width = Form->ClientSize().width();
    Form->ChangeRightActivePage(2);
    EXPECT_EQ(Form->ClientSize().width(), width);
    EXPECT_EQ(Form->Client(Form->ChatBox()).width(), width - 480 - 11);
}

TEST_F(ChatFormBase, EscAndAltQCloseAltSSends)
{
    Press(*Form->InputBox(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(Form->Sends, 1);
    Form->SendButton()->Click();
    EXPECT_EQ(Form->Sends, 2);
    EXPECT_TRUE(Form->isVisible());

    Press(*Form->InputBox(), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return Form.isNull(); }));

    // A window over another empty session closes the same way.
    TClientSession other;
    QPointer<TTestChat> second = new TTestChat(other);
    second->show();
    Press(*second->RightPage(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return second.isNull(); }));
}

TEST_F(ChatFormBase, DialogKeysInAnotherControlGiveTheInputTheFocusAfterTheirOwnHandling)
{
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Focuses;
    };
    const TCase cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, true},       {Qt::Key_Backtab, Qt::ShiftModifier, true},
        {Qt::Key_Up, Qt::NoModifier, true},        {Qt::Key_Down, Qt::NoModifier, true},
        {Qt::Key_Left, Qt::NoModifier, true},      {Qt::Key_Right, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},    {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_A, Qt::NoModifier, false},        {Qt::Key_Up, Qt::ControlModifier, false},
        {Qt::Key_Tab, Qt::ControlModifier, false}, {Qt::Key_F5, Qt::NoModifier, false},
    };
    QApplication::setActiveWindow(Form);
    QWidget *transcript = Form->ChatBox()->WebBrowser();
    for (const TCase &c : cases) {
        EXPECT_EQ(IsDialogKey(c.Key, c.Modifiers), c.Focuses) << c.Key;
        transcript->setFocus();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return transcript->hasFocus(); }));
        Press(*transcript, c.Key, c.Modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(Form->InputBox()->hasFocus(), c.Focuses) << c.Key;
    }
    // Keys in the input stay there and send as before.
    Press(*Form->InputBox(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Form->Sends, 1);
}

TEST(ChatFormErrors, MethodsAreNamedAfterTheWindowClassOfTheirUnit)
{
    const struct {
        const char *Unit, *Method, *Name;
    } cases[] = {
        {"GroupChatFrm", "LoadData", "TfrmGroupChat.LoadData"},
        {"RoomChatFrm", "acExitGroupExecute", "TfrmRoomChat.acExitGroupExecute"},
        {"WebVisitorChatFrm", "Create", "TfrmWebVisitorChat.Create"},
        {"MultiSendFrm", "SetSendMode", "TfrmMultiSend.SetSendMode"},
        {"RoomChatFrm", "TTranscriptMenu.Popup", "TTranscriptMenu.Popup"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormMethodName(c.Unit, c.Method), c.Name);
}

TEST(ChatSendKeys, EachModeSendsOnItsOwnEnterAndBreaksTheLineOnTheOthers)
{
    constexpr auto None = Qt::NoModifier;
    constexpr auto Ctrl = Qt::ControlModifier;
    constexpr auto Shift = Qt::ShiftModifier;
    constexpr auto Alt = Qt::AltModifier;
    constexpr auto Send = TInputKey::Send;
    constexpr auto Line = TInputKey::NewLine;
    constexpr auto Other = TInputKey::Other;
    const struct {
        quint8 Mode;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        TInputKey Does;
    } cases[] = {
        {SendByEnter, Qt::Key_Return, None, Send},
        {SendByEnter, Qt::Key_Enter, Qt::KeypadModifier, Send},
        {SendByEnter, Qt::Key_Return, Shift, Send},
        {SendByEnter, Qt::Key_Return, Ctrl, Line},
        {SendByEnter, Qt::Key_Enter, Ctrl | Qt::KeypadModifier, Line},
        {SendByEnter, Qt::Key_Return, Ctrl | Shift, Line},
        {SendByEnter, Qt::Key_Return, Ctrl | Alt, Other},
        {SendByEnter, Qt::Key_A, None, Other},
        {SendByEnter, Qt::Key_A, Ctrl, Other},
        {SendByCtrlEnter, Qt::Key_Return, Ctrl, Send},
        {SendByCtrlEnter, Qt::Key_Enter, Ctrl | Qt::KeypadModifier, Send},
        {SendByCtrlEnter, Qt::Key_Return, Ctrl | Shift, Line},
        {SendByCtrlEnter, Qt::Key_Return, None, Line},
        {SendByCtrlEnter, Qt::Key_Return, Shift, Line},
        {SendByCtrlEnter, Qt::Key_Return, Alt | Ctrl, Other},
        {SendByCtrlEnter, Qt::Key_Return, Alt, Other},
        {7, Qt::Key_Return, None, Line},
        {7, Qt::Key_Return, Ctrl, Line},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InputKeyAction(c.Mode, c.Key, c.Modifiers), c.Does)
            << "mode " << int(c.Mode) << " key " << c.Key << " modifiers " << c.Modifiers.toInt();
}

TEST_F(ChatFormBase, EnterInTheInputSendsAndCtrlEnterBreaksTheLine)
{
    // A session without an engine has no options: the default mode, Enter.
    EXPECT_EQ(Form->SendKeyMode(), SendByEnter);
    TVTRichEdit &input = *Form->InputBox();
    input.setFocus();
    const auto type = [&](const QString &text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(&input, &press);
        }
    };
    type(QStringLiteral("ab"));
    Press(input, Qt::Key_Return, Qt::ControlModifier);
    type(QStringLiteral("c"));
    EXPECT_EQ(Form->Sends, 0);
    EXPECT_EQ(input.toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_EQ(input.GetCodeText(), QStringLiteral("ab\r\nc"));
    // Ctrl+Shift+Enter breaks it too; the keypad's Enter with Ctrl as well.
    Press(input, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    Press(input, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(input.toPlainText(), QStringLiteral("ab\nc\n\n"));
    Press(input, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Form->Sends, 1);
    EXPECT_EQ(input.toPlainText(), QStringLiteral("ab\nc\n\n"));
    // Enter elsewhere in the window is not the input's.
    Press(*Form->RightPage(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Form->Sends, 1);
}

TEST(ChatWarningLine, ShowsThePictureAndMakesNoClaimOfEncryption)
{
    const QString html = ChatWarningLineHtml(QStringLiteral("/tmp/a b/Warning.gif"));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"file:///tmp/a%20b/Warning.gif\"")));
    EXPECT_TRUE(html.contains(QString::fromUtf16(ChatWarningText)));
    EXPECT_FALSE(html.contains(QStringLiteral(u"加密")));
    // A hostile folder name cannot break out of the attribute.
    EXPECT_FALSE(ChatWarningLineHtml(QStringLiteral("/tmp/\"><script>")).contains("<script>"));
}

TEST_F(ChatFormBase, TheWheelScrollsWhatLiesUnderThePointer)
{
    TVTChatBox &box = *Form->ChatBox();
    box.AutoScrollToEnd = false;
    box.InitWebBrowser();
    for (int i = 0; i < 200; ++i)
        box.AddHtmlLine(QStringLiteral("line %1").arg(i));
    (void)box.WebBrowser()->document()->size(); // the whole layout, now
    QScrollBar &bar = *box.WebBrowser()->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 100);
    bar.setValue(50);
    const TChatLayout layout = Form->CurrentLayout();
    Form->ScrollArea =
        QRect(layout.Right.left(), layout.Right.top() + 30, layout.Right.width(), 200);

    Wheel(layout.Transcript.center(), true);
    EXPECT_EQ(bar.value(), 70);
    Wheel(layout.Transcript.center(), false);
    EXPECT_EQ(bar.value(), 50);
    Wheel(Form->ScrollArea.center(), true);
    EXPECT_EQ(Form->Scrolls, (std::vector<std::pair<int, bool>>{{0, true}}));

    // The right page's top (its tab strip) scrolls nothing.
    Wheel(layout.Right.topLeft() + QPoint(20, 5), true);
    EXPECT_EQ(Form->Scrolls.size(), 1u);
    EXPECT_EQ(bar.value(), 50);
}

TEST_F(ChatFormBase, ASkinChangeRepaintsTheToolBar)
{
    const QPoint inBar = Form->ToolBar()->rect().center();
    const QRgb before = Form->ToolBar()->grab().toImage().pixel(inBar);
    const TColor original = SkinManager().CurrentTheme.Color;
    SkinManager().ChangeSkinColor(original == TColor(0x0000FF) ? TColor(0x00FF00)
                                                               : TColor(0x0000FF));
    const QRgb after = Form->ToolBar()->grab().toImage().pixel(inBar);
    SkinManager().ChangeSkinColor(original);
    EXPECT_NE(before, after);
}

} // namespace
