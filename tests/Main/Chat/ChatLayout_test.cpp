// The conversation windows' shared geometry as pure functions: the controls
// of the first layout, the width a right page asks of the window (kept
// transcript, maximised, the screen's cap, hidden) and where the widened
// window stays on the screen, the right page's tabs, the wheel's areas,
// lists of whole rows and the three-piece button captions.
#include "ChatLayout.h"

#include <QFont>
#include <gtest/gtest.h>

namespace
{

TEST(ChatLayout, FirstLayoutPlacesEveryControlFromTheClientSize)
{
    const TChatLayout layout = LayOutChat({611, 500}, 200);
    EXPECT_EQ(layout.Transcript, QRect(2, 89, 400, 252));
    EXPECT_EQ(layout.ToolBar, QRect(2, 341, 400, 26));
    EXPECT_EQ(layout.Input, QRect(2, 367, 400, 100));
    EXPECT_EQ(layout.CloseButton, QRect(242, 472, 70, 22));
    EXPECT_EQ(layout.SendButton, QRect(317, 472, 80, 22));
    EXPECT_EQ(layout.Middle, QRect(402, 89, 7, 378));
    EXPECT_EQ(layout.Right, QRect(409, 89, 200, 409));

    // Hidden, the right page leaves its room to the transcript.
    const TChatLayout hidden = LayOutChat({611, 500}, 0);
    EXPECT_TRUE(hidden.Right.isEmpty());
    EXPECT_EQ(hidden.Transcript.width(), 600);
    EXPECT_EQ(hidden.Middle.left(), 602);
    // A client smaller than the controls gives them no negative sizes.
    const TChatLayout tiny = LayOutChat({100, 50}, 200);
    EXPECT_EQ(tiny.Transcript.size(), QSize(0, 0));
}

TEST(ChatLayout, ARightPageWidensTheWindowUnlessMaximisedOrTheScreenIsTooNarrow)
{
    struct TCase {
        const char *Name;
        TChatWidthChange Change;
        int ClientWidth;
        int TranscriptWidth; // after
    };
    const TCase cases[] = {
        {"files page on the first layout", {611, 400, 480, false, 1920, 4}, 891, 400},
        {"back to the members", {891, 400, 200, false, 1920, 4}, 611, 400},
        {"maximised keeps its width", {1276, 865, 480, true, 1280, 4}, 1276, 785},
        {"the screen caps it", {611, 400, 480, false, 800, 4}, 796, 305},
        {"hidden by the middle strip", {611, 400, 0, false, 1920, 4}, 411, 400},
        {"shown again at its last width", {411, 400, 200, false, 1920, 4}, 611, 400},
    };
    for (const TCase &c : cases) {
        const int width = ChatClientWidth(c.Change);
        EXPECT_EQ(width, c.ClientWidth) << c.Name;
        // The transcript gives way only where the window could not grow.
        EXPECT_EQ(LayOutChat({width, 500}, c.Change.RightWidth).Transcript.width(),
                  c.TranscriptWidth)
            << c.Name;
    }
    EXPECT_EQ(ChatMinimumWidth(480, 4), 895);
    EXPECT_EQ(ChatMinimumWidth(0, 4), 415);
}

TEST(ChatLayout, AWidenedWindowMovesLeftToStayInsideTheScreen)
{
    const QRect area(100, 0, 1180, 800); // right edge at 1280
    const struct {
        int Left, Width, Expected;
    } cases[] = {
        {200, 600, 200},  // fits
        {680, 600, 680},  // ends on the edge
        {700, 900, 380},  // moved left by what passes the edge
        {300, 1400, 100}, // wider than the area: its left edge at the area's
        {50, 300, 100},   // left of the area: moved in
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatWindowLeft(c.Left, c.Width, area), c.Expected) << c.Left << " " << c.Width;
}

TEST(ChatLayout, ClosingTabsActivatesTheHighestVisiblePageAndHidesTheStrip)
{
    TChatPages pages({200, 480, 480});
    EXPECT_FALSE(pages.StripShown());
    EXPECT_EQ(pages.Open(0), 200);

    EXPECT_EQ(pages.Open(1), 480);
    EXPECT_TRUE(pages.StripShown());
    EXPECT_EQ(pages.Open(2), 480);
    EXPECT_EQ(pages.Active, 2);
    // The members page asks for 480 while a wider page is open.
    EXPECT_EQ(pages.WidthFor(200), 480);

    // Closing the history leaves the files page active.
    EXPECT_EQ(pages.Close(2), 1);
    EXPECT_EQ(pages.Open(1), 480);
    // Closing the last closable tab: the members, no strip, 200 wide.
    EXPECT_EQ(pages.Close(1), 0);
    EXPECT_EQ(pages.Open(0), 200);
    EXPECT_FALSE(pages.StripShown());

    // Closing the files while the history stays: the history.
    pages.Open(1);
    pages.Open(2);
    EXPECT_EQ(pages.Close(1), 2);
    // The members page is never closed; a page out of range opens it.
    EXPECT_EQ(pages.Close(0), 2);
    EXPECT_EQ(pages.Open(7), 480);
    EXPECT_EQ(pages.Active, 0);
}

TEST(ChatLayout, AListOfRowsTakesWholeRowsOnly)
{
    const struct {
        int Available, RowHeight, Chrome, Height;
    } cases[] = {
        {300, 30, 0, 300},                    // exactly ten rows
        {299, 30, 0, 270},                    // the tenth would be cut
        {329, 30, 0, 300}, {304, 30, 4, 304}, // paddings count beside the rows
        {303, 30, 4, 274}, {29, 30, 0, 29},   // not even one row: all of it
        {0, 30, 0, 0},     {-5, 30, 0, 0},    {100, 0, 0, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WholeRowsHeight(c.Available, c.RowHeight, c.Chrome), c.Height)
            << c.Available << " " << c.RowHeight << " " << c.Chrome;
}

TEST(ChatLayout, TheWheelGoesToTheFirstAreaUnderThePointer)
{
    const TChatLayout layout = LayOutChat({611, 500}, 200);
    // The member list below the right page's header.
    const std::vector<TWheelArea> areas = {
        {layout.Transcript, 20},
        {QRect(409, 89 + 24, 200, 300), 10},
    };
    EXPECT_EQ(WheelAreaAt(areas, {100, 100}), 0);
    EXPECT_EQ(WheelAreaAt(areas, {450, 200}), 1);
    EXPECT_EQ(WheelAreaAt(areas, {450, 95}), -1);  // the tab strip or header
    EXPECT_EQ(WheelAreaAt(areas, {405, 200}), -1); // the middle strip
    EXPECT_EQ(WheelAreaAt(areas, {100, 400}), -1); // the input scrolls itself
}

TEST(ChatLayout, ButtonCaptionsAreDrawnInThreePiecesAroundTheUnderlinedKey)
{
    const QFontMetrics metrics{QFont()};
    const QRect area(0, 0, 70, 22);
    const TCaptionPieces up = AcceleratorCaption(metrics, area, QStringLiteral(u"关闭("),
                                                 QStringLiteral("Q"), QStringLiteral(")"), false);
    const int whole = metrics.horizontalAdvance(QStringLiteral(u"关闭(Q)"));
    EXPECT_EQ(up.HeadAt.x(), (70 - whole) / 2);
    EXPECT_EQ(up.KeyAt.x(), up.HeadAt.x() + metrics.horizontalAdvance(QStringLiteral(u"关闭(")));
    EXPECT_EQ(up.TailAt.x(), up.KeyAt.x() + metrics.horizontalAdvance(QStringLiteral("Q")));
    EXPECT_EQ(up.KeyAt.y(), up.HeadAt.y());

    const TCaptionPieces down = AcceleratorCaption(metrics, area, QStringLiteral(u"关闭("),
                                                   QStringLiteral("Q"), QStringLiteral(")"), true);
    EXPECT_EQ(down.HeadAt, up.HeadAt + QPoint(1, 1));
    EXPECT_EQ(down.TailAt, up.TailAt + QPoint(1, 1));
}

} // namespace
