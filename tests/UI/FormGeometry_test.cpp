// Geometry of the skinned forms without a screen: frame rectangles and
// pieces, region, size limits, system buttons, sizing edges, docking slides
// and anchored children.

#include "VTUI_DesignLayout.h"
#include "VTUI_Docking.h"
#include "VTUI_FormGeometry.h"
#include "VTUI_SysButtons.h"
#include "VTUI_WindowPlace.h"

#include <gtest/gtest.h>

namespace
{
std::string Str(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}
} // namespace

TEST(FormGeometry, CaptionClientAndContentRectangles)
{
    const TFormFrame frame;
    EXPECT_EQ(CaptionRect(frame, 300), (TRect{2, 2, 298, 27}));
    EXPECT_EQ(PaintClientRect(frame, {300, 200}), QRect(2, 2, 296, 196));
    EXPECT_EQ(ContentMargins(frame, TFormBorderStyle::bsSizeable), QMargins(2, 27, 2, 2));
    EXPECT_EQ(ContentMargins(frame, TFormBorderStyle::bsNone), QMargins());
    EXPECT_EQ(frame.ExtraWidth(), 4);
    EXPECT_EQ(frame.ExtraHeight(), 29);
    EXPECT_EQ(frame.ContentOrigin(), QPoint(2, 27));
}

TEST(FormGeometry, FramePiecesFollowTheTable)
{
    const auto pieces = FramePieces({300, 200}, {40, 50});
    const QRect expected[8][2] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}},       // top-left
        {{10, 0, 280, 15}, {10, 0, 20, 15}},    // top
        {{290, 0, 10, 10}, {30, 0, 10, 10}},    // top-right
        {{0, 10, 15, 180}, {0, 10, 15, 30}},    // left
        {{285, 10, 15, 180}, {25, 10, 15, 30}}, // right
        {{0, 190, 10, 10}, {0, 40, 10, 10}},    // bottom-left
        {{10, 185, 280, 15}, {10, 35, 20, 15}}, // bottom
        {{290, 190, 10, 10}, {30, 40, 10, 10}}, // bottom-right
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].Target, expected[i][0]) << Str(pieces[i].Target);
        EXPECT_EQ(pieces[i].Source, expected[i][1]) << Str(pieces[i].Source);
    }
    // A picture too small for its corners stretches nothing negative.
    for (const TFramePiece &p : FramePieces({300, 200}, {12, 12}))
        EXPECT_GE(p.Source.width(), 0);
}

TEST(FormGeometry, RegionCutsOnlyTheCornerPixels)
{
    const QRegion round = FormRegion({10, 6}, false);
    for (const QPoint corner : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 5), QPoint(9, 5)})
        EXPECT_FALSE(round.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(8, 5), QPoint(9, 4)})
        EXPECT_TRUE(round.contains(inside)) << inside.x() << "," << inside.y();
    EXPECT_FALSE(round.contains(QPoint(10, 3)));
    EXPECT_EQ(FormRegion({10, 6}, true), QRegion(0, 0, 10, 6));
}

TEST(FormGeometry, SizeLimits)
{
    const TFormFrame frame;
    const QSize screen(1920, 1080), work(1920, 1040);
    TFormSizeLimits l = FormSizeLimits(frame, {0, 0}, screen, work, false);
    EXPECT_EQ(l.Minimum, QSize(200, 100));
    EXPECT_EQ(l.Maximum, QSize(1924, 1042));
    l = FormSizeLimits(frame, {300, 50}, screen, work, true);
    EXPECT_EQ(l.Minimum, QSize(300, 100));
    EXPECT_EQ(l.Maximum, QSize(1924, 1082));
}

