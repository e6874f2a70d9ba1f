// The image box (loading, GIF play and its stops, grey, frame and inset,
// copying to another box) and the start button's lit picture.

#include "FormTestSupport.h"
#include "GifWriter.h"
#include "PackageFixture.h"
#include "VTUI_Images.h"

#include <QEnterEvent>
#include <QFile>

using namespace FormTest;

namespace
{

const QColor FrameNormal{0, 0, 160}, FrameActive{250, 200, 0}, Photo{200, 40, 40};

class ImageBoxTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        TStyleContent style = FixtureStyle();
        style.Add(QStringLiteral("ControlStyle\\ImageBox\\0\\FrameNormal.png"),
                  ThinBorder(FrameNormal));
        style.Add(QStringLiteral("ControlStyle\\ImageBox\\0\\FrameActive.png"),
                  ThinBorder(FrameActive));
        style.Add(QStringLiteral("ControlStyle\\ImageBox\\0\\FrameSize"), 4);
        UseStyle(style);
        host.resize(200, 200);
        ASSERT_TRUE(ShowExposed(host));
    }
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    static QImage Face(TVTCustomControl &control)
    {
        control.grab();
        return control.Buffer();
    }
    static void Enter(QWidget &w)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&w, &event);
    }
    static void Leave(QWidget &w)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&w, &event);
    }
    QWidget host;
};

} // namespace

TEST_F(ImageBoxTest, MissingOrUnreadableFileGivesFalseAndAnEmptyBox)
{
    TVTImageBox box(&host);
    ASSERT_TRUE(box.LoadFromGPImage(SkinFixture::Solid(8, 8, Photo), false));
    UIReportRecorder reports;
    EXPECT_FALSE(box.LoadFromFile(FDir.filePath(QStringLiteral("none.png"))));
    EXPECT_FALSE(box.HasImage());
    EXPECT_FALSE(box.LoadFromFile(Write(QStringLiteral("junk.gif"), "not a picture")));
    EXPECT_FALSE(box.AnimationRunning());
    ASSERT_EQ(reports.Reports().size(), 2);
    EXPECT_EQ(reports.Reports()[0].Method, "TVTImageBox.LoadFromFile");
    EXPECT_EQ(reports.Reports()[0].Unit, "VTUI_Images");
}

TEST_F(ImageBoxTest, OnlyARealGifPlaysAndShortDelaysCountAsTen)
{
    TVTImageBox box(&host);
    // One frame, upper-case name: the timer runs, the frame stays.
    ASSERT_TRUE(box.LoadFromFile(Write(QStringLiteral("one.GIF"), MakeGif(4, 4, {{1, 20}}))));
    EXPECT_TRUE(box.AnimationRunning());
    box.OnDrawTimer(5000);
    EXPECT_EQ(box.FrameIndex(), 0);

    // A PNG under a GIF name loads but never plays.
    const QString png =
        Write(QStringLiteral("png.gif"), SkinFixture::PngBytes(SkinFixture::Solid(4, 4, Photo)));
    ASSERT_TRUE(box.LoadFromFile(png));
    EXPECT_FALSE(box.AnimationRunning());
    Enter(box);
    EXPECT_FALSE(box.AnimationRunning());

    // Delays of 5 and 0 hundredths count as 10: 100 ms per frame.
    ASSERT_TRUE(box.LoadFromFile(
        Write(QStringLiteral("two.gif"), MakeGif(4, 4, {{1, 5}, {2, 0}, {3, 30}}))));
    EXPECT_TRUE(box.AnimationRunning());
    EXPECT_EQ(box.Image().Delay(0), 100);
    EXPECT_EQ(box.Image().Delay(1), 100);
    box.OnDrawTimer(90);
    EXPECT_EQ(box.FrameIndex(), 0);
    box.OnDrawTimer(10);
    EXPECT_EQ(box.FrameIndex(), 1);
    box.OnDrawTimer(100);
    EXPECT_EQ(box.FrameIndex(), 2);
    EXPECT_PIXEL(Face(box), 40, 40, QColor(0, 0, 255));
}

