// Windows that open without the user asking (a visitor's window, a chat
// opened by an arriving message, a toast) never take a keystroke, whatever
// the user is doing or not doing (typing, clicking, reading, pausing, a
// popup of ours or a modal dialog open), and the user's window, the modal
// and the popup stay on top; an open the user asked for gets the window in
// front with the keyboard. A modal dialog closing gives the keyboard back to
// the window under it.
//
// Offscreen, where the platform activates every window it shows: what the
// keyboard reaches after the open. Under a private Xvfb, without a window
// manager and under openbox (the test program run again on the xcb
// platform): the real X input focus (keys typed through XTEST) and the
// stacking seen on the screen.
#include "TestWait.h"
#include "TestsOnX.h"
#include "UnaskedWindows.h"
#include "VTUI_FileChooser.h"
#include "VTUI_Keyboard.h"
#include "VTUI_PopupForms.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// A top-level window of one colour with a line to type into and a button.
struct TTestWindow {
    TTestWindow(const QString &name, Qt::GlobalColor colour, const QRect &place)
    {
        Window.setObjectName(name);
        Window.setWindowTitle(name);
        Window.setAutoFillBackground(true);
        QPalette palette = Window.palette();
        palette.setColor(QPalette::Window, colour);
        Window.setPalette(palette);
        Window.setGeometry(place);
        Line = new QLineEdit(&Window);
        Line->setGeometry(10, 10, 120, 24);
        Button = new QPushButton(QStringLiteral("OK"), &Window);
        Button->setGeometry(10, 40, 60, 24);
    }

    QWindow *Handle() { return Window.windowHandle(); }

    QWidget Window;
    QLineEdit *Line;
    QPushButton *Button;
};

// Shows a window the user works in and waits until it has the keyboard.
bool ShowActive(QWidget &window, QWidget *focus)
{
    window.show();
    window.activateWindow();
    if (focus)
        focus->setFocus();
    return TestWait::WaitUntil([&] {
        return window.windowHandle() && QGuiApplication::focusWindow() == window.windowHandle();
    });
}

// Keys as the platform hands them over: to the window with the keyboard.
void Type(const QString &text)
{
    for (const QChar c : text) {
        QWindow *target = QGuiApplication::focusWindow();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, c);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, c);
        QCoreApplication::sendEvent(target, &release);
    }
}

// Opens the new window through a registry, as the window units do.
QWidget *OpenThroughRegistry(TWindowRegistry<int, QWidget> &registry, TTestWindow &window,
                             bool unasked)
{
    const auto open = [&] { return registry.Open(1, [&] { return &window.Window; }); };
    if (!unasked)
        return open();
    const TUnaskedOpening opening;
    return open();
}

enum class TWhere { WorkLine, NewLine, ModalLine };

// What the user did last in the window worked in, as the platform hands it
// over: a click, a turn of the wheel, a key on a control that takes no text.
enum class TPress { None, Click, Wheel, Key };

void Press(QWidget &target, TPress press)
{
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    const QPointF global = target.mapToGlobal(at);
    switch (press) {
    case TPress::None:
        break;
    case TPress::Click: {
        QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &up);
        break;
    }
    case TPress::Wheel: {
        QWheelEvent wheel(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&target, &wheel);
        break;
    }
    case TPress::Key: {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &up);
        break;
    }
    }
}

// A popup of ours open in the user's window: a lookup list (a popup form,
// as the program's context menus are) or a menu of Qt's own.
enum class TPopup { None, Lookup, Menu };

// Where the window that opens unasked was: not open yet, or open (the
// visitor's window of an earlier line) behind the user's, minimised or
// hidden.
enum class TBefore { NotOpen, Behind, Minimised, Hidden };