TEST(SysButtons, WidthsAndHitsPerIconSet)
{
    using I = TBorderIcon;
    const auto S = TFormBorderStyle::bsSizeable;
    const struct {
        const char *Name;
        TSysBtnSet Set;
        int Width;
        // x of a point inside close, maximise and minimise (-1: not shown).
        int CloseX, MaxX, MinX;
    } cases[] = {
        {"all three", {DefaultBorderIcons, true, S}, 88, 264, 238, 212},
        {"close only", {I::biSystemMenu, false, S}, 36, 264, -1, -1},
        {"close and minimise", {I::biSystemMenu | I::biMinimize, false, S}, 62, 264, -1, 238},
        {"close and maximise", {I::biSystemMenu | I::biMaximize, true, S}, 62, 264, 238, -1},
        {"no close", {I::biMinimize, true, S}, 52, -1, 274, 248},
        {"no border", {DefaultBorderIcons, true, TFormBorderStyle::bsNone}, 0, -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SysBtnsRect(300, c.Set), (TRect{300 - c.Width, 0, 300, 18}));
        const int xs[3] = {c.CloseX, c.MaxX, c.MinX};
        for (int button = 0; button < 3; ++button) {
            if (xs[button] < 0)
                continue;
            EXPECT_EQ(HitTestSysBtns({xs[button], 0}, 300, c.Set), button);
            EXPECT_EQ(HitTestSysBtns({xs[button], 17}, 300, c.Set), button);
            EXPECT_EQ(HitTestSysBtns({xs[button], 18}, 300, c.Set), sbNone);
        }
        EXPECT_EQ(HitTestSysBtns({300 - c.Width - 1, 5}, 300, c.Set), sbNone);
    }
    // Button edges: close 264..299, maximise 238..263, minimise 212..237.
    const TSysBtnSet all{DefaultBorderIcons, true, TFormBorderStyle::bsSizeable};
    EXPECT_EQ(HitTestSysBtns({299, 0}, 300, all), sbClose);
    EXPECT_EQ(HitTestSysBtns({263, 0}, 300, all), sbMaximize);
    EXPECT_EQ(HitTestSysBtns({237, 0}, 300, all), sbMinimize);
    const auto lines = SysBtnSeparators(300, all);
    EXPECT_EQ(lines[0], 263);
    EXPECT_EQ(lines[1], 237);
    EXPECT_FALSE(SysBtnSeparators(300, {I::biSystemMenu, false, S})[0].has_value());
    EXPECT_EQ(HelpBtnRect(300), (TRect{186, 0, 212, 18}));
}

