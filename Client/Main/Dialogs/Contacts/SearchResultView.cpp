#include "SearchResultView.h"

#include "VTBugReport.h"
#include "VTUI_Color.h"
#include "VTUI_SkinManager.h"

#include <QPainter>

namespace
{

constexpr TColor IdColour = 255;        // red
constexpr TColor LinkColour = 16711680; // blue
constexpr int IdWidth = 60;             // room for the id after the name

QFont PixelFont(int pixels)
{
    QFont font(UIFontName);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TSearchResultView::TSearchResultView(QWidget *parent, const QString &secondLink, int linksFromRight)
    : TVTListView(parent), FSecondLink(secondLink), FLinksFromRight(linksFromRight)
{
    TRowLayout layout;
    layout.Frame = TRowLayout::LargeFrame;
    layout.FaceSize = 40;
    layout.TextLeft = 52;
    layout.TextTop = 4;
    layout.SubTextTop = 20;
    layout.Elide = true;
    // The name ends where the id after it may start at the latest.
    layout.RightMargin = linksFromRight + IdWidth + 4;
    SetRowLayout(layout);
    SetModel(&Rows);
    OnDrawRow = [this](QPainter &graphics, const TListRow &row, const TZone &zone,
                       const QRect &rect) {
        // The id in red after the name; the links at the right.
        QFontMetrics name(PixelFont(12));
        const int idLeft = rect.left() + 52 +
                           std::min(name.horizontalAdvance(row.Text) + 4,
                                    std::max(0, rect.width() - 52 - FLinksFromRight - IdWidth));
        if (ShowId) {
            graphics.setFont(PixelFont(11));
            graphics.setPen(ColorToQColor(IdColour));
            graphics.drawText(QRect(idLeft, rect.top() + 4, IdWidth, 18),
                              Qt::AlignLeft | Qt::AlignVCenter, QString::number(row.Key.Id));
        }
        // A link is underlined while the pointer is over it; its box reaches
        // below the 16 pixels it answers in, or the line would be clipped.
        const auto link = [&](int index, int fromRight, int width, const QString &text) {
            QFont font = PixelFont(12);
            font.setUnderline(zone.HitTestIndex == index);
            graphics.setFont(font);
            graphics.setPen(ColorToQColor(LinkColour));
            graphics.drawText(QRect(rect.right() - fromRight, rect.top() + 4, width, 20),
                              Qt::AlignLeft, text);
        };
        link(0, FLinksFromRight, 60, QStringLiteral(u"查看资料"));
        link(1, FLinksFromRight == 130 ? 70 : 60, 70, FSecondLink);
    };
    Events.OnZoneHitTest = [this](TZoneSender, TZone *, const TRect &rect, int x, int y,
                                  int &index) {
        index = LinkAt(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)), x, y);
        setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    };
    Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int index) {
        if (zone && index >= 0 && OnLink)
            OnLink(zone->Data.Id, index);
    };
    Events.OnDblClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone && OnLink)
            OnLink(zone->Data.Id, -1);
    };
}

int TSearchResultView::LinkAt(const QRect &rect, int x, int y) const
{
    if (y < rect.top() + 4 || y > rect.top() + 20)
        return -1;
    const int right = rect.right();
    const int firstEnd = FLinksFromRight == 130 ? 80 : 70;
    const int second = FLinksFromRight == 130 ? 70 : 60;
    if (x >= right - FLinksFromRight && x <= right - firstEnd)
        return 0;
    if (x >= right - second && x <= right - 10)
        return 1;
    return -1;
}

std::vector<TVTActivationRow> TSearchResultView::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    for (const TListRow &row : Rows.Rows())
        rows.push_back({RowKeyText(row.Key.Kind, row.Key.Id), row.Text});
    return rows;
}

bool TSearchResultView::ActivateRow(const QString &key)
{
    return ClickRowLink(key, -1);
}

bool TSearchResultView::ClickRowLink(const QString &key, int link)
{
    if (link < -1 || link > 1)
        return false;
    for (const TListRow &row : Rows.Rows())
        if (RowKeyText(row.Key.Kind, row.Key.Id) == key) {
            if (OnLink)
                OnLink(row.Key.Id, link);
            return true;
        }
    return false;
}
