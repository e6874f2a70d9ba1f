// The skin drawing helpers on small pictures: nine-grid geometry, grey
// weights, the gradient frame, average and best text colours, clipped text
// and the parent's background under a control.

#include "VTUI_SkinControl.h"
#include "VTUI_SkinHelper.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

QImage Blank(int w, int h, QColor fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void Fill(QImage &image, const QRect &area, QColor color)
{
    QPainter(&image).fillRect(area, color);
}

} // namespace

TEST(SkinHelper, NineGridKeepsCornersAndStretchesEdges)
{
    // 30 x 30 with corner 10: every piece its own colour.
    QImage picture = Blank(30, 30);
    const struct {
        QRect Source;
        QColor Color;
    } pieces[] = {
        {{0, 0, 10, 10}, Qt::red},      {{10, 0, 10, 10}, Qt::cyan},
        {{20, 0, 10, 10}, Qt::green},   {{0, 10, 10, 10}, Qt::gray},
        {{10, 10, 10, 10}, Qt::white},  {{20, 10, 10, 10}, Qt::darkRed},
        {{0, 20, 10, 10}, Qt::blue},    {{10, 20, 10, 10}, Qt::magenta},
        {{20, 20, 10, 10}, Qt::yellow},
    };
    for (const auto &piece : pieces)
        Fill(picture, piece.Source, piece.Color);

    QImage target = Blank(110, 70);
    {
        QPainter painter(&target);
        TSkinHelper::DrawBackground(painter, picture, QRect(5, 5, 100, 60), {}, 10);
        TSkinHelper::DrawBackground(painter, QImage(), QRect(0, 0, 110, 70), {}, 10);
    }
    const struct {
        QPoint At;
        QColor Color;
    } expected[] = {
        {{5, 5}, Qt::red},
        {{14, 14}, Qt::red},
        {{15, 5}, Qt::cyan},
        {{94, 14}, Qt::cyan},
        {{95, 5}, Qt::green},
        {{104, 14}, Qt::green},
        {{5, 15}, Qt::gray},
        {{14, 54}, Qt::gray},
        {{55, 35}, Qt::white},
        {{95, 15}, Qt::darkRed},
        {{104, 54}, Qt::darkRed},
        {{5, 55}, Qt::blue},
        {{14, 64}, Qt::blue},
        {{15, 64}, Qt::magenta},
        {{94, 55}, Qt::magenta},
        {{95, 55}, Qt::yellow},
        {{104, 64}, Qt::yellow},
        {{4, 4}, Qt::transparent},
        {{105, 65}, Qt::transparent},
    };
    for (const auto &e : expected)
        EXPECT_EQ(target.pixelColor(e.At), e.Color) << e.At.x() << "," << e.At.y();
}

TEST(SkinHelper, BestTextColorTurnsAbove180)
{
    const struct {
        QColor Color;
        TColor Text;
    } cases[] = {
        {QColor(180, 180, 180), clWhite}, // exactly 180 is not above it
        {QColor(181, 181, 181), clBlack}, {Qt::white, clBlack},           {Qt::black, clWhite},
        {QColor(128, 128, 128), clWhite}, {QColor(255, 255, 0), clBlack}, // 0.299 and 0.587: 225.9
        {QColor(0, 255, 255), clWhite},                                   // 0.587 and 0.114: 178.8
                                                                          // 255 = 178.8 + ... = 179
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSkinHelper::GetBestTextColor(c.Color), c.Text) << c.Color.name().toStdString();
    // The same over a picture: its average colour decides.
    EXPECT_EQ(
        TSkinHelper::GetBestTextColor(Blank(20, 20, QColor(181, 181, 181)), 0, 0, 20, 20, 10, 10),
        clBlack);
}

TEST(SkinHelper, GrayImageUsesTheSkinWeights)
{
    QImage picture = Blank(4, 1);
    picture.setPixelColor(0, 0, QColor(255, 0, 0));
    picture.setPixelColor(1, 0, QColor(0, 255, 0)); // 0.518, not 0.587
    picture.setPixelColor(2, 0, QColor(0, 0, 255));
    picture.setPixelColor(3, 0, QColor(100, 200, 50, 255));
    QImage target = Blank(4, 1);
    {
        QPainter painter(&target);
        TSkinHelper::DrawGrayImage(painter, picture, QRect(0, 0, 4, 1));
    }
    const int expected[] = {76, 132, 29, 139};
    for (int x = 0; x < 4; ++x) {
        const QColor c = target.pixelColor(x, 0);
        EXPECT_EQ(c.red(), expected[x]) << x;
        EXPECT_EQ(c.green(), expected[x]) << x;
        EXPECT_EQ(c.blue(), expected[x]) << x;
    }
    // Alpha is kept.
    QImage half = Blank(1, 1, QColor(0, 255, 0, 128));
    EXPECT_EQ(qAlpha(TSkinHelper::GrayImage(half).pixel(0, 0)), 128);
}

