// Where the keyboard goes in the real program on a private X server,
// without a window manager and under openbox, with the real pointer and
// keyboard (xdotool):
// - Escape on a menu of ours closes the menu and nothing else: a draft typed
//   in a chat's input, the input's menu opened with the right button,
//   Escape; the chat stays open with its draft and the next keys land after
//   it; the same with a web visitor arriving while the menu is open; and
//   Escape closes the start menu.
// - A chat closed by Escape, by Alt+Q and by its close button, with a
//   visitor's window held behind it (it opened while the user typed): the
//   keyboard goes to the window worked in before the chat (the main
//   window), to the control clicked into there (the lookup box, the contact
//   list), never to the visitor's.
// - A visitor arriving while a modal box of the user's is open (the chat's
//   warning box, the settings' input box, the picture chooser): the user
//   answers the box with a key and types on at once and again a moment
//   later; and a visitor arriving and writing while the user pauses for
//   longer than a thought takes: every letter lands where the user worked,
//   none in a visitor's window, and no visitor's window covers the user's.
// - The message manager opened from the main window and clicked into (its
//   list) after the user worked in a chat: a visitor arriving leaves the
//   keyboard there, and a double click in the list keeps it there.
#include "XDemoRun.h"
#include "XStacking.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Menu = QStringLiteral("frmPopupForm_DefaultMenu");
const QString MainWindow = QStringLiteral("frmMain");
const QString LookupBox = QStringLiteral("edtLookupText");
const QString ContactList = QStringLiteral("zvContacts");

class TKeyboardRun : public TXDemoRun
{
public:
    explicit TKeyboardRun(bool underOpenbox) : TXDemoRun(underOpenbox)
    {
        // The program's own file chooser, not answered by script.
        FEnvironment.insert(QStringLiteral("VT_HEADLESS_PROMPTS"), QString());
        // The program's account of its stacking, for a failure's message.
        FEnvironment.insert(QStringLiteral("VT_STACK_DECISIONS"), QStringLiteral("1"));
    }

private:
    void Play() override
    {
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");

        EscapeOnTheInputsMenu(false);
        EscapeOnTheInputsMenu(true);
        EscapeOnTheStartMenu();
        for (const TClose close : {TClose::Escape, TClose::AltQ, TClose::Button})
            ChatClosed(close);
        for (const TBox box : {TBox::Warning, TBox::Input, TBox::Chooser})
            VisitorUnderBox(box);
        VisitorWhileUserPauses();
        VisitorWhileInTheMessageManager();
    }

    enum class TClose { Escape, AltQ, Button };
    enum class TBox { Warning, Input, Chooser };

    bool ClickInto(const QString &name, int button = 1)
    {
        return FDesktop.ClickInto(Client(), name, button);
    }
    bool Key(const QString &key) { return FDesktop.Key(key); }
    bool TypeText(const QString &text) { return FDesktop.Type(text, 30); }

    // The user clicks into a control of the main window (the lookup box,
    // the contact list), then opens the chat (a double click on the
    // colleague's row), places it clear of the main window and clicks into
    // its input: the keyboard is there.
    ::testing::AssertionResult OpenChat(const QString &control = LookupBox)
    {
        if (control == ContactList && Client().Ask(QStringLiteral("page pgctrlClient 1")) != Ok)
            return ::testing::AssertionFailure() << "no contact tab";
        if (!ClickInto(MainWindow + u'/' + control) || !WaitForActive(MainWindow))
            return ::testing::AssertionFailure()
                   << "no keyboard in the main window: " << Active().toStdString();
        if (!Windows().contains(FChat))
            if (::testing::AssertionResult opened = FDemo.OpenChatWindow(FColleague); !opened)
                return opened;
        if (!PlaceBesideMain(FChat))
            return ::testing::AssertionFailure() << "the chat not placed";
        // Visitors who came while he worked elsewhere may lie over it: he
        // brings it forward by its row, as he sees it covered.
        if (!InFront(FDesktop, Client(), FChat) &&
            (!FDemo.OpenChatWindow(FColleague) ||
             !TestWait::WaitUntil([&] { return bool(InFront(FDesktop, Client(), FChat)); },
                                  WindowPatience)))
            return ::testing::AssertionFailure() << InFront(FDesktop, Client(), FChat).message();
        if (!ClickInto(FInput) || !WaitForActive(FChat))
            return ::testing::AssertionFailure()
                   << "no keyboard in the chat: " << Active().toStdString();
        return ::testing::AssertionSuccess();
    }

