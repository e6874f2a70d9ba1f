#include "MultiSendRows.h"

#include "VTUI_RowPainter.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_Zone.h"

#include <QPainter>

namespace
{

constexpr TColor LinkColour = 0xC07100; // #0071C0 as the skin's BGR
const QString RemoveText = QStringLiteral(u"移除");

} // namespace

TMultiSendRowsView::TMultiSendRowsView(int linkTop, QWidget *parent)
    : TChatRowsView(parent), FLinkTop(linkTop)
{
    OnDrawRow = [this](QPainter &graphics, const TListRow &, const TZone &zone, const QRect &rect) {
        if (!zone.MouseOver)
            return;
        FontSpec font = TVTRowPainter::Font(RowLayout(), LinkColour);
        font.Underline = zone.HitTestIndex == 0;
        TSkinHelper::DrawRectText(graphics, RemoveText, font, LinkRect(rect).adjusted(0, 0, 8, 0));
    };
    Events.OnZoneHitTest = [this](TZoneSender, TZone *zone, const TRect &rect, int x, int y,
                                  int &hitTest) {
        hitTest = zone && LinkRect(rect.ToQRect()).contains(x, y) ? 0 : -1;
        if (hitTest == 0)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    };
    Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int hitTest) {
        if (!zone)
            return;
        if (hitTest == 0 && OnRemove) {
            unsetCursor();
            OnRemove(KeyOf(*zone));
            return;
        }
        zone->SetSelected(true);
    };
}

QRect TMultiSendRowsView::LinkRect(const QRect &row) const
{
    return QRect(QPoint(row.right() + 1 - 32, row.top() + FLinkTop),
                 QPoint(row.right() + 1 - 6, row.top() + FLinkTop + 16));
}
