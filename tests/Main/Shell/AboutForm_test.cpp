// The about box: the version text, one box at a time, closed by a click.
#include "AboutFrm.h"

#include "TestWait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace
{

TEST(AboutForm, VersionShowsThreeParts)
{
    EXPECT_EQ(AboutVersionText(5, 0, 1), u"版本: 5.0.1");
    EXPECT_EQ(AboutVersionText(12, 3, 40), u"版本: 12.3.40");
}

TEST(AboutForm, OneAtATimeAndAClickClosesIt)
{
    OpenAboutForm();
    TfrmAbout *about = AboutForm();
    ASSERT_NE(about, nullptr);
    OpenAboutForm();
    EXPECT_EQ(AboutForm(), about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), u"关于 Tolvar");
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(about->lblVersion->text().startsWith(u"版本: "));
    // Light on the picture's deep blue.
    EXPECT_EQ(about->lblVersion->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Without a package picture the box keeps its own size.
    EXPECT_EQ(about->size(), QSize(422, 306));

    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, about->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about, &press);
    EXPECT_TRUE(TestWait::WaitUntil([] { return AboutForm() == nullptr; }));

    OpenAboutForm();
    ASSERT_NE(AboutForm(), nullptr);
    CloseAboutForm();
    EXPECT_EQ(AboutForm(), nullptr);
    CloseAboutForm(); // none: nothing
}

} // namespace