    // A visitor arrives; his window shows, behind the user's.
    QString VisitorArrives()
    {
        FVisitor = FPeer.Visitors().Arrive();
        const QString window = QStringLiteral("frmWebVisitorChat_%1").arg(FVisitor);
        EXPECT_TRUE(WaitForWindow(window, true)) << window.toStdString();
        FVisitors.append(window);
        return window;
    }

    // Nothing the user typed reached a visitor's window: not its input,
    // not its transcript (a line sent).
    void NothingReachedAVisitor(const QString &typed)
    {
        for (const QString &visitor : FVisitors) {
            EXPECT_EQ(Text(visitor + QStringLiteral("/edtInput")), QString())
                << visitor.toStdString();
            EXPECT_FALSE(Text(visitor).contains(typed)) << visitor.toStdString();
        }
    }

    // The chat has the keyboard, its input emptied.
    ::testing::AssertionResult EmptyChat()
    {
        if (::testing::AssertionResult opened = OpenChat(); !opened)
            return opened;
        if (!Key(QStringLiteral("ctrl+a")) || !Key(QStringLiteral("Delete")) ||
            !WaitForText(FInput, QString()))
            return ::testing::AssertionFailure() << "the input kept " << Text(FInput).toStdString();
        return ::testing::AssertionSuccess();
    }

