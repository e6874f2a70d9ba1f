#include "ChatLayout.h"

#include <algorithm>

using namespace ChatMetrics;

TChatLayout LayOutChat(const QSize &client, int rightWidth)
{
    const int right = std::max(rightWidth, 0);
    TChatLayout layout;
    const int transcriptWidth = std::max(client.width() - right - Gutter, 0);
    layout.Transcript = QRect(TranscriptLeft, TranscriptTop, transcriptWidth,
                              std::max(client.height() - TranscriptBelow, 0));
    layout.ToolBar =
        QRect(TranscriptLeft, layout.Transcript.bottom() + 1, transcriptWidth, ToolBarHeight);
    layout.Input = QRect(TranscriptLeft, layout.ToolBar.bottom() + 1, transcriptWidth, InputHeight);
    const int transcriptRight = TranscriptLeft + transcriptWidth;
    const int buttonsTop = layout.Input.bottom() + 1 + ButtonGap;
    layout.CloseButton = QRect(QPoint(transcriptRight - CloseFromRight, buttonsTop), CloseButton);
    layout.SendButton = QRect(QPoint(transcriptRight - SendFromRight, buttonsTop), SendButton);
    layout.Middle = QRect(transcriptRight, TranscriptTop, MiddleWidth,
                          std::max(client.height() - MiddleBelow, 0));
    if (right > 0)
        layout.Right = QRect(transcriptRight + MiddleWidth, TranscriptTop, right,
                             std::max(client.height() - RightBelow, 0));
    return layout;
}

int ChatClientWidth(const TChatWidthChange &change)
{
    if (change.Maximised)
        return change.ClientWidth;
    const int wanted = change.TranscriptWidth + std::max(change.RightWidth, 0) + Gutter;
    return std::min(wanted, change.ScreenWidth - change.BorderWidth);
}

int ChatWindowLeft(int left, int outerWidth, const QRect &area)
{
    const int right = area.left() + area.width();
    return std::max(std::min(left, right - outerWidth), area.left());
}

TChatPages::TChatPages(std::vector<int> minWidths)
    : MinWidths(std::move(minWidths)), Visible(MinWidths.size(), false)
{
    if (!Visible.empty())
        Visible[0] = true;
}

int TChatPages::VisibleCount() const
{
    return int(std::count(Visible.begin(), Visible.end(), true));
}

int TChatPages::WidthFor(int w) const
{
    for (int page = 0; page < Count(); ++page)
        if (Visible[size_t(page)])
            w = std::max(w, MinWidths[size_t(page)]);
    return w;
}

int TChatPages::Open(int page)
{
    if (page < 0 || page >= Count())
        page = 0;
    Visible[size_t(page)] = true;
    Active = page;
    return WidthFor(MinWidths[size_t(page)]);
}

int TChatPages::Close(int page)
{
    if (page > 0 && page < Count())
        Visible[size_t(page)] = false;
    for (int candidate = Count() - 1; candidate > 0; --candidate)
        if (Visible[size_t(candidate)])
            return candidate;
    return 0;
}

int WholeRowsHeight(int available, int rowHeight, int chrome)
{
    const int rows = available - chrome;
    if (rowHeight <= 0 || rows < rowHeight)
        return std::max(available, 0);
    return chrome + rows / rowHeight * rowHeight;
}

int WheelAreaAt(const std::vector<TWheelArea> &areas, const QPoint &point)
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].Area.contains(point))
            return int(i);
    return -1;
}

TCaptionPieces AcceleratorCaption(const QFontMetrics &metrics, const QRect &area,
                                  const QString &head, const QString &key, const QString &tail,
                                  bool pressed)
{
    const QString whole = head + key + tail;
    const int width = metrics.horizontalAdvance(whole);
    const int height = metrics.height();
    const int shift = pressed ? 1 : 0;
    const int left = area.left() + (area.width() - width) / 2 + shift;
    const int top = area.top() + (area.height() - height) / 2 + shift;
    TCaptionPieces pieces{head, key, tail, {}, {}, {}};
    pieces.HeadAt = QPoint(left, top);
    pieces.KeyAt = QPoint(left + metrics.horizontalAdvance(head), top);
    pieces.TailAt = QPoint(pieces.KeyAt.x() + metrics.horizontalAdvance(key), top);
    return pieces;
}