TEST(UnaskedWindows, OnlyAnAskedOpenGivesTheNewWindowTheKeyboard)
{
    using namespace std::chrono_literals;
    struct TCase {
        const char *Name;
        bool Unasked;
        bool Typing; // the user's line has the focus, else the button
        bool Modal;
        TPress Pressed;
        TPopup Popup;
        // The user pauses, as to think, before the window opens.
        bool Pause;
        TWhere KeysGoTo;
        TBefore Before = TBefore::NotOpen;
    };
    const TCase cases[] = {
        {"idle user", true, false, false, TPress::None, TPopup::None, false, TWhere::WorkLine},
        {"typing in another window", true, true, false, TPress::None, TPopup::None, false,
         TWhere::WorkLine},
        {"a modal dialog open", true, false, true, TPress::None, TPopup::None, false,
         TWhere::ModalLine},
        {"typing, the user asked", false, true, false, TPress::None, TPopup::None, false,
         TWhere::NewLine},
        {"idle, the user asked", false, false, false, TPress::None, TPopup::None, false,
         TWhere::NewLine},
        {"clicking in another window", true, false, false, TPress::Click, TPopup::None, false,
         TWhere::WorkLine},
        {"reading: the wheel turned", true, false, false, TPress::Wheel, TPopup::None, false,
         TWhere::WorkLine},
        {"a key on a control that takes no text", true, false, false, TPress::Key, TPopup::None,
         false, TWhere::WorkLine},
        // Qt's own menus close when any window shows: the window waits
        // until the menu has closed.
        {"a menu of Qt's own open", true, false, false, TPress::None, TPopup::Menu, false,
         TWhere::WorkLine},
        {"a lookup list open", true, false, false, TPress::None, TPopup::Lookup, false,
         TWhere::WorkLine},
        {"a pause of seconds after a click", true, false, false, TPress::Click, TPopup::None, true,
         TWhere::WorkLine},
        {"clicking, the window open behind", true, false, false, TPress::Click, TPopup::None, false,
         TWhere::WorkLine, TBefore::Behind},
        {"clicking, the window minimised", true, false, false, TPress::Click, TPopup::None, false,
         TWhere::WorkLine, TBefore::Minimised},
        {"clicking, the window hidden", true, false, false, TPress::Click, TPopup::None, false,
         TWhere::WorkLine, TBefore::Hidden},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
        // The new window's input has the focus inside it, as a chat
        // window's input has from its first show.
        auto *fresh = new TTestWindow(QStringLiteral("fresh"), Qt::blue, {40, 40, 300, 200});
        fresh->Line->setFocus();
        TWindowRegistry<int, QWidget> registry("TestFrm", [fresh](QWidget *) { delete fresh; });
        if (c.Before != TBefore::NotOpen) {
            ASSERT_TRUE(ShowActive(*OpenThroughRegistry(registry, *fresh, false), nullptr));
            if (c.Before == TBefore::Minimised)
                fresh->Window.showMinimized();
            else if (c.Before == TBefore::Hidden)
                fresh->Window.hide();
        }
        ASSERT_TRUE(ShowActive(work.Window, c.Typing ? static_cast<QWidget *>(work.Line)
                                                     : static_cast<QWidget *>(work.Button)));
        Press(*work.Button, c.Pressed);
        std::unique_ptr<TVTBasePopupForm> lookup;
        QMenu menu(&work.Window);
        menu.addAction(QStringLiteral("copy"));
        if (c.Popup == TPopup::Lookup) {
            lookup = std::make_unique<TVTBasePopupForm>();
            lookup->setGeometry(10, 34, 120, 80);
            lookup->show();
        } else if (c.Popup == TPopup::Menu) {
            menu.popup({20, 20});
            ASSERT_TRUE(TestWait::WaitUntil([&] { return menu.isVisible(); }));
        }
        std::unique_ptr<TTestWindow> modal;
        if (c.Modal) {
            modal = std::make_unique<TTestWindow>(QStringLiteral("modal"), Qt::red,
                                                  QRect(20, 20, 200, 120));
            modal->Window.setWindowModality(Qt::ApplicationModal);
            // The user's own box.
            NoteUserInput();
            ASSERT_TRUE(ShowActive(modal->Window, modal->Line));
        }
        if (c.Pause)
            TestWait::PumpFor(3500ms);
        ASSERT_EQ(OpenThroughRegistry(registry, *fresh, c.Unasked), &fresh->Window);
        if (c.Popup == TPopup::Menu) {
            TestWait::PumpFor(300ms);
            EXPECT_TRUE(menu.isVisible());
            EXPECT_FALSE(fresh->Window.isVisible());
            menu.close();
        }

        // Read when it is there: a window that waits for a popup to close
        // has none yet.
        const auto expected = [&] {
            return c.KeysGoTo == TWhere::NewLine     ? fresh->Handle()
                   : c.KeysGoTo == TWhere::ModalLine ? modal->Handle()
                                                     : work.Handle();
        };
        // Settled: the new window is on the screen (a minimised one stays
        // so) and the keyboard, after whatever the platform did, is where it
        // belongs.
        const bool minimised = c.Before == TBefore::Minimised;
        EXPECT_TRUE(TestWait::WaitUntil([&] {
            return fresh->Handle() &&
                   (minimised ? fresh->Window.isMinimized() : fresh->Handle()->isExposed()) &&
                   QGuiApplication::focusWindow() == expected();
        }));
        EXPECT_TRUE(fresh->Window.isVisible());
        // Keys for the user's window reach it whatever control has its focus:
        // they are typed into its line.
        if (c.KeysGoTo == TWhere::WorkLine)
            work.Line->setFocus();
        Type(QStringLiteral("abc"));
        const QLineEdit *typedInto = c.KeysGoTo == TWhere::NewLine     ? fresh->Line
                                     : c.KeysGoTo == TWhere::ModalLine ? modal->Line
                                                                       : work.Line;
        EXPECT_EQ(typedInto->text(), QStringLiteral("abc"));
        if (typedInto != fresh->Line)
            EXPECT_EQ(fresh->Line->text(), QString());
        if (lookup)
            EXPECT_TRUE(lookup->isVisible());
    }
}

