// The picture viewer: the fit to the screen, one window per file whatever
// the letter case, a file that is no picture, and the GIF play that only a
// real GIF gets and only while shown.

#include "FormTestSupport.h"
#include "GifWriter.h"
#include "PackageFixture.h"
#include "VTUI_ImageViewerFrm.h"

#include <QFile>

namespace
{

class ViewerTest : public ::testing::Test
{
protected:
    void TearDown() override { CloseAllImageViewerForms(); }
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    QString Png(const QString &name, QSize size, QColor color = Qt::red)
    {
        return Write(name,
                     SkinFixture::PngBytes(SkinFixture::Solid(size.width(), size.height(), color)));
    }
    static int ViewerWindows()
    {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += dynamic_cast<TfrmImageViewer *>(w) != nullptr;
        return count;
    }
    QTemporaryDir FDir;
};

} // namespace

TEST(ImageViewerFit, ScreenCases)
{
    const struct {
        QSize Picture;
        int ScreenWidth, WorkHeight;
        TImageViewerFit Fit;
    } rows[] = {
        // Wider than the screen: 1884 wide, 47 %, 1880 x 470 shown.
        {{4000, 1000}, 1920, 1040, {47, {1880, 470}, {1916, 506}}},
        // Tiny: a 100 x 100 window.
        {{10, 10}, 1920, 1040, {100, {10, 10}, {100, 100}}},
        // Narrow: 46 wide becomes 64, and the height grows by 40.
        {{10, 300}, 1920, 1040, {100, {10, 300}, {64, 376}}},
        // Flat: 36 + 10 high becomes 64, and the width grows by 40.
        {{300, 10}, 1920, 1040, {100, {300, 10}, {376, 64}}},
        // Taller than the work area: 1004 high, 500 x 1004 / 3000 = 167 wide.
        {{500, 3000}, 1920, 1040, {33, {165, 990}, {201, 1026}}},
        // Both: first the width, then the height.
        {{8000, 8000}, 1920, 1040, {12, {960, 960}, {996, 996}}},
    };
    for (const auto &row : rows) {
        const TImageViewerFit fit = FitImageViewer(row.Picture, row.ScreenWidth, row.WorkHeight);
        EXPECT_EQ(fit.Zoom, row.Fit.Zoom) << row.Picture.width() << "x" << row.Picture.height();
        EXPECT_EQ(fit.Shown, row.Fit.Shown) << row.Picture.width() << "x" << row.Picture.height();
        EXPECT_EQ(fit.Window, row.Fit.Window) << row.Picture.width() << "x" << row.Picture.height();
    }
}

TEST_F(ViewerTest, OneWindowPerFileInAnyLetterCaseAndClosingOnlyHides)
{
    const QString file = Png(QStringLiteral("photo.png"), {40, 30});
    TfrmImageViewer *viewer = OpenImageViewerForm(file);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->size(), QSize(76, 66));
    EXPECT_EQ(OpenImageViewerForm(file.toUpper()), viewer);
    EXPECT_EQ(FindImageViewerForm(file.toUpper()), viewer);
    EXPECT_EQ(ImageViewerFormCount(), 1);
    viewer->close();
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(ImageViewerFormCount(), 1);
    EXPECT_EQ(OpenImageViewerForm(file), viewer);
    EXPECT_TRUE(viewer->isVisible());

    ASSERT_NE(OpenImageViewerForm(Png(QStringLiteral("other.png"), {5, 5})), nullptr);
    EXPECT_EQ(ImageViewerFormCount(), 2);
    CloseAllImageViewerForms();
    EXPECT_EQ(ImageViewerFormCount(), 0);
    EXPECT_EQ(ViewerWindows(), 0);
}

TEST_F(ViewerTest, AFileThatIsNoPictureOpensNothing)
{
    UIReportRecorder reports;
    EXPECT_EQ(OpenImageViewerForm(Write(QStringLiteral("junk.jpg"), "no picture here")), nullptr);
    EXPECT_EQ(OpenImageViewerForm(FDir.filePath(QStringLiteral("missing.png"))), nullptr);
    EXPECT_EQ(ImageViewerFormCount(), 0);
    EXPECT_EQ(ViewerWindows(), 0);
    ASSERT_EQ(reports.Reports().size(), 2);
    EXPECT_EQ(reports.Reports()[0].Method, "OpenImageViewerForm");
    EXPECT_EQ(reports.Reports()[0].Unit, "VTUI_ImageViewerFrm");
}

TEST_F(ViewerTest, OnlyARealGifPlaysAndOnlyWhileShown)
{
    TfrmImageViewer *png = OpenImageViewerForm(Png(QStringLiteral("still.gif"), {20, 20}));
    ASSERT_NE(png, nullptr);
    EXPECT_FALSE(png->IsGif() && png->AnimationRunning());
    EXPECT_FALSE(png->AnimationRunning());

    TfrmImageViewer *gif =
        OpenImageViewerForm(Write(QStringLiteral("moving.GIF"), MakeGif(20, 20, {{1, 5}, {2, 5}})));
    ASSERT_NE(gif, nullptr);
    EXPECT_TRUE(gif->AnimationRunning());
    // A delay of 5 hundredths counts as 10.
    gif->OnAnimationTimer(90);
    EXPECT_EQ(gif->FrameIndex(), 0);
    gif->OnAnimationTimer(10);
    EXPECT_EQ(gif->FrameIndex(), 1);
    gif->hide();
    EXPECT_FALSE(gif->AnimationRunning());
    gif->show();
    EXPECT_TRUE(gif->AnimationRunning());

    // The face: the picture in the middle, nothing past the 18-pixel inset.
    const QImage face = gif->Render();
    EXPECT_EQ(face.size(), QSize(100, 100));
    EXPECT_EQ(face.pixelColor(50, 50), QColor(0, 255, 0));
    EXPECT_EQ(face.pixelColor(39, 39), QColor(0, 0, 0, 0));
}
