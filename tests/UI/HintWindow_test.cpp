// The tool-tip window: where it lands on a monitor, when it animates, its
// size from the text, and the application filter that shows it as plain
// text.

#include "FormTestSupport.h"
#include "VTUI_HintWindow.h"

#include <QHelpEvent>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>

TEST(HintWindow, PlacementOnTheMonitor)
{
    const QRect monitor(1000, 0, 800, 600);
    const struct {
        QRect Requested;
        QRect Bounds;
    } rows[] = {
        // Inside: only 4 pixels taller.
        {{1100, 100, 120, 20}, {1100, 100, 120, 24}},
        // Wider than the monitor: cut to its width, at its left edge.
        {{1300, 100, 1000, 20}, {1000, 100, 800, 24}},
        // Past the bottom: moved up; past the right: moved left.
        {{1100, 590, 120, 20}, {1100, 576, 120, 24}},
        {{1750, 100, 120, 20}, {1680, 100, 120, 24}},
        // Left of the monitor: at its left edge; above it: at its top.
        {{900, 100, 120, 20}, {1000, 100, 120, 24}},
        {{1100, -50, 120, 20}, {1100, 0, 120, 24}},
        // Taller than the monitor: cut to its height.
        {{1100, 100, 120, 900}, {1100, 0, 120, 600}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(HintWindowBounds(row.Requested, monitor), row.Bounds) << row.Requested.x();
}

TEST(HintWindow, KeptInsideTheFreeAreaOfTheScreenAtThePoint)
{
    // Two screens side by side: a panel along the left one's bottom, one
    // along the right one's top.
    const THintScreen left{{0, 0, 1280, 800}, {0, 0, 1280, 770}};
    const THintScreen right{{1280, 0, 1024, 768}, {1280, 28, 1024, 740}};
    const std::vector<THintScreen> screens{left, right};
    const struct {
        QPoint At;
        QRect Area;
    } areas[] = {
        {{100, 100}, left.Available},
        {{1279, 799}, left.Available},  // its last pixel, under the panel
        {{1280, 0}, right.Available},   // on the right one's panel
        {{640, 815}, left.Available},   // below the screens: the nearest
        {{2400, 100}, right.Available}, // right of them
        {{1500, 790}, right.Available}, // below the shorter one
        {{-50, -50}, left.Available},   // above and left of them
    };
    for (const auto &row : areas)
        EXPECT_EQ(HintScreenArea(row.At, screens), row.Area) << row.At.x() << "," << row.At.y();
    EXPECT_TRUE(HintScreenArea({10, 10}, {}).isNull());

    // A tip asked for near a corner stays whole inside the free area.
    const struct {
        QRect Requested;
        QRect Bounds;
    } tips[] = {
        // The pointer at the right edge: moved left onto the screen.
        {{1250, 300, 120, 20}, {1160, 300, 120, 24}},
        // The pointer above the bottom panel: moved up above it.
        {{600, 760, 120, 20}, {600, 746, 120, 24}},
        // Under the right screen's top panel: moved down below it.
        {{2250, 10, 120, 20}, {2184, 28, 120, 24}},
    };
    for (const auto &row : tips)
        EXPECT_EQ(HintWindowBounds(row.Requested, HintScreenArea(row.Requested.topLeft(), screens)),
                  row.Bounds)
            << row.Requested.x();
}

TEST(HintWindow, AHintAtTheScreensCornerStaysWhollyOnIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TVTHintWindow hint;
    hint.AnimateTooltips = [] { return false; };
    for (const QPoint corner : {area.bottomRight(), area.topRight(), area.bottomLeft()}) {
        hint.ActivateHint(QRect(corner, QSize(120, 20)), QStringLiteral(u"系统消息"));
        EXPECT_TRUE(area.contains(hint.geometry())) << corner.x() << "," << corner.y();
    }
}

TEST(HintWindow, AnimationRules)
{
    using A = THintAnimation;
    const struct {
        qint64 Since;
        int Length;
        bool Animate, Fade;
        int CursorY;
        A Result;
    } rows[] = {
        {251, 10, true, true, 0, A::Blend},
        {251, 10, true, false, 120, A::SlideUp},
        {251, 10, true, false, 80, A::SlideDown},
        {250, 10, true, true, 0, A::None},  // not more than 250 ms
        {251, 100, true, true, 0, A::None}, // 100 characters
        {251, 99, true, true, 0, A::Blend},
        {5000, 10, false, true, 0, A::None}, // the desktop does not animate
    };
    for (const auto &row : rows)
        EXPECT_EQ(
            ChooseHintAnimation(row.Since, row.Length, row.Animate, row.Fade, row.CursorY, 100),
            row.Result)
            << row.Since << " " << row.Length;
}

TEST(HintWindow, QuickSecondHintIsNotAnimatedAndTextSizesTheWindow)
{
    TVTHintWindow hint;
    qint64 now = 10000;
    hint.Clock = [&] { return now; };
    hint.AnimateTooltips = [] { return true; };
    hint.FadeTooltips = [] { return true; };
    hint.ActivateHint(QRect(10, 10, 80, 16), QStringLiteral("first"));
    EXPECT_EQ(hint.LastAnimation(), THintAnimation::Blend);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_FALSE(hint.Activating());
    EXPECT_EQ(hint.geometry(), QRect(10, 10, 80, 20));
    now += 200;
    hint.ActivateHint(QRect(10, 10, 80, 16), QStringLiteral("second"));
    EXPECT_EQ(hint.LastAnimation(), THintAnimation::None);
    now += 300;
    hint.ActivateHint(QRect(10, 10, 80, 16), QString(120, u'x'));
    EXPECT_EQ(hint.LastAnimation(), THintAnimation::None);

    // A caption set outside a hint sizes the window to the text.
    hint.SetCaption(QStringLiteral("a somewhat longer hint"));
    EXPECT_EQ(hint.size(), HintTextSize(hint.Caption(), hint.font()));
    EXPECT_GT(hint.width(), 6);
}

// Outside text a control shows as its own tip (a link's address, a tab's
// hint): markup that would load a file or lay out tables stays text.
const char *const HostileTips[] = {"<img src=\"/dev/zero\">", "<b>x</b> & <i>y</i>",
                                   "<qt><table><tr><td>t</td></tr></table>", "&lt;b&gt;"};

// Runs before the filter is installed in this program: Qt's own tip.
TEST(HintWindow, PlainToolTipsWithoutOurWindowAreEscapedForQt)
{
    QWidget widget;
    widget.resize(100, 40);
    ASSERT_TRUE(FormTest::ShowExposed(widget));
    for (const char *tip : HostileTips) {
        const QString text = QString::fromUtf8(tip);
        ShowPlainToolTip(widget.mapToGlobal(QPoint(5, 5)), text, &widget);
        const QString shown = QToolTip::text();
        QTextDocument document;
        document.setHtml(shown);
        EXPECT_EQ(document.toPlainText(), text) << tip;
        EXPECT_FALSE(shown.contains(u"<img") || shown.contains(u"<table") || shown.contains(u"<b>"))
            << tip;
    }
    QToolTip::hideText();
}

TEST(HintWindow, ToolTipRequestsShowOurWindowWithThePlainText)
{
    THintController *controller = InstallHintWindow();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(InstallHintWindow(), controller);
    QWidget widget;
    const QString peerName = QStringLiteral("<b>Mallory</b>");
    widget.setToolTip(peerName);
    widget.resize(100, 40);
    ASSERT_TRUE(FormTest::ShowExposed(widget));
    QHelpEvent request(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&widget, &request);
    TVTHintWindow *hint = controller->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Caption(), peerName);
    EXPECT_TRUE(hint->testAttribute(Qt::WA_ShowWithoutActivating));
    FormTest::Press(widget, QPoint(5, 5));
    EXPECT_FALSE(hint->isVisible());
}

TEST(HintWindow, PlainToolTipsGoToOurWindowOnceInstalled)
{
    THintController *controller = InstallHintWindow();
    QWidget widget;
    for (const char *tip : HostileTips) {
        ShowPlainToolTip(QPoint(5, 5), QString::fromUtf8(tip), &widget);
        ASSERT_NE(controller->HintWindow(), nullptr);
        EXPECT_EQ(controller->HintWindow()->Caption(), QString::fromUtf8(tip));
    }
    ShowPlainToolTip(QPoint(5, 5), QString(), &widget);
    EXPECT_FALSE(controller->HintWindow()->isVisible());
}