// The dialogs a chat window opens modally: the picture chooser and the
// colour chooser, Qt's own, as the program runs them.
// A chooser the user opened: his clicks and keys go into it at once.
std::unique_ptr<QDialog> MakeDialog(bool files, QWidget *parent)
{
    std::unique_ptr<QDialog> dialog;
    if (files) {
        dialog = CreateFileChooser(parent, {TChooserMode::OpenFiles, QStringLiteral("插入图片")});
    } else {
        auto colours = std::make_unique<QColorDialog>(parent);
        colours->setOption(QColorDialog::DontUseNativeDialog);
        dialog = std::move(colours);
    }
    NoteUserInput();
    return dialog;
}

TEST(UnaskedWindows, AModalDialogClosingGivesTheKeyboardBackToTheUsersWindow)
{
    struct TCase {
        const char *Name;
        bool Files; // the picture chooser, else the colour chooser
        // The new window opens while the dialog is open, else just after
        // it closed.
        bool WhileOpen;
    };
    const TCase cases[] = {
        {"picture chooser, a visitor arrives meanwhile", true, true},
        {"colour chooser, a visitor arrives meanwhile", false, true},
        {"picture chooser, a visitor arrives right after", true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The user types in a chat and clicks its button that opens the
        // dialog.
        TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(work.Window, work.Line));
        Press(*work.Button, TPress::Click);
        std::unique_ptr<QDialog> dialog = MakeDialog(c.Files, &work.Window);
        dialog->setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(ShowActive(*dialog, nullptr));

        auto *fresh = new TTestWindow(QStringLiteral("fresh"), Qt::blue, {40, 40, 300, 200});
        fresh->Line->setFocus();
        TWindowRegistry<int, QWidget> registry("TestFrm", [fresh](QWidget *) { delete fresh; });
        if (c.WhileOpen) {
            OpenThroughRegistry(registry, *fresh, true);
            ASSERT_TRUE(TestWait::WaitUntil([&] { return fresh->Handle()->isExposed(); }));
        }
        // The user closes it; the chooser is freed at once, as its runner
        // does.
        Press(*dialog, TPress::Click);
        dialog->reject();
        dialog.reset();
        if (!c.WhileOpen)
            OpenThroughRegistry(registry, *fresh, true);

        EXPECT_TRUE(TestWait::WaitUntil([&] {
            return fresh->Handle() && fresh->Handle()->isExposed() &&
                   QGuiApplication::focusWindow() == work.Handle();
        }));
        Type(QStringLiteral("abc"));
        EXPECT_EQ(work.Line->text(), QStringLiteral("abc"));
        EXPECT_EQ(fresh->Line->text(), QString());
    }
}

