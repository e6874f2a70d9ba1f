#pragma once
// The geometry every conversation window shares, as pure functions of the
// client size, the right page's width, the window state and the screen: the
// transcript on the left with the tool bar, input and buttons under it, the
// middle strip, and the right page. Opening a right page widens the window
// so the transcript keeps its width, unless the window is maximised or the
// screen is too narrow; then the transcript gives way.

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace ChatMetrics
{
inline constexpr QSize FirstClient{611, 500};
inline constexpr int TranscriptLeft = 2;
inline constexpr int TranscriptTop = 89;
// Client height minus the transcript's height.
inline constexpr int TranscriptBelow = 248;
inline constexpr int ToolBarHeight = 26;
inline constexpr int InputHeight = 100;
inline constexpr int MiddleWidth = 7;
// Client height minus the middle strip's and the right page's heights.
inline constexpr int MiddleBelow = 122;
inline constexpr int RightBelow = 91;
// Client width minus the transcript's and the right page's widths: the
// left margin, the middle strip and the right margin.
inline constexpr int Gutter = 11;
// The narrowest client beside the right page.
inline constexpr int LeastContent = 411;
inline constexpr QSize CloseButton{70, 22};
inline constexpr QSize SendButton{80, 22};
inline constexpr int CloseFromRight = 160;
inline constexpr int SendFromRight = 85;
inline constexpr int ButtonGap = 5;
} // namespace ChatMetrics

// Where the shared controls go, in client coordinates.
struct TChatLayout {
    QRect Transcript;
    QRect ToolBar;
    QRect Input;
    QRect CloseButton;
    QRect SendButton;
    QRect Middle;
    QRect Right; // empty while the right page is hidden
};

// The controls in a client of that size beside a right page rightWidth wide
// (0 or less: hidden).
TChatLayout LayOutChat(const QSize &client, int rightWidth);

// What a change of the right page's width asks of the window.
struct TChatWidthChange {
    int ClientWidth = 0;     // now
    int TranscriptWidth = 0; // now
    int RightWidth = 0;      // wanted; 0 or less hides the page
    bool Maximised = false;
    int ScreenWidth = 0; // available width of the window's screen
    int BorderWidth = 0; // outer width minus client width
};
// The client width after the change: kept when maximised, otherwise the
// transcript's width plus the page's, at most what the screen holds.
int ChatClientWidth(const TChatWidthChange &change);

// Where a window outerWidth wide starts so that it stays inside area: left
// as it is, or moved left as far as its right edge would pass the area's,
// never past the area's left edge.
int ChatWindowLeft(int left, int outerWidth, const QRect &area);

// The least outer width beside a right page of that width (0 when hidden).
constexpr int ChatMinimumWidth(int rightWidth, int borderWidth)
{
    return (rightWidth > 0 ? rightWidth : 0) + borderWidth + ChatMetrics::LeastContent;
}

// The right page's tabs: page 0 is always there; the others show from
// their opening until closed. Each page asks for a least width.
struct TChatPages {
    std::vector<int> MinWidths;
    std::vector<bool> Visible;
    int Active = 0;

    explicit TChatPages(std::vector<int> minWidths);
    int Count() const { return int(MinWidths.size()); }
    int VisibleCount() const;
    // The tab strip shows only when more than one tab does.
    bool StripShown() const { return VisibleCount() > 1; }
    // w raised to the least width of every visible page.
    int WidthFor(int w) const;
    // Shows and activates page; the width it needs.
    int Open(int page);
    // Hides page (never page 0); the page that becomes active: the visible
    // one of the highest index above 0, else page 0.
    int Close(int page);
};

// The height of a list of rows rowHeight high given at most available
// pixels, chrome of which are no rows (paddings, a head): whole rows only,
// so the last one shown is never cut; all of available when not even one
// row fits.
int WholeRowsHeight(int available, int rowHeight, int chrome);

// Where the wheel goes: the first area holding the point; -1 for none.
struct TWheelArea {
    QRect Area;
    int Pixels = 0; // what one notch scrolls
};
int WheelAreaAt(const std::vector<TWheelArea> &areas, const QPoint &point);

// A caption such as "关闭(Q)" drawn in three pieces with the accelerator
// letter underlined: where each piece starts, the whole centred in area
// and moved a pixel right and down while pressed. Each piece starts where
// the one before ends, by the font's own advances.
struct TCaptionPieces {
    QString Head, Key, Tail;
    QPoint HeadAt, KeyAt, TailAt; // top-left corners
};
TCaptionPieces AcceleratorCaption(const QFontMetrics &metrics, const QRect &area,
                                  const QString &head, const QString &key, const QString &tail,
                                  bool pressed);
