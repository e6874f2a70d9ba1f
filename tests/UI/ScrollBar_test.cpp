// The stand-alone vertical scroll bar: its thumb geometry, what reports a
// scroll (arrows, wheel, drag) and what does not (code, a step at the end),
// and the part hit test shared with the zone view's bars.

#include "VTUI_ScrollBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

class ScrollBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bar.resize(15, 200);
        Bar.OnScrollChange = [this](QObject *sender) {
            EXPECT_EQ(sender, &Bar);
            ++Changes;
        };
        Bar.grab();
    }
    void Mouse(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, Bar.mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&Bar, &event);
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(7, 100), Bar.mapToGlobal(QPointF(7, 100)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Bar, &event);
    }

    TVTVertScrollBar Bar;
    int Changes = 0;
};

} // namespace

TEST_F(ScrollBar, ThumbGeometry)
{
    const struct {
        int Max, PageSize, Position;
        int Size, Drawn, Top;
    } rows[] = {
        // (200 - 30) * 22 / 100, drawn 2 shorter.
        {100, 22, 0, 37, 35, 16},
        // A new bar: PageSize 0.
        {100, 0, 0, 22, 20, 16},
        // At the end: 16 + travel 133; half way.
        {100, 22, 100, 37, 35, 149},
        {100, 22, 50, 37, 35, 82},
        // Max 0 or less: at the top, no division.
        {0, 22, 10, 22, 20, 16},
        {-5, 22, 10, 22, 20, 16},
        // Longer than the track: at the top.
        {100, 200, 50, 340, 338, 16},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.Max << " " << r.PageSize << " " << r.Position);
        Bar.SetMax(r.Max);
        Bar.SetPageSize(r.PageSize);
        Bar.SetPosition(r.Position);
        Bar.grab();
        EXPECT_EQ(Bar.VertThumbSize, r.Size);
        EXPECT_EQ(Bar.ThumbRect().Height(), r.Drawn);
        EXPECT_EQ(Bar.ThumbRect().Top, r.Top);
    }
    EXPECT_EQ(Changes, 0); // code never reports
}

TEST_F(ScrollBar, ArrowsAndWheelStepAndReportWithinTheRange)
{
    Bar.SetSmallChange(3);
    Bar.SetLargeChange(10);
    Click({7, 5}); // up at Min: nothing
    EXPECT_EQ(Bar.Position(), 0);
    EXPECT_EQ(Changes, 0);
    Click({7, 195});
    EXPECT_EQ(Bar.Position(), 3);
    EXPECT_EQ(Changes, 1);
    Wheel(-60); // half a notch waits
    EXPECT_EQ(Changes, 1);
    Wheel(-60);
    EXPECT_EQ(Bar.Position(), 13);
    Wheel(-120 * 20);
    EXPECT_EQ(Bar.Position(), 100);
    const int atEnd = Changes;
    Click({7, 195}); // down at Max: nothing
    EXPECT_EQ(Changes, atEnd);
    Wheel(120);
    EXPECT_EQ(Bar.Position(), 90);
}

TEST_F(ScrollBar, DraggingTheThumbToTheBottomGivesMax)
{
    Bar.SetPageSize(22);
    Bar.grab();
    const TRect thumb = Bar.ThumbRect();
    const QPoint grab{7, thumb.Top + 5};
    Mouse(QEvent::MouseButtonPress, grab);
    ASSERT_TRUE(Bar.Dragging());
    EXPECT_EQ(Changes, 0); // a grab alone moves nothing
    Mouse(QEvent::MouseMove, {7, 400});
    Bar.OnScrollTimerEvent();
    EXPECT_EQ(Bar.Position(), 100);
    EXPECT_EQ(Changes, 1);
    Bar.OnScrollTimerEvent(); // the pointer did not move
    EXPECT_EQ(Changes, 1);
    Mouse(QEvent::MouseMove, {7, -50});
    Bar.OnScrollTimerEvent();
    EXPECT_EQ(Bar.Position(), 0);
    Mouse(QEvent::MouseButtonRelease, {7, -50});
    EXPECT_FALSE(Bar.Dragging());
    EXPECT_FALSE(Bar.Flags.ThumbDown);
}

TEST(ScrollParts, PartsTakeTheFlagsAndTheTrackKeepsThem)
{
    const TRect bar{0, 0, 15, 200}, up{0, 0, 15, 15}, thumb{0, 40, 15, 80}, down{0, 185, 15, 200};
    TScrollPartFlags flags;
    EXPECT_FALSE(HitScrollParts(bar, up, thumb, down, 20, 50, true, true, flags));
    EXPECT_TRUE(HitScrollParts(bar, up, thumb, down, 7, 50, true, true, flags));
    EXPECT_TRUE(flags.ThumbDown && flags.ThumbHover);
    EXPECT_FALSE(flags.UpDown || flags.DownHover);
    EXPECT_TRUE(HitScrollParts(bar, up, thumb, down, 7, 120, false, false, flags));
    EXPECT_TRUE(flags.ThumbDown); // the track leaves them
    EXPECT_TRUE(HitScrollParts(bar, up, thumb, down, 7, 190, false, true, flags));
    EXPECT_FALSE(flags.ThumbDown || flags.ThumbHover || flags.DownDown);
    EXPECT_TRUE(flags.DownHover);
}