TEST(UnaskedWindows, AKeystrokeReachingAWindowNotTakenUpGoesToTheUsersWindow)
{
    // The user types; a window opens unasked, and the platform gives it the
    // keyboard later, as a window manager does when another window closes.
    TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, work.Line));
    Type(QStringLiteral("ab"));
    auto *fresh = new TTestWindow(QStringLiteral("fresh"), Qt::blue, {40, 40, 300, 200});
    fresh->Line->setFocus();
    TWindowRegistry<int, QWidget> registry("TestFrm", [fresh](QWidget *) { delete fresh; });
    OpenThroughRegistry(registry, *fresh, true);
    ASSERT_TRUE(TestWait::WaitUntil([&] {
        return fresh->Handle()->isExposed() && QGuiApplication::focusWindow() == work.Handle();
    }));
    fresh->Window.activateWindow();
    // Whatever gives it the keyboard, it goes back, and no key lands there.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(fresh->Handle(), &key);
    EXPECT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == work.Handle(); }));
    EXPECT_EQ(work.Line->text(), QStringLiteral("abc"));
    EXPECT_EQ(fresh->Line->text(), QString());

    // A click into it is the user's choice: then it keeps the keyboard.
    Press(*fresh->Line, TPress::Click);
    EXPECT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == fresh->Handle(); }));
    Type(QStringLiteral("xy"));
    EXPECT_EQ(fresh->Line->text(), QStringLiteral("xy"));
    EXPECT_EQ(work.Line->text(), QStringLiteral("abc"));
}

TEST(UnaskedWindows, AHandBackLandingAfterAClickElsewhereLeavesTheKeyboardWhereTheUserClicked)
{
    // A window manager moves the keyboard on the click before the press
    // reaches the program: a hand-back the program asks for in between may
    // land after the press, or just before it. One asked for after the press
    // stands.
    enum class THandBack { LandsAfterThePress, LandsBeforeThePress, AskedAfterThePress };
    for (const THandBack handBack : {THandBack::LandsAfterThePress, THandBack::LandsBeforeThePress,
                                     THandBack::AskedAfterThePress}) {
        SCOPED_TRACE(handBack == THandBack::LandsAfterThePress    ? "lands after the press"
                     : handBack == THandBack::LandsBeforeThePress ? "lands before the press"
                                                                  : "asked after the press");
        TTestWindow main(QStringLiteral("main"), Qt::green, {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(main.Window, main.Line));
        Press(*main.Button, TPress::Click);
        TTestWindow chat(QStringLiteral("chat"), Qt::blue, {320, 0, 300, 200});
        ASSERT_TRUE(ShowActive(chat.Window, chat.Line));
        // The platform's activations land once the events are processed.
        if (handBack != THandBack::AskedAfterThePress)
            HandKeyboardBack(main.Window);
        if (handBack == THandBack::LandsBeforeThePress)
            ASSERT_TRUE(TestWait::WaitUntil(
                [&] { return QGuiApplication::focusWindow() == main.Handle(); }));
        Press(*chat.Line, TPress::Click);
        if (handBack == THandBack::AskedAfterThePress)
            HandKeyboardBack(main.Window);
        TTestWindow &kept = handBack == THandBack::AskedAfterThePress ? main : chat;
        TestWait::PumpFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(
            TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == kept.Handle(); }));
        Type(QStringLiteral("ab"));
        EXPECT_EQ(kept.Line->text(), QStringLiteral("ab"));
    }
}

