// The application object: an exception thrown in an event handler stops at
// the application object as one "OnApplicationException=" line and the loop
// goes on; the program outlives its last window and names its icon theme at
// start; the platform choice.
#include "ShellApplication.h"

#include "DebugOutput.h"
#include "TestWait.h"
#include "VTUI_HintWindow.h"

#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

class TThrowingObject : public QObject
{
public:
    int Handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            ++Handled;
            throw std::runtime_error("handler failed");
        }
        return QObject::event(event);
    }
};

TEST(ShellApplication, AnExceptionInAHandlerIsOneLineAndTheLoopGoesOn)
{
    auto *app = dynamic_cast<TShellApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    DebugOutput::Capture capture;
    TThrowingObject object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    ASSERT_TRUE(TestWait::WaitUntil([&] { return later && object.Handled == 2; }));
    EXPECT_EQ(capture.Lines(),
              QStringList(2, QStringLiteral("OnApplicationException=handler failed")));
}

TEST(ShellApplication, ClosingTheLastWindowDoesNotEndTheProgramAndHintsAreSkinned)
{
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    const QObjectList children = QCoreApplication::instance()->children();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](QObject *child) {
        return dynamic_cast<THintController *>(child) != nullptr;
    }));
    EXPECT_EQ(QCoreApplication::applicationName(), u"Tolvar");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), u"Tolvar");
    // The icon theme is named before any window asks for an icon: the file
    // chooser's icons stay the same for the whole run.
    EXPECT_FALSE(QIcon::themeName().isEmpty());
    EXPECT_NE(QIcon::themeName(), u"hicolor");
}

TEST(ShellApplication, XcbIsChosenOnlyForADisplayWithoutANamedPlatform)
{
    EXPECT_EQ(ChooseQpaPlatform("", ":0"), "xcb");
    EXPECT_EQ(ChooseQpaPlatform("offscreen", ":0"), "");
    EXPECT_EQ(ChooseQpaPlatform("wayland", ""), "");
    EXPECT_EQ(ChooseQpaPlatform("", ""), "");
}

} // namespace
