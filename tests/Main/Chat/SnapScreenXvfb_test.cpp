// The capture tool over a real screen: a private Xvfb server shows a window
// of a known colour, the X11 desktop reads the screen, and the tool's
// picture of that area holds the colour. Skipped without Xvfb or xmessage.
#include "../../Platform/UI/XvfbServer.h"
#include "DesktopAccess.h"
#include "ScreenToolsTestInput.h"
#include "SnapScreenFrm.h"
#include "TestWait.h"
#include "X11DesktopAccess.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ScreenToolsTestInput;

namespace
{

TEST(SnapScreenXvfb, ARealGrabHoldsAKnownColouredWindow)
{
    const QString xmessage = QStandardPaths::findExecutable(QStringLiteral("xmessage"));
    if (xmessage.isEmpty())
        GTEST_SKIP() << "no xmessage";
    TXvfbServer server;
    QString why;
    if (!server.Start(QStringLiteral("320x200x24"), why))
        GTEST_SKIP() << why.toStdString();
    // A green window at (40, 30), 160 x 100, on the black root.
    QProcess window;
    window.start(xmessage,
                 {QStringLiteral("-display"), QString::fromLatin1(server.Name),
                  QStringLiteral("-bg"), QStringLiteral("#30C060"), QStringLiteral("-geometry"),
                  QStringLiteral("160x100+40+30"), QStringLiteral(" ")});
    ASSERT_TRUE(window.waitForStarted());
    const std::unique_ptr<TScreenCapture> capture = CreateX11ScreenCapture(server.Name);
    QImage screen;
    const auto green = [](const QColor &c) {
        return c.red() < 0x60 && c.green() > 0xA0 && c.blue() < 0x90;
    };
    EXPECT_TRUE(TestWait::WaitUntil([&] {
        screen = capture->CaptureScreen();
        return screen.size() == QSize(320, 200) && green(screen.pixelColor(120, 80));
    }));
    EXPECT_FALSE(green(screen.pixelColor(10, 10)));

    TfrmSnapScreen form(screen);
    form.show();
    Drag(form, {{100, 60}, {140, 100}});
    const QImage picture = form.SelectionPicture();
    ASSERT_EQ(picture.size(), QSize(40, 40));
    EXPECT_TRUE(green(picture.pixelColor(20, 20)));
    window.kill();
    window.waitForFinished();
}

} // namespace