TEST(UnaskedWindows, TheUsersOwnWindowComingForwardStaysTheirs)
{
    TTestWindow main(QStringLiteral("main"), Qt::green, {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(main.Window, main.Line));
    Press(*main.Button, TPress::Click);
    TTestWindow chat(QStringLiteral("chat"), Qt::blue, {320, 0, 300, 200});
    ASSERT_TRUE(ShowActive(chat.Window, chat.Line));
    Press(*chat.Line, TPress::Click);

    // The partner writes while the chat's picture chooser is open: the chat
    // is the user's window under the chooser, and has the keyboard back when
    // it closes.
    std::unique_ptr<QDialog> dialog = MakeDialog(true, &chat.Window);
    dialog->setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(ShowActive(*dialog, nullptr));
    Press(*dialog, TPress::Click);
    ShowUnasked(chat.Window);
    dialog->reject();
    dialog.reset();
    EXPECT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == chat.Handle(); }));
    TestWait::PumpFor(std::chrono::milliseconds(100));
    Type(QStringLiteral("ab"));
    EXPECT_EQ(chat.Line->text(), QStringLiteral("ab"));

    // The partner writes while the user works in another window: when that
    // closes, the chat is the window worked in again and keeps the keyboard
    // the platform gives it.
    TTestWindow other(QStringLiteral("other"), Qt::red, {0, 220, 300, 200});
    ASSERT_TRUE(ShowActive(other.Window, other.Line));
    Press(*other.Line, TPress::Click);
    ShowUnasked(chat.Window);
    other.Window.hide();
    chat.Window.activateWindow();
    EXPECT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == chat.Handle(); }));
    TestWait::PumpFor(std::chrono::milliseconds(100));
    Type(QStringLiteral("cd"));
    EXPECT_EQ(chat.Line->text(), QStringLiteral("abcd"));
    EXPECT_EQ(main.Line->text(), QString());
}

TEST(UnaskedWindows, ANoticeNeverTakesTheKeyboard)
{
    TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, work.Button));
    TTestWindow notice(QStringLiteral("notice"), Qt::yellow, {400, 300, 200, 120});
    notice.Line->setFocus();
    ShowUnasked(notice.Window, TUnaskedKind::Notice);
    EXPECT_TRUE(TestWait::WaitUntil([&] {
        return notice.Handle()->isExposed() && QGuiApplication::focusWindow() == work.Handle();
    }));
    EXPECT_TRUE(notice.Window.isVisible());
}

// ---- On a real X server, without a window manager and under openbox.

constexpr const char *OnXVariable = "VT_UNASKED_ON_X";

// The colour the screen shows at a global point.
QColor ScreenAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

// Whether the screen comes to show colour at a global point (a window
// manager's frame moves a window's inside a little: points are well inside).
bool Shows(const QPoint &at, const QColor &colour)
{
    return TestWait::WaitUntil([&] { return ScreenAt(at) == colour; });
}

bool XType(const QString &text)
{
    return XDo({QStringLiteral("type"), text});
}

// A real click in the middle of a control.
bool XClick(const QWidget &control)
{
    return XClickAt(control.mapToGlobal(control.rect().center()));
}

// The tests on X are run by the tests below as a child on the xcb platform;
// skipped otherwise.
#define VT_ONLY_ON_X()                                                                             \
    if (qEnvironmentVariableIsEmpty(OnXVariable) ||                                                \
        QGuiApplication::platformName() != QStringLiteral("xcb"))                                  \
    GTEST_SKIP() << "run by UnaskedWindowsXvfb"

// The window the user works in, large enough that no window fits beside,
// above or below it: one that opens unasked shows its caption above it.
constexpr QRect LargeWork{40, 200, 900, 480};

