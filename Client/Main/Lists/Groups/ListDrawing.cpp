#include "ListDrawing.h"

#include "VTUI_RowPainter.h"
#include "VTUI_SkinHelper.h"

#include <QPainter>

void DrawListLine(QPainter &graphics, const QRect &rect, int left, int top, int right,
                  const QString &text, TColor colour, const QString &detail, TColor detailColour)
{
    TTextPair pair;
    pair.Text = text;
    pair.TextFont = TVTRowPainter::Font({}, colour);
    pair.Detail = detail;
    pair.DetailFont = TVTRowPainter::Font({}, detailColour);
    pair.Elide = true;
    TVTRowPainter::DrawTextPair(graphics, QRect(rect.x(), top, rect.width(), 22), left, right,
                                pair);
}

int ListTextWidth(QPainter &graphics, const QString &text)
{
    return TSkinHelper::GetTextWidth(graphics, TVTRowPainter::OneLine(text),
                                     TVTRowPainter::Font({}, clBlack));
}

void DrawListTime(QPainter &graphics, const QRect &rect, const QString &text)
{
    const int right = rect.x() + rect.width() - 2;
    DrawListLine(graphics, rect, right - ListTextWidth(graphics, text), rect.y() + 36, right, text,
                 ListGrey);
}

void DrawNoData(QPainter &graphics, const QRect &client, const TBitmapPtr &picture)
{
    if (picture && !picture->isNull())
        graphics.drawImage(
            QPoint(client.x() + (client.width() - picture->width()) / 2, client.y() + 60),
            *picture);
}

TPersonLayout LargePictureLayout()
{
    TPersonLayout layout;
    layout.Frame = TRowLayout::LargeFrame;
    layout.FrameAt = QPoint(6, 4);
    layout.FaceSize = 40;
    return layout;
}
