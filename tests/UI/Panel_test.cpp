// The panel paints the base background and then its owner's handler, once
// per paint with the client rectangle; without a handler nothing more.

#include "FormTestSupport.h"
#include "VTUI_Panels.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace
{

// A skinned parent with a picture of its own for transparent children.
class Backdrop : public TVTCustomControl
{
protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override
    {
        graphics.fillRect(rect, QColor(10, 120, 200));
        graphics.fillRect(QRect(0, 0, 40, 40), QColor(250, 200, 0));
    }
};

} // namespace

TEST(Panel, ShowsTheBackgroundThenOnlyItsOwnersPainting)
{
    Backdrop parent;
    parent.resize(300, 200);
    auto *panel = new TVTPanel(&parent);
    EXPECT_EQ(panel->size(), QSize(200, 160));
    panel->setGeometry(20, 10, 100, 80);
    ASSERT_TRUE(FormTest::ShowExposed(parent));
    parent.grab();

    // Transparent: the parent's picture behind it, and nothing else.
    const QImage plain = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage behind =
        parent.Buffer().copy(20, 10, 100, 80).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(plain, behind);

    std::vector<QRect> calls;
    panel->OnCustomPaint = [&](QObject *sender, QPainter &graphics, const QRect &rect) {
        EXPECT_EQ(sender, panel);
        calls.push_back(rect);
        graphics.fillRect(QRect(0, 0, 5, 5), Qt::red);
    };
    const QImage painted = panel->grab().toImage();
    EXPECT_EQ(calls, std::vector<QRect>{QRect(0, 0, 100, 80)});
    EXPECT_EQ(painted.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(50, 50), behind.pixelColor(50, 50));
}
