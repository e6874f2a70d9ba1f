// The control bases: the background behind a control (the skinned parent's
// buffer, a plain parent's own paint, the colour, or the handler), the mouse
// flags, and the shade countdown.

#include "FormTestSupport.h"
#include "VTUI_CustomControl.h"
#include "VTUI_FormFamily.h"

#include <QEnterEvent>
#include <QPainter>

using namespace FormTest;

namespace
{

class RecordingControl : public TVTShadeCustomControl
{
public:
    using TVTShadeCustomControl::TVTShadeCustomControl;
    QList<QRect> Painted;
    int Enters = 0, Leaves = 0;

protected:
    void CustomPaint(QPainter &, const QRect &rect) override { Painted << rect; }
    void DoMouseEnterEx() override { ++Enters; }
    void DoMouseLeaveEx() override { ++Leaves; }
};

// Every pixel of the background its own colour.
QImage Gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x / 256) * 64 + 7));
    return image;
}

QColor At(TVTCustomControl &control, int x, int y)
{
    control.grab(); // paints the control's buffer
    return control.Buffer().pixelColor(x, y);
}

class ControlTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        SkinManager().NormalBackground = Gradient(400, 300);
        form.resize(300, 200);
        ASSERT_TRUE(ShowExposed(form));
    }
    TVTNormalForm form;
};

} // namespace

TEST_F(ControlTest, TransparentControlCopiesThePartOfTheFormBehindIt)
{
    RecordingControl control(&form);
    control.setGeometry(30, 40, 20, 10);
    control.show();
    const QImage &behind = form.Buffer();
    EXPECT_EQ(Name(At(control, 0, 0)), Name(behind.pixelColor(30, 40)));
    EXPECT_EQ(Name(At(control, 19, 9)), Name(behind.pixelColor(49, 49)));
    // Moved: the new part of the form shows.
    control.move(60, 70);
    EXPECT_EQ(Name(At(control, 0, 0)), Name(behind.pixelColor(60, 70)));
    EXPECT_EQ(Name(At(control, 5, 3)), Name(behind.pixelColor(65, 73)));
    EXPECT_EQ(control.Painted.last(), QRect(0, 0, 20, 10));
}

// A control its opaque child covers whole never gets a paint of its own;
// the child still shows the form behind both, also after a move.
TEST_F(ControlTest, CoveredControlStillHandsItsPictureToItsChild)
{
    RecordingControl middle(&form);
    middle.setGeometry(30, 40, 60, 40);
    RecordingControl inner(&middle);
    inner.setGeometry(0, 0, 60, 40);
    middle.show();
    QCoreApplication::processEvents();
    const QImage &behind = form.Buffer();
    EXPECT_EQ(Name(At(inner, 0, 0)), Name(behind.pixelColor(30, 40)));
    EXPECT_EQ(Name(At(inner, 59, 39)), Name(behind.pixelColor(89, 79)));
    middle.move(100, 120);
    EXPECT_EQ(Name(At(inner, 7, 5)), Name(behind.pixelColor(107, 125)));
}

TEST_F(ControlTest, BackgroundByHandlerColourOrPlainParent)
{
    RecordingControl control(&form);
    control.setGeometry(30, 40, 20, 10);
    control.show();
    control.SetTransparent(false);
    control.SetColor(clRed);
    EXPECT_EQ(At(control, 3, 3), QColor(Qt::red));

    // A handler paints the background whether transparent or not.
    control.SetOnDrawBackground(
        [](QObject *, QPainter &g, const QRect &r) { g.fillRect(r, Qt::blue); });
    EXPECT_EQ(At(control, 3, 3), QColor(Qt::blue));
    control.SetTransparent(true);
    EXPECT_EQ(At(control, 3, 3), QColor(Qt::blue));

    // Over a parent that is no skinned widget, the parent paints behind.
    QWidget plain;
    plain.resize(100, 100);
    QPalette palette = plain.palette();
    palette.setColor(QPalette::Window, Qt::darkCyan);
    plain.setPalette(palette);
    plain.setAutoFillBackground(true);
    RecordingControl onPlain(&plain);
    onPlain.setGeometry(10, 10, 20, 20);
    plain.show();
    EXPECT_EQ(At(onPlain, 5, 5), QColor(Qt::darkCyan));

    // Content alone into another surface.
    QImage other(50, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&other);
    control.DrawNoneBkgClient(painter, 4, 5, 6, 7, 0, 0);
    EXPECT_EQ(control.Painted.last(), QRect(4, 5, 6, 7));
}

TEST_F(ControlTest, ControlKeepsTheMouseFromTheForm)
{
    form.SetFullWndMove(true);
    RecordingControl control(&form);
    control.setGeometry(50, 50, 40, 20);
    control.show();
    const QPoint start = form.pos();
    QEnterEvent enter(QPointF(5, 5), QPointF(55, 55), QPointF(form.mapToGlobal(QPoint(55, 55))));
    QApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(control.MouseIn());
    EXPECT_EQ(control.Enters, 1);

    Press(control, {5, 5});
    EXPECT_TRUE(control.MouseDown());
    SendMouse(control, QEvent::MouseMove, {60, 45}, Qt::NoButton, Qt::LeftButton,
              control.mapToGlobal(QPoint(60, 45)));
    Release(control, {60, 45});
    EXPECT_FALSE(control.MouseDown());
    EXPECT_EQ(form.pos(), start);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    EXPECT_FALSE(control.MouseIn());
    EXPECT_EQ(control.Leaves, 1);
}

TEST_F(ControlTest, ShadeCountsDownAndStops)
{
    RecordingControl orphan;
    orphan.StartShadeTimer(10);
    EXPECT_FALSE(orphan.ShadeTimerActive());

    RecordingControl control(&form);
    control.StartShadeTimer(10);
    EXPECT_TRUE(control.ShadeTimerActive());
    control.StartShadeTimer(5); // ignored while running
    EXPECT_EQ(control.Shade(), 10);
    for (int i = 0; i < 10; ++i)
        control.OnShadeTimer();
    EXPECT_EQ(control.Shade(), 0);
    EXPECT_TRUE(control.ShadeTimerActive());
    control.OnShadeTimer(); // spent: stops itself
    EXPECT_FALSE(control.ShadeTimerActive());
    control.StartShadeTimer(3);
    EXPECT_EQ(control.Shade(), 3);
    control.StopShadeTimer();
    EXPECT_FALSE(control.ShadeTimerActive());
}