TEST(SkinHelper, AverageColorSamplesInsideThePicture)
{
    // Every 10th pixel of 5 x 5 is (0, 0) alone.
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(Blank(5, 5, Qt::red), 0, 0, 5, 5, 10, 10), clRed);
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(QImage(), 0, 0, 5, 5, 10, 10), 0);

    // Left half blue, right half red.
    QImage halves = Blank(20, 20, Qt::blue);
    Fill(halves, QRect(10, 0, 10, 20), Qt::red);
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(halves, 0, 0, 20, 20, 1, 1), 0x7F007F);
    // An offset area with the full width is cut to the picture: red only.
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(halves, 10, 0, 20, 20, 1, 1), clRed);
    // A negative offset samples from the picture's edge on the same grid.
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(halves, -5, 0, 20, 20, 10, 10), clBlue);
    // An area wholly outside gives black; a zero step still ends.
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(halves, 30, 30, 5, 5, 1, 1), 0);
    EXPECT_EQ(TSkinHelper::GetImageAverageColor(halves, 10, 0, 10, 20, 0, 0), clRed);
    // Straight colour of a half-transparent picture, not the premultiplied one.
    EXPECT_EQ(
        TSkinHelper::GetImageAverageColor(Blank(2, 2, QColor(255, 0, 0, 128)), 0, 0, 2, 2, 1, 1),
        clRed);
}

TEST(SkinHelper, GradientFrameRunsFromColorToEndAlpha)
{
    QImage target = Blank(12, 12);
    {
        QPainter painter(&target);
        TSkinHelper::DrawGradientFrame(painter, QRect(1, 1, 10, 10), qRgba(255, 0, 0, 255), 0,
                                       true);
    }
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::red));  // top line: the colour
    EXPECT_EQ(target.pixelColor(10, 1), QColor(Qt::red)); // to the right end
    EXPECT_EQ(qAlpha(target.pixel(5, 10)), 0);            // bottom line: end alpha
    const int upper = qAlpha(target.pixel(1, 3));
    const int lower = qAlpha(target.pixel(10, 8));
    EXPECT_GT(upper, lower); // both sides fade downwards
    EXPECT_GT(lower, 0);
    EXPECT_EQ(qAlpha(target.pixel(5, 5)), 0); // inside untouched
    EXPECT_EQ(qAlpha(target.pixel(0, 0)), 0);
}

TEST(SkinHelper, RectTextIsCutAtTheRectangleAndTheClipRemoved)
{
    QImage target = Blank(200, 40, Qt::white);
    QPainter painter(&target);
    // A clip of the caller is replaced, not narrowed.
    painter.setClipRect(QRect(0, 0, 12, 40));
    TSkinHelper::DrawRectText(painter, QStringLiteral("WWWWWWWWWWWWWWWW"), QStringLiteral("Sans"),
                              20, clBlack, fsBold, 10, 5, 40, 35);
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(target.pixel(x, y)) < 128)
                ++(x >= 10 && x < 40 && y >= 5 && y < 35 ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Dark pixels reach past the caller's old clip.
    bool pastOldClip = false;
    for (int y = 5; y < 35; ++y)
        pastOldClip =
            pastOldClip || qGray(target.pixel(30, y)) < 128 || qGray(target.pixel(25, y)) < 128;
    EXPECT_TRUE(pastOldClip);
}

namespace
{

class BufferedParent : public QWidget, public ISkinControl
{
public:
    QImage Buffer = Blank(50, 50, Qt::blue);
    QImage *GetClientDC() override { return &Buffer; }
    void DrawBackground(QPainter &, int, int, int, int, int, int) override {}
    void DrawNoneBkgClient(QPainter &, int, int, int, int, int, int) override {}
};

} // namespace

TEST(SkinHelper, ParentBackgroundComesFromTheSkinnedParentsBuffer)
{
    BufferedParent parent;
    parent.resize(50, 50);
    Fill(parent.Buffer, QRect(20, 10, 5, 5), Qt::green);
    QWidget child(&parent);
    child.setGeometry(20, 10, 10, 10);
    QImage target = Blank(10, 10);
    {
        QPainter painter(&target);
        // No window yet: nothing.
        TSkinHelper::DrawBackground(&child, painter, 0, 0, 10, 10, 20, 10);
        EXPECT_EQ(qAlpha(target.pixel(0, 0)), 0);
        parent.winId();
        TSkinHelper::DrawBackground(&child, painter, 0, 0, 10, 10, 20, 10);
        TSkinHelper::DrawBackground(nullptr, painter, 0, 0, 10, 10, 0, 0);
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::blue));
}
