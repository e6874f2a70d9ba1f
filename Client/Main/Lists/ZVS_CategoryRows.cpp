#include "ZVS_CategoryRows.h"

#include "VTUI_SkinHelper.h"
#include "ZVS_Base.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

bool ClickGroupedRow(TZone &zone, int categoryKind)
{
    if (zone.Data.Kind != categoryKind) {
        zone.SetSelected(true);
        return true;
    }
    zone.SetExpanded(!zone.Expanded());
    for (int i = 0; zone.Zones && i < zone.Zones->Count(); ++i)
        zone.Zones->Items(i)->SetSelected(false);
    return false;
}

void DrawCategoryRow(QPainter &graphics, const TZVS_Base &view, const TZone &category,
                     const QRect &rect, int markLeft, int textLeft)
{
    if (const TBitmapPtr &mark = category.Expanded() ? view.Expanded : view.Collapsed;
        mark && !mark->isNull())
        graphics.drawImage(QPoint(markLeft, rect.y() + 4), *mark);
    TTextPair pair;
    pair.Text = category.ZoneName();
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = QStringLiteral("(%1)").arg(category.Zones ? category.Zones->Count() : 0);
    pair.DetailFont = pair.TextFont;
    TVTRowPainter::DrawTextPair(graphics, rect, textLeft, rect.x() + rect.width() - 2, pair);
}

QFont PixelFont(TColor colour, bool underline)
{
    FontSpec look = TVTRowPainter::Font({}, colour);
    look.Size = 12;
    look.Underline = underline;
    return TSkinHelper::MakeFont(look);
}

void DrawPixelLine(QPainter &graphics, const QRect &box, const QString &text, TColor colour,
                   int flags, bool underline)
{
    const QFont font = PixelFont(colour, underline);
    graphics.setFont(font);
    graphics.setPen(ColorToQColor(colour));
    graphics.drawText(box, flags,
                      QFontMetrics(font).elidedText(TVTRowPainter::OneLine(text), Qt::ElideRight,
                                                    std::max(0, box.width())));
}