TEST(UnaskedWindowsOnX, TheUsersWindowAndAModalKeepTheKeyboardAndTheTop)
{
    VT_ONLY_ON_X();

    // Typing in a window: a visitor's window opens where its code puts it,
    // over the user's window; it shows beside it instead.
    TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, work.Line));
    auto *visitor = new TTestWindow(QStringLiteral("visitor"), Qt::blue, {150, 100, 300, 200});
    visitor->Line->setFocus();
    TWindowRegistry<int, QWidget> registry("TestFrm", [visitor](QWidget *) { delete visitor; });
    OpenThroughRegistry(registry, *visitor, true);
    ASSERT_TRUE(Shows(visitor->Window.geometry().center(), Qt::blue));
    EXPECT_FALSE(visitor->Window.frameGeometry().intersects(work.Window.frameGeometry()));
    EXPECT_TRUE(Shows({200, 150}, Qt::green));
    ASSERT_TRUE(XType(QStringLiteral("abc")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return work.Line->text() == QStringLiteral("abc"); }));
    EXPECT_EQ(visitor->Line->text(), QString());
    registry.CloseAll();

    // No room beside a large window: the new one shows above it, under it
    // where they meet, the user's window on top.
    work.Window.setGeometry(LargeWork);
    auto *second = new TTestWindow(QStringLiteral("second"), Qt::blue, {100, 250, 300, 300});
    TWindowRegistry<int, QWidget> seconds("TestFrm", [second](QWidget *) { delete second; });
    OpenThroughRegistry(seconds, *second, true);
    ASSERT_TRUE(Shows({190, 100}, Qt::blue));
    EXPECT_TRUE(Shows({300, 260}, Qt::green));
    ASSERT_TRUE(XType(QStringLiteral("d")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return work.Line->text() == QStringLiteral("abcd"); }));
    EXPECT_EQ(second->Line->text(), QString());
    seconds.CloseAll();

    // A modal dialog open (the colour chooser): a new window opens over its
    // place, and the modal stays on top with the keyboard.
    TTestWindow modal(QStringLiteral("modal"), Qt::red, {250, 220, 200, 120});
    modal.Window.setWindowModality(Qt::ApplicationModal);
    NoteUserInput();
    ASSERT_TRUE(ShowActive(modal.Window, modal.Line));
    auto *third = new TTestWindow(QStringLiteral("third"), Qt::blue, {200, 200, 400, 300});
    TWindowRegistry<int, QWidget> thirds("TestFrm", [third](QWidget *) { delete third; });
    OpenThroughRegistry(thirds, *third, true);
    ASSERT_TRUE(Shows({200, 100}, Qt::blue));
    EXPECT_TRUE(Shows({350, 260}, Qt::red));
    ASSERT_TRUE(XType(QStringLiteral("xy")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return modal.Line->text() == QStringLiteral("xy"); }));
    EXPECT_EQ(third->Line->text(), QString());
}

TEST(UnaskedWindowsOnX, AWindowOpeningNeverBuriesAnOpenPopup)
{
    VT_ONLY_ON_X();
    // Typing in a large window with a lookup list open under its line (the
    // program's context menus are popup forms as well; Qt's own menus close
    // when any window shows).
    TTestWindow work(QStringLiteral("work"), Qt::green, LargeWork);
    ASSERT_TRUE(ShowActive(work.Window, work.Line));
    TVTBasePopupForm lookup;
    lookup.setAutoFillBackground(true);
    QPalette yellow = lookup.palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    lookup.setPalette(yellow);
    lookup.setGeometry(60, 220, 200, 120);
    lookup.show();
    ASSERT_TRUE(Shows({100, 280}, Qt::yellow));

    // A visitor's window opens over both: its caption shows above the
    // user's window, which stays above it, and the list above that.
    auto *visitor = new TTestWindow(QStringLiteral("visitor"), Qt::blue, {60, 90, 300, 300});
    visitor->Line->setFocus();
    TWindowRegistry<int, QWidget> registry("TestFrm", [visitor](QWidget *) { delete visitor; });
    OpenThroughRegistry(registry, *visitor, true);
    ASSERT_TRUE(Shows({190, 100}, Qt::blue));
    EXPECT_TRUE(Shows({300, 260}, Qt::green));
    EXPECT_TRUE(Shows({100, 280}, Qt::yellow));
}

TEST(UnaskedWindowsOnX, AModalDialogClosingGivesTheKeyboardBackToTheUsersWindow)
{
    VT_ONLY_ON_X();
    for (const bool files : {true, false}) {
        SCOPED_TRACE(files ? "picture chooser" : "colour chooser");
        // Typing in a chat, then its chooser; a visitor arrives meanwhile.
        TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(work.Window, work.Line));
        ASSERT_TRUE(XType(QStringLiteral("ab")));
        ASSERT_TRUE(TestWait::WaitUntil([&] { return work.Line->text() == QStringLiteral("ab"); }));
        std::unique_ptr<QDialog> dialog = MakeDialog(files, &work.Window);
        dialog->setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(ShowActive(*dialog, nullptr));
        auto *visitor = new TTestWindow(QStringLiteral("visitor"), Qt::blue, {600, 450, 300, 200});
        visitor->Line->setFocus();
        TWindowRegistry<int, QWidget> registry("TestFrm", [visitor](QWidget *) { delete visitor; });
        OpenThroughRegistry(registry, *visitor, true);
        ASSERT_TRUE(Shows({850, 600}, Qt::blue));

        // The user closes the chooser with Escape; it is freed at once, as
        // its runner does; the next keys go on into the chat.
        ASSERT_TRUE(XDo({QStringLiteral("key"), QStringLiteral("Escape")}));
        ASSERT_TRUE(TestWait::WaitUntil([&] { return !dialog->isVisible(); }));
        dialog.reset();
        ASSERT_TRUE(
            TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == work.Handle(); }));
        ASSERT_TRUE(XType(QStringLiteral("cd")));
        EXPECT_TRUE(TestWait::WaitUntil([&] {
            return work.Line->text() == QStringLiteral("abcd");
        })) << work.Line->text().toStdString();
        EXPECT_EQ(visitor->Line->text(), QString());
    }
}