    // A modal box opens over the user's window, a visitor arrives under it,
    // the user answers the box with a key and types on at once, then again
    // after a moment: the letters land in the window worked in.
    void VisitorUnderBox(TBox kind)
    {
        SCOPED_TRACE(kind == TBox::Warning ? "the chat's warning box, closed by Enter"
                     : kind == TBox::Input ? "the settings' input box, closed by Escape"
                                           : "the picture chooser, closed by Escape");
        QString box;
        QString worked; // the window worked in
        if (kind == TBox::Input) {
            worked = QStringLiteral("frmConfig");
            ASSERT_TRUE(ClickInto(MainWindow + QStringLiteral("/btnConfig")));
            ASSERT_TRUE(WaitForWindow(worked, true));
            ASSERT_EQ(Client().Ask(QStringLiteral("page frmConfig/pgctrlClient 5")), Ok);
            ASSERT_TRUE(ClickInto(QStringLiteral("frmConfig/btnAddQuickRelayText")));
            box = QStringLiteral("frmInputBox");
        } else {
            worked = FChat;
            ASSERT_TRUE(EmptyChat());
            if (kind == TBox::Warning) {
                // An empty line sent: the warning box.
                ASSERT_TRUE(Key(QStringLiteral("Return")));
                box = QStringLiteral("frmMessageBox");
            } else {
                ASSERT_TRUE(ClickInto(FChat + QStringLiteral("/btnInsertImages")));
                box = QStringLiteral("QFileDialog");
            }
        }
        ASSERT_TRUE(WaitForWindow(box, true)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(WaitForActive(box)) << Active().toStdString();
        VisitorArrives();
        ASSERT_TRUE(
            Key(kind == TBox::Warning ? QStringLiteral("Return") : QStringLiteral("Escape")));
        if (kind == TBox::Input) {
            // The settings again after a pause, as the user adds a reply.
            ASSERT_TRUE(WaitForWindow(box, false));
            TestWait::PumpFor(3500ms);
            ASSERT_TRUE(FPeer.Visitors().Write(FVisitor, QStringLiteral("hello?")));
            TestWait::PumpFor(1000ms);
            ASSERT_TRUE(ClickInto(QStringLiteral("frmConfig/btnAddQuickRelayText")));
            ASSERT_TRUE(WaitForWindow(box, true)) << Windows().join(u' ').toStdString();
            ASSERT_TRUE(TypeText(QStringLiteral("reply two")));
            EXPECT_TRUE(TestWait::WaitUntil(
                [&] { return Text(box).contains(QStringLiteral("reply two")); }, WindowPatience))
                << Text(box).toStdString() << "; the keyboard in " << Active().toStdString();
            ASSERT_TRUE(Key(QStringLiteral("Return")));
            ASSERT_TRUE(WaitForWindow(box, false));
            NothingReachedAVisitor(QStringLiteral("reply two"));
        } else {
            // At once as the box has gone (keys typed before that are the
            // box's), and a moment later.
            ASSERT_TRUE(WaitForWindow(box, false));
            ASSERT_TRUE(TypeText(QStringLiteral("abc")));
            TestWait::PumpFor(1500ms);
            ASSERT_TRUE(TypeText(QStringLiteral("def")));
            EXPECT_TRUE(WaitForText(FInput, QStringLiteral("abcdef")))
                << Text(FInput).toStdString() << "; the keyboard in " << Active().toStdString();
            NothingReachedAVisitor(QStringLiteral("abc"));
        }
        EXPECT_TRUE(Active().startsWith(worked + u'/')) << Active().toStdString();
        if (kind == TBox::Input) {
            Client().Ask(QStringLiteral("close frmConfig"));
            ASSERT_TRUE(WaitForWindow(worked, false));
        }
    }

    // The user types, stops to think while a visitor arrives and writes,
    // and types on without looking up: the letters go on in the chat.
    void VisitorWhileUserPauses()
    {
        SCOPED_TRACE("a visitor arrives while the user pauses");
        ASSERT_TRUE(EmptyChat());
        ASSERT_TRUE(TypeText(QStringLiteral("think")));
        TestWait::PumpFor(1000ms);
        VisitorArrives();
        TestWait::PumpFor(2500ms);
        ASSERT_TRUE(FPeer.Visitors().Write(FVisitor, QStringLiteral("anyone there?")));
        TestWait::PumpFor(1500ms);
        ASSERT_TRUE(TypeText(QStringLiteral("ing")));
        EXPECT_TRUE(WaitForText(FInput, QStringLiteral("thinking")))
            << Text(FInput).toStdString() << "; the keyboard in " << Active().toStdString();
        EXPECT_TRUE(Active().startsWith(FChat + u'/')) << Active().toStdString();
        NothingReachedAVisitor(QStringLiteral("ing"));
    }

    // The user worked in the chat, opens the message manager and clicks in
    // its list; a visitor arrives; then a double click on a row of the
    // list: the keyboard stays in the manager throughout.
    void VisitorWhileInTheMessageManager()
    {
        SCOPED_TRACE("the message manager clicked into as a visitor arrives");
        const QString manager = QStringLiteral("frmMsgMng");
        const QString list = manager + QStringLiteral("/zvMsgMngContacts");
        ASSERT_TRUE(OpenChat());
        ASSERT_TRUE(ClickInto(MainWindow + QStringLiteral("/btnMsgMng")));
        ASSERT_TRUE(WaitForWindow(manager, true)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(PlaceBesideMain(manager, list));
        const auto inManager = [&] {
            const QString active = Active();
            return active == manager || active.startsWith(manager + u'/');
        };
        // The list's first line (a row, or the head of a group of rows).
        const auto firstLine = [&] {
            const std::optional<TPlace> place = PlaceOf(Client(), list);
            return place ? std::optional<QPoint>(place->Rect.topLeft() +
                                                 QPoint(place->Rect.width() / 2, 12))
                         : std::nullopt;
        };
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] { return Client().Ask(QStringLiteral("rows ") + list).contains(u'='); },
            WindowPatience));
        std::optional<QPoint> at = firstLine();
        ASSERT_TRUE(at);
        ASSERT_TRUE(FDesktop.Click(*at));
        ASSERT_TRUE(TestWait::WaitUntil(inManager, WindowPatience))
            << Active().toStdString() << "; " << Windows().join(u' ').toStdString() << "\n"
            << Client()
                   .Output()
                   .split(u'\n')
                   .filter(QStringLiteral("stack decision"))
                   .join(u'\n')
                   .toStdString();

