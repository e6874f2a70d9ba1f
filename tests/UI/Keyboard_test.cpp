// Where the keyboard goes, offscreen (the program's own end-to-end runs
// check it under Xvfb with a real keyboard): Escape with a popup form open
// closes the popups and reaches no window, while a window with no popup open
// still gets it; a window with the keyboard closing hands it to the window
// worked in before it, never to one held since it opened unasked, and within
// it to the control the user worked in, wherever the program moved the focus.
// A window that comes unasked shows in sight beside the window in use,
// comes back from the task bar without the keyboard, takes it into its
// input at a click, and no key typed meanwhile is lost. Under a private
// Xvfb, without a window manager and under openbox, the same with real keys.
#include "TestWait.h"
#include "TestsOnX.h"
#include "VTUI_Keyboard.h"
#include "VTUI_PopupForms.h"
#include "VTUI_WindowShow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString &text,
                                    bool autoRepeat, ushort count);

namespace
{

// A top-level window with a line to type into that closes on Escape, as a
// chat window does: its key handling is an application-wide filter, which
// sees the keys before the window's own controls do.
struct TTestWindow : public QObject {
    TTestWindow(const QString &name, const QRect &place)
    {
        Window.setObjectName(name);
        Window.setGeometry(place);
        Line = new QLineEdit(&Window);
        Line->setGeometry(10, 10, 120, 24);
        Button = new QPushButton(QStringLiteral("OK"), &Window);
        Button->setGeometry(10, 40, 60, 24);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::KeyPress || !widget || widget->window() != &Window ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        Window.close();
        return true;
    }

    QWindow *Handle() { return Window.windowHandle(); }

