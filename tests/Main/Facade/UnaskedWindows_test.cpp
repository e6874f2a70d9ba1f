// Windows that open without the user asking (a visitor's window, a chat
// opened by an arriving message, a toast): while the user types in another
// window, or a modal dialog is open, the new window takes no keystroke and
// the modal stays on top; an idle user, or an open the user asked for, gets
// the window in front with the keyboard.
//
// Offscreen, where the platform activates every window it shows: what the
// keyboard reaches after the open. Under a private Xvfb without a window
// manager (the test program run again on the xcb platform): the real X
// input focus (keys typed through XTEST) and the stacking seen on the screen.
#include "../../Platform/UI/XvfbServer.h"
#include "ForkedChild.h"
#include "TestWait.h"
#include "UnaskedWindows.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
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

TEST(UnaskedWindows, OnlyAnIdleUserOrAnAskedOpenGivesTheNewWindowTheKeyboard)
{
    struct TCase {
        const char *Name;
        bool Unasked;
        bool Typing; // the user's line has the focus, else the button
        bool Modal;
        TWhere KeysGoTo;
    };
    const TCase cases[] = {
        {"idle user", true, false, false, TWhere::NewLine},
        {"typing in another window", true, true, false, TWhere::WorkLine},
        {"a modal dialog open", true, false, true, TWhere::ModalLine},
        {"typing, the user asked", false, true, false, TWhere::NewLine},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
        ASSERT_TRUE(ShowActive(work.Window, c.Typing ? static_cast<QWidget *>(work.Line)
                                                     : static_cast<QWidget *>(work.Button)));
        std::unique_ptr<TTestWindow> modal;
        if (c.Modal) {
            modal = std::make_unique<TTestWindow>(QStringLiteral("modal"), Qt::red,
                                                  QRect(20, 20, 200, 120));
            modal->Window.setWindowModality(Qt::ApplicationModal);
            ASSERT_TRUE(ShowActive(modal->Window, modal->Line));
        }
        // The new window's input has the focus inside it, as a chat
        // window's input has from its first show.
        auto *fresh = new TTestWindow(QStringLiteral("fresh"), Qt::blue, {40, 40, 300, 200});
        fresh->Line->setFocus();
        TWindowRegistry<int, QWidget> registry("TestFrm", [fresh](QWidget *) { delete fresh; });
        ASSERT_EQ(OpenThroughRegistry(registry, *fresh, c.Unasked), &fresh->Window);

        QWindow *expected = c.KeysGoTo == TWhere::NewLine     ? fresh->Handle()
                            : c.KeysGoTo == TWhere::ModalLine ? modal->Handle()
                                                              : work.Handle();
        // Settled: the new window is on the screen and the keyboard, after
        // whatever the platform did, is where it belongs.
        EXPECT_TRUE(TestWait::WaitUntil([&] {
            return fresh->Handle() && fresh->Handle()->isExposed() &&
                   QGuiApplication::focusWindow() == expected;
        }));
        Type(QStringLiteral("abc"));
        const QLineEdit *typedInto = c.KeysGoTo == TWhere::NewLine     ? fresh->Line
                                     : c.KeysGoTo == TWhere::ModalLine ? modal->Line
                                                                       : work.Line;
        EXPECT_EQ(typedInto->text(), QStringLiteral("abc"));
        if (typedInto != fresh->Line)
            EXPECT_EQ(fresh->Line->text(), QString());
    }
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

// ---- On a real X server without a window manager.

constexpr const char *OnXVariable = "VT_UNASKED_ON_X";

// The colour the screen shows at a global point.
QColor ScreenAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

// Types through the X server's test extension, into whichever window has
// the X input focus.
bool XType(const QString &text)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
    return xdotool.waitForFinished(30000) && xdotool.exitCode() == 0;
}

// Run by the test below as a child on the xcb platform; skipped otherwise.
TEST(UnaskedWindowsOnX, TheUsersWindowAndAModalKeepTheKeyboardAndTheTop)
{
    if (qEnvironmentVariableIsEmpty(OnXVariable) ||
        QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "run by UnaskedWindowsXvfb";
    const auto shows = [](const QPoint &at, Qt::GlobalColor colour) {
        return TestWait::WaitUntil([&] { return ScreenAt(at) == QColor(colour); });
    };

    // Typing in a window: a visitor's window opens over part of it.
    TTestWindow work(QStringLiteral("work"), Qt::green, {0, 0, 300, 200});
    ASSERT_TRUE(ShowActive(work.Window, work.Line));
    auto *visitor = new TTestWindow(QStringLiteral("visitor"), Qt::blue, {150, 100, 300, 200});
    visitor->Line->setFocus();
    TWindowRegistry<int, QWidget> registry("TestFrm", [visitor](QWidget *) { delete visitor; });
    OpenThroughRegistry(registry, *visitor, true);
    ASSERT_TRUE(shows({400, 250}, Qt::blue));  // the visitor's own part
    EXPECT_TRUE(shows({200, 150}, Qt::green)); // the user's window stays above
    ASSERT_TRUE(XType(QStringLiteral("abc")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return work.Line->text() == QStringLiteral("abc"); }));
    EXPECT_EQ(visitor->Line->text(), QString());
    registry.CloseAll();

    // A modal dialog open (the colour chooser): a new window opens over its
    // place, and the modal stays on top with the keyboard.
    TTestWindow modal(QStringLiteral("modal"), Qt::red, {100, 80, 200, 120});
    modal.Window.setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(ShowActive(modal.Window, modal.Line));
    auto *second = new TTestWindow(QStringLiteral("second"), Qt::blue, {50, 50, 400, 300});
    TWindowRegistry<int, QWidget> others("TestFrm", [second](QWidget *) { delete second; });
    OpenThroughRegistry(others, *second, true);
    ASSERT_TRUE(shows({420, 320}, Qt::blue));
    EXPECT_TRUE(shows({200, 140}, Qt::red));
    ASSERT_TRUE(XType(QStringLiteral("xy")));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return modal.Line->text() == QStringLiteral("xy"); }));
    EXPECT_EQ(second->Line->text(), QString());
}

TEST(UnaskedWindowsXvfb, RealWindowsWithoutAWindowManager)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool";
    TXvfbServer server;
    QString why;
    if (!server.Start(QStringLiteral("640x480x24"), why))
        GTEST_SKIP() << why.toStdString();
    // The X libraries keep blocks at exit that are not ours.
    const std::string sanitizer =
        qEnvironmentVariable("ASAN_OPTIONS").toStdString() + ":detect_leaks=0";
    TForkedChild child("UnaskedWindowsOnX.*", {{"QT_QPA_PLATFORM", "xcb"},
                                               {"DISPLAY", server.Name.toStdString()},
                                               {"ASAN_OPTIONS", sanitizer},
                                               {OnXVariable, "1"}});
    ASSERT_TRUE(child.Started());
    // Longer than the child's own waits add up to when it fails.
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            child.WaitForOutput(10);
            return !child.Running();
        },
        TestWait::Patience * 8));
    child.DrainOutput();
    const QByteArray said = child.Output();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
    EXPECT_FALSE(said.contains("FAILED")) << said.toStdString();
}

} // namespace