        const QString visitor = VisitorArrives();
        // Settled: whatever the arrival set off has run.
        TestWait::PumpFor(1500ms);
        EXPECT_TRUE(inManager()) << "the keyboard in " << Active().toStdString();
        // Nothing lies over it: the double click lands in its list.
        EXPECT_TRUE(InFront(FDesktop, Client(), manager));
        at = firstLine();
        ASSERT_TRUE(at);
        ASSERT_TRUE(
            FDesktop.Do({QStringLiteral("mousemove"), QString::number(at->x()),
                         QString::number(at->y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
        TestWait::PumpFor(1500ms);
        EXPECT_TRUE(inManager()) << "the keyboard in " << Active().toStdString();
        EXPECT_TRUE(InFront(FDesktop, Client(), manager));
        EXPECT_TRUE(Windows().contains(visitor));
        Client().Ask(QStringLiteral("close ") + manager);
        ASSERT_TRUE(WaitForWindow(manager, false));
    }

    void EscapeOnTheInputsMenu(bool visitorArrives)
    {
        SCOPED_TRACE(visitorArrives ? "a visitor arrives while the menu is open"
                                    : "the input's menu");
        ASSERT_TRUE(OpenChat());
        const QString draft = Text(FInput) + QStringLiteral("draft");
        ASSERT_TRUE(TypeText(QStringLiteral("draft")));
        ASSERT_TRUE(WaitForText(FInput, draft)) << Text(FInput).toStdString();
        ASSERT_TRUE(ClickInto(FInput, 3));
        ASSERT_TRUE(WaitForWindow(Menu, true)) << Windows().join(u' ').toStdString();
        QString visitor;
        if (visitorArrives)
            visitor = VisitorArrives();
        ASSERT_TRUE(Key(QStringLiteral("Escape")));
        EXPECT_TRUE(WaitForWindow(Menu, false)) << Windows().join(u' ').toStdString();
        // Had the Escape reached the chat, it would be closing now.
        TestWait::PumpFor(500ms);
        ASSERT_TRUE(Windows().contains(FChat)) << "the chat closed";
        EXPECT_EQ(Text(FInput), draft);
        ASSERT_TRUE(TypeText(QStringLiteral("more")));
        EXPECT_TRUE(WaitForText(FInput, draft + QStringLiteral("more")))
            << Text(FInput).toStdString() << "; the keyboard in " << Active().toStdString();
        if (!visitor.isEmpty())
            EXPECT_EQ(Text(visitor + QStringLiteral("/edtInput")), QString());
    }

    void EscapeOnTheStartMenu()
    {
        SCOPED_TRACE("the start menu");
        const QString start = QStringLiteral("frmPopupForm_StartMenu");
        ASSERT_TRUE(ClickInto(MainWindow + QStringLiteral("/StartMenu")));
        ASSERT_TRUE(WaitForWindow(start, true)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(Key(QStringLiteral("Escape")));
        EXPECT_TRUE(WaitForWindow(start, false)) << Windows().join(u' ').toStdString();
    }

    // A visitor's window opens while the user types in the chat (held
    // behind it); the chat closes: the keyboard goes to the main window,
    // where the user worked before the chat, and in it to the control
    // worked in.
    void ChatClosed(TClose close)
    {
        SCOPED_TRACE(close == TClose::Escape ? "closed by Escape"
                     : close == TClose::AltQ ? "closed by Alt+Q"
                                             : "closed by its close button");
        const QString control = close == TClose::Button ? ContactList : LookupBox;
        ASSERT_TRUE(OpenChat(control));
        ASSERT_TRUE(TypeText(QStringLiteral("typing")));
        const QString visitor = VisitorArrives();
        ASSERT_TRUE(WaitForActive(FChat)) << Active().toStdString();
        // The visitor's window lies under the chat, whatever it covers.
        EXPECT_TRUE(TestWait::WaitUntil([&] { return bool(InFront(FDesktop, Client(), FChat)); },
                                        WindowPatience))
            << InFront(FDesktop, Client(), FChat).message();
        switch (close) {
        case TClose::Escape:
            ASSERT_TRUE(Key(QStringLiteral("Escape")));
            break;
        case TClose::AltQ:
            ASSERT_TRUE(Key(QStringLiteral("alt+q")));
            break;
        case TClose::Button:
            ASSERT_TRUE(ClickInto(FChat + QStringLiteral("/btnClose")));
            break;
        }
        ASSERT_TRUE(WaitForWindow(FChat, false));
        EXPECT_TRUE(WaitForActive(MainWindow)) << "the keyboard in " << Active().toStdString();
        // Settled: no window manager or hand-back moves it on.
        TestWait::PumpFor(700ms);
        EXPECT_EQ(Active(), MainWindow + u'/' + control);
        EXPECT_TRUE(Windows().contains(visitor));
    }

    QString FChat;
    QString FInput;
    qint32 FVisitor = 0;
    QStringList FVisitors;
};

TEST(KeyboardEndToEnd, WithoutAWindowManager)
{
    TKeyboardRun(false).Run();
}

TEST(KeyboardEndToEnd, UnderOpenbox)
{
    TKeyboardRun(true).Run();
}

} // namespace