TEST_F(ImageBoxTest, GreyStopsPlayAndLeavingStopsItUntilTheNextHover)
{
    TVTImageBox box(&host);
    ASSERT_TRUE(
        box.LoadFromFile(Write(QStringLiteral("anim.gif"), MakeGif(4, 4, {{1, 10}, {2, 10}}))));
    ASSERT_TRUE(box.AnimationRunning());
    box.SetGrayed(true);
    EXPECT_FALSE(box.AnimationRunning());
    // Grey: red (255, 0, 0) weighs 0.299.
    const QColor grey = Face(box).pixelColor(40, 40);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_NEAR(grey.red(), 76, 1);
    Enter(box);
    EXPECT_FALSE(box.AnimationRunning());
    Leave(box);
    box.SetGrayed(false);
    EXPECT_TRUE(box.AnimationRunning());
    Leave(box);
    EXPECT_FALSE(box.AnimationRunning());
    Enter(box);
    EXPECT_TRUE(box.AnimationRunning());
}

TEST_F(ImageBoxTest, FrameInsetActiveFrameAndNoFrame)
{
    TVTImageBox box(&host);
    ASSERT_TRUE(box.LoadFromGPImage(SkinFixture::Solid(8, 8, Photo), true));
    EXPECT_EQ(box.FrameSize(), 4);
    EXPECT_FALSE(box.AnimationRunning());
    QImage face = Face(box);
    EXPECT_PIXEL(face, 0, 0, FrameNormal);
    EXPECT_PIXEL(face, 4, 4, Photo);
    EXPECT_PIXEL(face, 75, 75, Photo);
    // Only the inset gets the white background; the parent shows around it.
    TVTImageBox empty(&host);
    face = Face(empty);
    EXPECT_PIXEL(face, 4, 40, Qt::white);
    EXPECT_PIXEL(face, 75, 40, Qt::white);
    EXPECT_NE(Name(face.pixelColor(3, 40)), Name(Qt::white));
    Enter(box);
    EXPECT_PIXEL(Face(box), 0, 0, FrameActive);
    box.SetShowActiveFrame(false);
    EXPECT_PIXEL(Face(box), 0, 0, FrameNormal);
    box.SetShowActiveFrame(true);
    box.setEnabled(false);
    EXPECT_PIXEL(Face(box), 0, 0, FrameNormal);
    // Without the frame the picture fills the box, whatever the active
    // frame says.
    box.SetShowFrame(false);
    face = Face(box);
    EXPECT_PIXEL(face, 0, 0, Photo);
    EXPECT_PIXEL(face, 79, 79, Photo);
}

TEST_F(ImageBoxTest, AssignToCopiesPictureAndWishButNotFromAnEmptyBox)
{
    TVTImageBox empty(&host), source(&host), target(&host);
    ASSERT_TRUE(target.LoadFromGPImage(SkinFixture::Solid(8, 8, Photo), false));
    empty.AssignTo(target);
    EXPECT_TRUE(target.HasImage());
    ASSERT_TRUE(
        source.LoadFromFile(Write(QStringLiteral("anim.gif"), MakeGif(4, 4, {{2, 10}, {3, 10}}))));
    source.OnDrawTimer(100);
    source.AssignTo(target);
    EXPECT_TRUE(target.AnimationRunning());
    EXPECT_EQ(target.FrameIndex(), 0);
    EXPECT_EQ(target.Image().FrameCount(), 2);
    EXPECT_EQ(source.FrameIndex(), 1);
}

TEST(StartMenu, ActivePictureOpacity)
{
    const struct {
        bool Hold, MouseIn;
        int Shade;
        qreal Opacity;
    } rows[] = {
        {true, false, 10, 1.0}, {true, true, 3, 1.0},    {false, true, 10, 0.0},
        {false, true, 3, 0.7},  {false, true, 0, 1.0},   {false, false, 7, 0.7},
        {false, false, 0, 0.0}, {false, false, 12, 1.0},
    };
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(StartMenuActiveOpacity(row.Hold, row.MouseIn, row.Shade), row.Opacity)
            << row.Hold << row.MouseIn << row.Shade;
}

TEST_F(ImageBoxTest, StartButtonDrawsFrameNormalAndHeldActive)
{
    TVTStartMenu start(&host);
    EXPECT_EQ(start.size(), QSize(49, 49));
    start.ImageFrame = SkinFixture::Solid(10, 10, FrameNormal);
    start.ImageNormal = SkinFixture::Solid(20, 20, Photo);
    start.ImageActive = SkinFixture::Solid(20, 20, FrameActive);
    start.SetImageOffsetX(3);
    QImage face = Face(start);
    EXPECT_PIXEL(face, 1, 1, FrameNormal);
    // (49 - 20) div 2 + 3 = 17.
    EXPECT_PIXEL(face, 17, 14, Photo);
    EXPECT_PIXEL(face, 16, 14, FrameNormal);
    start.SetHoldActive(true);
    EXPECT_PIXEL(Face(start), 17, 14, FrameActive);
}