// A window whose code, once a box it opened has closed, focuses the field
// the box spoke of (a name refused as taken): the keys typed next go there,
// not back to the line the user typed in before the box.
TEST(UnaskedWindowsOnX, TheFieldAWindowFocusesAfterABoxTakesTheKeys)
{
    VT_ONLY_ON_X();
    TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
    auto *name = new QLineEdit(&work.Window);
    name->setGeometry(140, 10, 120, 24);
    ASSERT_TRUE(ShowActive(work.Window, work.Line));
    ASSERT_TRUE(XType(QStringLiteral("ab")));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return work.Line->text() == QStringLiteral("ab"); }));
    std::unique_ptr<QDialog> box = MakeDialog(false, &work.Window);
    box->setWindowModality(Qt::ApplicationModal);
    // What the window's code does once the box has returned.
    QObject::connect(box.get(), &QDialog::finished, name, [name] { name->setFocus(); });
    ASSERT_TRUE(ShowActive(*box, nullptr));

    ASSERT_TRUE(XDo({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !box->isVisible(); }));
    ASSERT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == work.Handle(); }));
    // Settled: no later hand-back moves it.
    TestWait::PumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(XType(QStringLiteral("cd")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return name->text() == QStringLiteral("cd"); }))
        << "name: " << name->text().toStdString() << "; line: " << work.Line->text().toStdString();
    EXPECT_EQ(work.Line->text(), QStringLiteral("ab"));
}

TEST(UnaskedWindowsOnX, AWindowOpenedFromANoticeHasTheKeyboardWhereTheUserClicks)
{
    VT_ONLY_ON_X();
    // The main window has the keyboard; the message box's corner notice
    // shows (unasked, frameless, never activated on show); a click on its
    // row opens a chat, hides the notice, and the user clicks into the chat's
    // line and types.
    TTestWindow main(QStringLiteral("main"), Qt::green, {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(main.Window, main.Button));
    TTestWindow notice(QStringLiteral("notice"), Qt::yellow, {700, 500, 200, 120});
    notice.Window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    notice.Window.setAttribute(Qt::WA_ShowWithoutActivating);
    ShowUnasked(notice.Window, TUnaskedKind::Notice);
    ASSERT_TRUE(Shows({800, 600}, Qt::yellow));
    TTestWindow chat(QStringLiteral("chat"), Qt::blue, {300, 250, 300, 200});
    QObject::connect(notice.Button, &QPushButton::clicked, [&] {
        ShowAsked(chat.Window);
        notice.Window.hide();
    });
    ASSERT_TRUE(XClick(*notice.Button));
    ASSERT_TRUE(TestWait::WaitUntil([&] {
        return chat.Handle() && chat.Handle()->isExposed() &&
               QGuiApplication::focusWindow() == chat.Handle();
    }));
    chat.Button->setFocus();
    ASSERT_TRUE(XClick(*chat.Line));
    ASSERT_TRUE(XType(QStringLiteral("hi")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return chat.Line->text() == QStringLiteral("hi"); }))
        << chat.Line->text().toStdString() << main.Line->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), chat.Line);
}

TEST(UnaskedWindowsXvfb, RealWindowsWithoutAWindowManager)
{
    ExpectPassOnX("UnaskedWindowsOnX.*", OnXVariable, 5);
}

TEST(UnaskedWindowsXvfb, RealWindowsUnderOpenbox)
{
    ExpectPassOnX("UnaskedWindowsOnX.*", OnXVariable, 5, TWindowManager::Openbox);
}

} // namespace