    QWidget Window;
    QLineEdit *Line;
    QPushButton *Button;
};

bool HasKeyboard(QWidget &window)
{
    return TestWait::WaitUntil([&] {
        return window.windowHandle() && QGuiApplication::focusWindow() == window.windowHandle();
    });
}

bool ShowActive(QWidget &window, QWidget &focus)
{
    window.show();
    window.activateWindow();
    focus.setFocus();
    return HasKeyboard(window);
}

// A key as the platform hands it over: the shortcut check on the control
// with the focus, then the press to the window with the keyboard.
void Key(int key, const QString &text = {})
{
    QWindow *target = QGuiApplication::focusWindow();
    ASSERT_NE(target, nullptr);
    if (QWidget *focus = QApplication::focusWidget()) {
        QKeyEvent check(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
        check.ignore();
        QCoreApplication::sendEvent(focus, &check);
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void Type(const QString &text)
{
    for (const QChar c : text)
        Key(Qt::Key_A + (c.unicode() - 'a'), c);
}

void Click(QWidget &target)
{
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, target.mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, target.mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &up);
}

// A click as the platform delivers it: Qt gives the focus by the control's
// policy before the control sees the press.
void PlatformClick(QWidget &target)
{
    QWindow *window = target.window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF at = target.mapTo(target.window(), QPointF(target.rect().center()));
    const QPointF global = target.window()->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, 0);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, 0);
}

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { StartKeyboardRules(); }
    void TearDown() override
    {
        if (TVTPopupFormManager *manager = PopupFormManager())
            manager->ClosePopupForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(KeyboardTest, EscapeWithAPopupOpenClosesThePopupsAndNothingElse)
{
    struct TCase {
        const char *Name;
        // The popup takes the keyboard (the user button's menu), else it
        // takes none (a menu level, the lookup list, the start menu).
        bool TakesKeyboard;
        int Levels;
    };
    const TCase cases[] = {
        {"a menu level that takes no keyboard", false, 1},
        {"a menu with a child level open", false, 2},
        {"a menu that took the keyboard", true, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestWindow chat(QStringLiteral("chat"), {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(chat.Window, *chat.Line));
        Type(QStringLiteral("draft"));
        QList<QPointer<TVTBasePopupForm>> levels;
        for (int level = 0; level < c.Levels; ++level) {
            auto *popup = new TVTBasePopupForm(level ? levels.first().data() : nullptr);
            popup->SetCanActivate(c.TakesKeyboard);
            popup->setGeometry(20 + 120 * level, 40, 120, 80);
            popup->show();
            levels.append(popup);
        }
        if (c.TakesKeyboard) {
            levels.first()->activateWindow();
            ASSERT_TRUE(HasKeyboard(*levels.first()));
        }

        Key(Qt::Key_Escape);
        for (const QPointer<TVTBasePopupForm> &level : levels)
            EXPECT_TRUE(TestWait::WaitUntil([&] { return !level || !level->isVisible(); }));
        EXPECT_TRUE(chat.Window.isVisible());
        EXPECT_EQ(chat.Line->text(), QStringLiteral("draft"));
        // The next keys land after the draft.
        if (c.TakesKeyboard)
            chat.Window.activateWindow();
        ASSERT_TRUE(HasKeyboard(chat.Window));
        Type(QStringLiteral("more"));
        EXPECT_EQ(chat.Line->text(), QStringLiteral("draftmore"));
        // With no popup open, Escape is the window's again.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(chat.Window.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(KeyboardTest, AWindowWithTheKeyboardClosingGivesItToTheWindowWorkedInBefore)
{
    enum class TClose { Hide, Close, Free };
    struct TCase {
        const char *Name;
        TClose How;
    };
    const TCase cases[] = {
        {"hidden", TClose::Hide},
        {"closed", TClose::Close},
        {"freed", TClose::Free},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The user works in the main window, then in a chat; a visitor's
        // window opens unasked meanwhile and is held.
        TTestWindow main(QStringLiteral("main"), {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(main.Window, *main.Line));
        Click(*main.Line);
        auto chat = std::make_unique<TTestWindow>(QStringLiteral("chat"), QRect(320, 0, 300, 200));
        ASSERT_TRUE(ShowActive(chat->Window, *chat->Line));
        Click(*chat->Line);
        TTestWindow visitor(QStringLiteral("visitor"), {100, 250, 300, 200});
        visitor.Line->setFocus();
        ShowUnasked(visitor.Window);
        ASSERT_TRUE(TestWait::WaitUntil([&] { return visitor.Window.isVisible(); }));
        ASSERT_TRUE(HasKeyboard(chat->Window));

        switch (c.How) {
        case TClose::Hide:
            chat->Window.hide();
            break;
        case TClose::Close:
            chat->Window.close();
            break;
        case TClose::Free:
            chat.reset();
            break;
        }
        EXPECT_TRUE(HasKeyboard(main.Window));
        Type(QStringLiteral("ab"));
        EXPECT_EQ(main.Line->text(), QStringLiteral("ab"));
        EXPECT_EQ(visitor.Line->text(), QString());
    }
}

TEST_F(KeyboardTest, AClosingWindowGivesTheKeyboardBackToTheControlWorkedInBefore)
{
    struct TCase {
        const char *Name;
        // The user typed in the lookup line, else clicked into the list.
        bool Typed;
        // What opened over the main window: a modal dialog, else a chat.
        bool Modal;
        // The main window's code focuses a field of its own once the other
        // window has gone (the field a warning box spoke of): its choice.
        bool CodeFocuses = false;
        // The code had focused the list before the user clicked into it.
        bool FocusedBeforeTheClick = false;
    };
    const TCase cases[] = {
        {"typed in the lookup box, a chat", true, false},
        {"clicked into the list, a chat", false, false},
        {"typed in the lookup box, a modal dialog", true, true},
        {"clicked into the list, a modal dialog", false, true},
        {"typed in the lookup box, a modal dialog, then the code's field", true, true, true},
        {"clicked into the list, a chat, then the code's field", false, false, true},
        {"clicked into the list the code had focused, a chat", false, false, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestWindow main(QStringLiteral("main"), {0, 0, 300, 200});
        auto *tabs = new QWidget(&main.Window);
        tabs->setFocusPolicy(Qt::StrongFocus);
        tabs->setGeometry(10, 40, 120, 20);
        auto *list = new QWidget(&main.Window);
        list->setFocusPolicy(Qt::StrongFocus);
        list->setGeometry(10, 70, 120, 100);
        auto *field = new QLineEdit(&main.Window);
        field->setGeometry(140, 70, 120, 20);
        ASSERT_TRUE(ShowActive(main.Window, *tabs));
        QWidget &worked = c.Typed ? static_cast<QWidget &>(*main.Line) : *list;
        if (c.FocusedBeforeTheClick)
            worked.setFocus();
        PlatformClick(worked);
        ASSERT_EQ(QApplication::focusWidget(), &worked);
        if (c.Typed)
            Type(QStringLiteral("ab"));
        // The program moves the focus on as the window opens (a pick from
        // the lookup list leaves it on the tabs).
        tabs->setFocus();
        auto other =
            std::make_unique<TTestWindow>(QStringLiteral("other"), QRect(320, 0, 300, 200));
        if (c.Modal)
            other->Window.setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(ShowActive(other->Window, *other->Line));
        PlatformClick(*other->Line);
        Type(QStringLiteral("xy"));

        Key(Qt::Key_Escape);
        ASSERT_FALSE(other->Window.isVisible());
        // As a box's caller goes on once the box returns, before the next
        // turn of the event loop.
        if (c.CodeFocuses)
            field->setFocus();
        QWidget *const expected = c.CodeFocuses ? static_cast<QWidget *>(field) : &worked;
        EXPECT_TRUE(HasKeyboard(main.Window));
        EXPECT_TRUE(TestWait::WaitUntil([&] { return QApplication::focusWidget() == expected; }))
            << (QApplication::focusWidget() == tabs ? "on the tabs" : "elsewhere");
        // Settled: nothing moves it on a turn later.
        TestWait::PumpFor(std::chrono::milliseconds(100));
        EXPECT_EQ(QApplication::focusWidget(), expected);
        if (c.Typed && !c.CodeFocuses) {
            Type(QStringLiteral("cd"));
            EXPECT_EQ(main.Line->text(), QStringLiteral("abcd"));
        }
        other.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window shown by the user that the program brings back on its own; the
// user works in work meanwhile.
struct TMinimisedChat {
    TMinimisedChat()
    {
        EXPECT_TRUE(ShowActive(Chat.Window, *Chat.Line));
        Chat.Window.showMinimized();
        EXPECT_TRUE(TestWait::WaitUntil([&] { return Chat.Window.isMinimized(); }));
        EXPECT_TRUE(ShowActive(Work.Window, *Work.Line));
        Click(*Work.Line);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &Chat.Window,
                         [this](QWindow *now) { Activated |= now == Chat.Handle(); });
    }

    TTestWindow Work{QStringLiteral("work"), {0, 0, 300, 200}};
    TTestWindow Chat{QStringLiteral("chat"), {420, 0, 300, 200}};
    bool Activated = false;
};

TEST_F(KeyboardTest, AWindowRestoredUnaskedIsBackWithoutTheKeyboard)
{
    TMinimisedChat minimised;
    ShowUnasked(minimised.Chat.Window, TUnaskedKind::Restore);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return !minimised.Chat.Window.isMinimized(); }));
    TestWait::PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(minimised.Activated);
    EXPECT_TRUE(HasKeyboard(minimised.Work.Window));
    Type(QStringLiteral("ab"));
    EXPECT_EQ(minimised.Work.Line->text(), QStringLiteral("ab"));
    EXPECT_EQ(minimised.Chat.Line->text(), QString());
}

TEST_F(KeyboardTest, AClickOnAHeldWindowPutsTheKeyboardInItsInput)
{
    struct TCase {
        const char *Name;
        // The click lands on the input itself, else on a control that
        // takes no text (a button, a transcript).
        bool OnTheInput;
    };
    for (const TCase &c :
         {TCase{"a click on a button", false}, TCase{"a click on the input", true}}) {
        SCOPED_TRACE(c.Name);
        TTestWindow work(QStringLiteral("work"), {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(work.Window, *work.Line));
        Click(*work.Line);
        // The window's code chose its input before it showed.
        TTestWindow visitor(QStringLiteral("visitor"), {40, 40, 300, 200});
        visitor.Line->setFocus();
        ShowUnasked(visitor.Window);
        ASSERT_TRUE(TestWait::WaitUntil([&] { return visitor.Window.isVisible(); }));
        ASSERT_TRUE(HasKeyboard(work.Window));

        PlatformClick(c.OnTheInput ? static_cast<QWidget &>(*visitor.Line) : *visitor.Button);
        ASSERT_TRUE(HasKeyboard(visitor.Window));
        EXPECT_EQ(QApplication::focusWidget(), visitor.Line);
        Type(QStringLiteral("hi"));
        EXPECT_EQ(visitor.Line->text(), QStringLiteral("hi"));
        EXPECT_EQ(work.Line->text(), QString());
    }
}

TEST_F(KeyboardTest, NoLetterTypedAsADialogClosesIsLost)
{
    // The user types, opens a dialog; a visitor's window shows meanwhile.
    TTestWindow work(QStringLiteral("work"), {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, *work.Line));
    Click(*work.Line);
    TTestWindow dialog(QStringLiteral("dialog"), {60, 60, 200, 100});
    dialog.Window.setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(ShowActive(dialog.Window, *dialog.Line));
    TTestWindow visitor(QStringLiteral("visitor"), {40, 40, 300, 200});
    visitor.Line->setFocus();
    ShowUnasked(visitor.Window);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return visitor.Window.isVisible(); }));

    // Escape closes the dialog; a slow program hands the letters typed
    // right after it to the dialog's window, gone by then, and a window
    // manager gives the next ones to the visitor's.
    dialog.Window.hide();
    int typed = 0;
    for (QWindow *to : {dialog.Handle(), dialog.Handle(), visitor.Handle()}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A + typed, Qt::NoModifier,
                      QString(QChar(u'a' + typed)));
        QCoreApplication::sendEvent(to, &key);
        ++typed;
    }
    EXPECT_TRUE(HasKeyboard(work.Window));
    Type(QStringLiteral("d"));
    EXPECT_EQ(work.Line->text(), QStringLiteral("abcd"));
    EXPECT_EQ(visitor.Line->text(), QString());
    EXPECT_EQ(dialog.Line->text(), QString());
}

// Qt ignores the keyboard moving while one of its lists is open (a name
// box's completions); a list closing after the move leaves the widgets
// calling no window active while the platform's keys reach one. The keys
// still land, and the window's controls know they have the keyboard again
// (a file dialog's name box keeps what is typed only then).
TEST_F(KeyboardTest, KeysReachingAWindowNoneCallsActiveMakeItActive)
{
    TTestWindow work(QStringLiteral("work"), {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, *work.Line));
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QGuiApplication::focusWindow(), work.Handle());
    ASSERT_FALSE(work.Line->hasFocus());

    // As the platform delivers it.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        qt_handleKeyEvent(work.Handle(), type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"),
                          false, 1);
    EXPECT_EQ(QApplication::activeWindow(), &work.Window);
    EXPECT_TRUE(work.Line->hasFocus());
    EXPECT_EQ(work.Line->text(), QStringLiteral("a"));
}

// ---- On a real X server, without a window manager and under openbox.

constexpr const char *OnXVariable = "VT_KEYBOARD_ON_X";

#define VT_ONLY_ON_X()                                                                             \
    if (qEnvironmentVariableIsEmpty(OnXVariable) ||                                                \
        QGuiApplication::platformName() != QStringLiteral("xcb"))                                  \
    GTEST_SKIP() << "run by KeyboardXvfb"

bool XType(const QString &text)
{
    return XDo({QStringLiteral("type"), text});
}

// A window manager activates what it maps from the task bar: a window the
// program restores is back on the screen, and the keys typed across it stay
// where the user types.
TEST_F(KeyboardTest, OnXARestoredWindowLeavesTheKeyboardWhereTheUserTypes)
{
    VT_ONLY_ON_X();
    TMinimisedChat minimised;
    // A window manager takes a minimised window off the screen.
    if (qEnvironmentVariable("VT_KEYBOARD_WM") == QStringLiteral("openbox"))
        ASSERT_TRUE(TestWait::WaitUntil([&] { return !minimised.Chat.Handle()->isExposed(); }));
    ASSERT_TRUE(XType(QStringLiteral("ab")));
    ShowUnasked(minimised.Chat.Window, TUnaskedKind::Restore);
    ASSERT_TRUE(XType(QStringLiteral("cd")));
    EXPECT_TRUE(TestWait::WaitUntil([&] {
        return minimised.Chat.Handle()->isExposed() && !minimised.Chat.Window.isMinimized();
    }));
    // Settled: whatever the window manager did after the map.
    TestWait::PumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(XType(QStringLiteral("ef")));
    EXPECT_TRUE(TestWait::WaitUntil([&] {
        return minimised.Work.Line->text() == QStringLiteral("abcdef");
    })) << minimised.Work.Line->text().toStdString();
    EXPECT_EQ(minimised.Chat.Line->text(), QString());
    EXPECT_FALSE(minimised.Activated);
}

// A click on a control of a held window that takes no text: every letter
// typed right after it lands in the window's input.
TEST_F(KeyboardTest, OnXAClickOnAHeldWindowPutsTheKeyboardInItsInput)
{
    VT_ONLY_ON_X();
    TTestWindow work(QStringLiteral("work"), {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, *work.Line));
    ASSERT_TRUE(XType(QStringLiteral("ab")));
    TTestWindow visitor(QStringLiteral("visitor"), {40, 40, 300, 200});
    visitor.Line->setFocus();
    ShowUnasked(visitor.Window);
    ASSERT_TRUE(
        TestWait::WaitUntil([&] { return visitor.Handle() && visitor.Handle()->isExposed(); }));
    // Shown beside the window in use, not over it.
    EXPECT_FALSE(visitor.Window.frameGeometry().intersects(work.Window.frameGeometry()));
    TestWait::PumpFor(std::chrono::milliseconds(800));
    ASSERT_TRUE(XClickAt(visitor.Button->mapToGlobal(visitor.Button->rect().center())));
    ASSERT_TRUE(XType(QStringLiteral("hi")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return visitor.Line->text() == QStringLiteral("hi"); }))
        << visitor.Line->text().toStdString() << "; work: " << work.Line->text().toStdString();
    EXPECT_EQ(work.Line->text(), QStringLiteral("ab"));
}

TEST(KeyboardXvfb, RealWindowsWithoutAWindowManager)
{
    ExpectPassOnX("KeyboardTest.OnX*", OnXVariable, 2);
}

TEST(KeyboardXvfb, RealWindowsUnderOpenbox)
{
    qputenv("VT_KEYBOARD_WM", "openbox");
    ExpectPassOnX("KeyboardTest.OnX*", OnXVariable, 2, TWindowManager::Openbox);
    qunsetenv("VT_KEYBOARD_WM");
}

} // namespace