TEST(SysButtons, FadeCountersRunDownTogether)
{
    TSysBtnShades shades;
    EXPECT_FALSE(shades.Start(sbNone));
    EXPECT_FALSE(shades.Running());
    ASSERT_TRUE(shades.Start(sbClose));
    for (int i = 0; i < 4; ++i)
        shades.Tick();
    ASSERT_TRUE(shades.Start(sbHelp)); // a second button starts while the first fades
    int ticks = 0;
    while (shades.Tick())
        ++ticks;
    EXPECT_EQ(ticks + 1, 10); // the later button needs all ten ticks
    EXPECT_EQ(shades.Shade, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(FadeOpacity(10), 1.0);
    EXPECT_DOUBLE_EQ(FadeOpacity(3), 0.3);
    EXPECT_DOUBLE_EQ(FadeOpacity(-2), 0.0);
}

TEST(SysButtons, SizingHitTestTable)
{
    const QSize size(300, 200);
    const auto S = TFormBorderStyle::bsSizeable;
    const Qt::Edges none;
    const struct {
        QPoint Point;
        Qt::Edges Edges;
    } cases[] = {
        {{0, 0}, Qt::TopEdge | Qt::LeftEdge},
        {{8, 8}, Qt::TopEdge | Qt::LeftEdge},
        {{9, 8}, none},
        {{9, 4}, Qt::TopEdge},
        {{292, 8}, Qt::TopEdge | Qt::RightEdge},
        {{300, 0}, Qt::TopEdge | Qt::RightEdge},
        {{291, 8}, none},
        {{0, 200}, Qt::BottomEdge | Qt::LeftEdge},
        {{8, 192}, Qt::BottomEdge | Qt::LeftEdge},
        {{300, 200}, Qt::BottomEdge | Qt::RightEdge},
        {{4, 100}, Qt::LeftEdge},
        {{5, 100}, none},
        {{150, 0}, Qt::TopEdge},
        {{296, 100}, Qt::RightEdge},
        {{295, 100}, none},
        {{150, 196}, Qt::BottomEdge},
        {{150, 195}, none},
        {{150, 100}, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Point.x() << "," << c.Point.y());
        EXPECT_EQ(HitTestSizing(c.Point, size, S, false), c.Edges);
    }
    for (auto style : {TFormBorderStyle::bsNone, TFormBorderStyle::bsSingle,
                       TFormBorderStyle::bsDialog, TFormBorderStyle::bsToolWindow})
        EXPECT_EQ(HitTestSizing({0, 0}, size, style, false), none);
    EXPECT_EQ(HitTestSizing({0, 0}, size, TFormBorderStyle::bsSizeToolWin, false),
              Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(HitTestSizing({0, 0}, size, S, true), none);

    EXPECT_EQ(SizingCursor(Qt::TopEdge | Qt::LeftEdge), Qt::SizeFDiagCursor);
    EXPECT_EQ(SizingCursor(Qt::BottomEdge | Qt::RightEdge), Qt::SizeFDiagCursor);
    EXPECT_EQ(SizingCursor(Qt::TopEdge | Qt::RightEdge), Qt::SizeBDiagCursor);
    EXPECT_EQ(SizingCursor(Qt::LeftEdge), Qt::SizeHorCursor);
    EXPECT_EQ(SizingCursor(Qt::BottomEdge), Qt::SizeVerCursor);
    EXPECT_EQ(SizingCursor(none), Qt::ArrowCursor);
}

TEST(SysButtons, ManualResizeKeepsTheOppositeEdgesAndTheLimits)
{
    const QRect start(100, 100, 300, 200);
    const QSize min(200, 100), max(1000, 800);
    EXPECT_EQ(ResizeByDrag(start, Qt::RightEdge, {50, 9}, min, max), QRect(100, 100, 350, 200));
    EXPECT_EQ(ResizeByDrag(start, Qt::LeftEdge, {250, 0}, min, max), QRect(200, 100, 200, 200));
    EXPECT_EQ(ResizeByDrag(start, Qt::TopEdge | Qt::LeftEdge, {-20, -30}, min, max),
              QRect(80, 70, 320, 230));
    EXPECT_EQ(ResizeByDrag(start, Qt::BottomEdge, {0, 5000}, min, max), QRect(100, 100, 300, 800));
}

TEST(Docking, EdgeFromThePointer)
{
    const struct {
        QPoint Cursor;
        TDockEdge Edge;
    } cases[] = {
        {{500, 10}, deTop},     {{500, 11}, deNone},   {{10, 500}, deLeft}, {{5, 5}, deTop},
        {{1910, 500}, deRight}, {{1909, 500}, deNone}, {{500, -30}, deTop},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DockEdgeFor(c.Cursor, 1920), c.Edge) << c.Cursor.x() << "," << c.Cursor.y();
}

TEST(Docking, SlidesOutLeaveThreePixels)
{
    const int dw = 1920;
    // Upwards in steps of 20 until 3 pixels of the window show.
    QList<QPoint> path = SlideOutPath(deTop, {100, 50}, {300, 600}, dw);
    ASSERT_EQ(path.size(), 33);
    EXPECT_EQ(path.first(), QPoint(100, 30));
    EXPECT_EQ(path.last(), QPoint(100, -597));

    // Sticking out on the left: pushed back 10 a step during the last 400
    // pixels, then kept on the desktop.
    path = SlideOutPath(deTop, {-100, 0}, {300, 500}, dw);
    EXPECT_EQ(path.at(3), QPoint(-100, -80)); // 417 pixels still to go
    EXPECT_EQ(path.at(4), QPoint(-90, -100));
    EXPECT_EQ(path.at(path.size() - 2), QPoint(-10, -497));
    EXPECT_EQ(path.last(), QPoint(0, -497));
    // And on the right.
    path = SlideOutPath(deTop, {1800, 0}, {300, 500}, dw);
    EXPECT_EQ(path.at(path.size() - 2), QPoint(1630, -497));
    EXPECT_EQ(path.last(), QPoint(1620, -497));
    // Hidden already: nothing to do but stay on the desktop.
    EXPECT_TRUE(SlideOutPath(deTop, {100, -597}, {300, 600}, dw).isEmpty());
    EXPECT_EQ(SlideOutPath(deTop, {-50, -597}, {300, 600}, dw), QList<QPoint>{QPoint(0, -597)});

    path = SlideOutPath(deLeft, {5, 300}, {300, 500}, dw);
    EXPECT_EQ(path.size(), 31);
    EXPECT_EQ(path.first(), QPoint(-5, 300));
    EXPECT_EQ(path.last(), QPoint(-297, 300));
    path = SlideOutPath(deRight, {1600, 300}, {300, 500}, dw);
    EXPECT_EQ(path.first(), QPoint(1610, 300));
    EXPECT_EQ(path.last(), QPoint(1917, 300));
    EXPECT_TRUE(SlideOutPath(deNone, {5, 5}, {300, 500}, dw).isEmpty());
}

TEST(Docking, SlidesInFromTheHiddenPlace)
{
    const int dw = 1920;
    QList<QPoint> path = SlideInPath(deTop, {100, -597}, {300, 600}, dw);
    EXPECT_EQ(path.first(), QPoint(100, -577));
    EXPECT_EQ(path.last(), QPoint(100, 0));
    EXPECT_EQ(path.size(), 30);
    EXPECT_TRUE(SlideInPath(deTop, {100, 0}, {300, 600}, dw).isEmpty());
    path = SlideInPath(deLeft, {-297, 300}, {300, 500}, dw);
    EXPECT_EQ(path.first(), QPoint(-277, 300));
    EXPECT_EQ(path.last(), QPoint(0, 300));
    path = SlideInPath(deRight, {1917, 300}, {300, 500}, dw);
    EXPECT_EQ(path.first(), QPoint(1897, 300));
    EXPECT_EQ(path.last(), QPoint(1620, 300));
    EXPECT_TRUE(SlideInPath(deRight, {1620, 300}, {300, 500}, dw).isEmpty());
}

TEST(DesignLayout, AnchorsKeepTheirDistances)
{
    using A = TAnchor;
    const QRect placed(10, 20, 100, 30);
    const QSize before(400, 300), after(800, 500);
    const struct {
        const char *Name;
        TAnchors Anchors;
        QRect Expected;
    } cases[] = {
        {"left top", DefaultAnchors, placed},
        {"left right", A::akLeft | A::akRight | A::akTop, QRect(10, 20, 500, 30)},
        {"right bottom", A::akRight | A::akBottom, QRect(410, 220, 100, 30)},
        {"top bottom", A::akLeft | A::akTop | A::akBottom, QRect(10, 20, 100, 230)},
        // The centre (60, 35) keeps its fraction: (120, 58.3).
        {"none", TAnchors(), QRect(70, 43, 100, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect got = AnchoredGeometry({placed, before, c.Anchors}, after);
        EXPECT_EQ(got, c.Expected) << Str(got);
        EXPECT_EQ(AnchoredGeometry({placed, before, c.Anchors}, before), placed);
    }
}

TEST(WindowPlace, NewWindowsCascadeInsideTheFreeArea)
{
    const QRect area(0, 30, 1280, 770); // a panel above the free area
    const QSize frame(615, 529);
    struct TCase {
        const char *Name;
        std::optional<QPoint> Last;
        QPoint Place;
    };
    const TCase cases[] = {
        {"the first is centred", std::nullopt, {332, 150}},
        {"the next steps on from the last", QPoint(332, 150), {356, 174}},
        {"and on", QPoint(356, 174), {380, 198}},
        {"back to the corner at the bottom edge", QPoint(400, 250), {0, 30}},
        {"back to the corner at the right edge", QPoint(660, 40), {0, 30}},
        {"a last place off the area", QPoint(-500, -500), {0, 30}},
    };
    for (const TCase &c : cases) {
        const QPoint place = CascadePlace(frame, area, c.Last);
        EXPECT_EQ(place, c.Place) << c.Name;
        EXPECT_TRUE(area.contains(QRect(place, frame))) << c.Name;
    }
    // Taller than the area: the top-left part shows.
    EXPECT_EQ(CascadePlace({700, 900}, area, std::nullopt), QPoint(290, 30));
    // Second screen to the right: the place stays on it.
    const QRect right(1280, 0, 1024, 768);
    EXPECT_EQ(CascadePlace(frame, right, QPoint(1600, 230)), QPoint(1280, 0));
}
