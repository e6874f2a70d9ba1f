// The toolkit's own stand-ins: comma text, colours, rectangles, the guard of
// handlers and animated pictures.

#include "GifWriter.h"
#include "PackageFixture.h"
#include "VTUI_AnimatedImage.h"
#include "VTUI_Color.h"
#include "VTUI_CommaText.h"
#include "VTUI_Rect.h"

#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

TEST(CommaText, SplitAndJoin)
{
    const struct {
        QString Text;
        QStringList Items;
        QString Joined; // JoinCommaText(Items)
    } cases[] = {
        {"", {}, ""},
        {"a,b,c", {"a", "b", "c"}, "a,b,c"},
        {"  a b\tc ", {"a", "b", "c"}, "a,b,c"},
        {"a, ,b", {"a", "", "b"}, "a,,b"},
        {"a,,b", {"a", "", "b"}, "a,,b"},
        {",a,", {"", "a", ""}, ",a,"},
        {"a, ", {"a"}, "a"},
        {"\"big grin\",\"x,y\",\"say \"\"hi\"\"\"",
         {"big grin", "x,y", "say \"hi\""},
         "\"big grin\",\"x,y\",\"say \"\"hi\"\"\""},
        {"\"\"", {""}, "\"\""},
        {"\"open", {"open"}, "open"},
        {"\"a\"b", {"a", "b"}, "a,b"},
        {QStringLiteral(u"[EM]微笑[/EM],[EM]大笑[/EM]"),
         {QStringLiteral(u"[EM]微笑[/EM]"), QStringLiteral(u"[EM]大笑[/EM]")},
         QStringLiteral(u"[EM]微笑[/EM],[EM]大笑[/EM]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(SplitCommaText(c.Text), c.Items);
        EXPECT_EQ(JoinCommaText(c.Items), c.Joined);
        EXPECT_EQ(SplitCommaText(JoinCommaText(c.Items)), c.Items);
    }
}

TEST(Colors, BgrValuesAndSystemColours)
{
    EXPECT_EQ(ColorToArgb(clRed), qRgb(255, 0, 0));
    EXPECT_EQ(ColorToArgb(0xC07100), qRgb(0x00, 0x71, 0xC0));
    EXPECT_EQ(ArgbToColor(qRgba(0x00, 0x71, 0xC0, 0x80)), 0xC07100);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clSystemColor | 200), clBlack); // unknown index
    EXPECT_EQ(ColorToRGB(0x02123456), 0x123456);
}

TEST(Rects, RightAndBottomAreExclusive)
{
    const TRect r{10, 20, 30, 25};
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_TRUE(r.Contains(29, 24));
    EXPECT_FALSE(r.Contains(30, 24));
    EXPECT_FALSE(r.Contains(29, 25));
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 5));
    EXPECT_EQ(TRect::FromQRect(r.ToQRect()), r);
    EXPECT_EQ(r.Inflate(1, 2), (TRect{9, 18, 31, 27}));
    EXPECT_TRUE((TRect{5, 5, 5, 9}).IsEmpty());
}

TEST(UIGuard, ExceptionInATimerHandlerIsReportedOnceAndTheLoopGoesOn)
{
    UIReportRecorder reports;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(0);
    int calls = 0;
    QObject::connect(&timer, &QTimer::timeout, &loop, UIGuard({"VTUI_Test", "TTest.OnTimer"}, [&] {
        if (++calls == 1)
            throw std::runtime_error("first tick fails");
        if (calls == 3)
            loop.quit();
    }));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a hung loop fails, not hangs
    timer.start();
    loop.exec();
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(reports.Reports().size(), 1);
    const UIReport &report = reports.Reports().first();
    EXPECT_EQ(report.Message, "first tick fails");
    EXPECT_EQ(report.Package, "UI.bpl");
    EXPECT_EQ(report.Unit, "VTUI_Test");
    EXPECT_EQ(report.Method, "TTest.OnTimer");

    // The value form returns the fallback.
    EXPECT_EQ(UIGuarded(
                  {"VTUI_Test", "TTest.Value"}, []() -> int { throw 1; }, -1),
              -1);
    EXPECT_EQ(reports.Reports().size(), 2);
}

TEST(AnimatedImage, FramesAndDelaysFromAGif)
{
    AnimatedImage image;
    // Delay 3 hundredths counts as 10.
    ASSERT_TRUE(image.LoadFromData(MakeGif(4, 3, {{1, 3}, {2, 20}, {3, 50}})));
    ASSERT_EQ(image.FrameCount(), 3);
    EXPECT_TRUE(image.IsAnimated());
    EXPECT_EQ(image.Delay(0), 100);
    EXPECT_EQ(image.Delay(1), 200);
    EXPECT_EQ(image.Delay(2), 500);
    EXPECT_EQ(image.Frame(0).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.Frame(0).size(), QSize(4, 3));
    EXPECT_EQ(image.Frame(1).pixel(3, 2), qRgb(0, 255, 0));

    const struct {
        qint64 Elapsed;
        bool Changed;
        int Frame;
    } steps[] = {
        {99, false, 0},           {1, true, 1},    {199, false, 1}, {1, true, 2}, {0, false, 2},
        {500, true, 0},           {800, false, 0}, // a whole loop
        {8 * 800 + 150, true, 1},                  // long pause: skips loops
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Elapsed);
        EXPECT_EQ(image.Advance(s.Elapsed), s.Changed);
        EXPECT_EQ(image.FrameIndex(), s.Frame);
    }
    EXPECT_EQ(image.CurrentFrame().pixel(0, 0), qRgb(0, 255, 0));
    image.Rewind();
    EXPECT_EQ(image.FrameIndex(), 0);

    EXPECT_FALSE(image.LoadFromData("no picture"));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(image.Advance(1000));
}
