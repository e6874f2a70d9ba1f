#include "VTUI_EditFrame.h"

#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

QColor ThemeAccent(int alpha)
{
    QColor color = ColorToQColor(SkinManager().CurrentTheme.Color);
    color.setAlpha(alpha);
    return color;
}

TFrameLook ChooseFrameLook(const TFrameState &state)
{
    if (!state.BorderEnabled || state.Transparent)
        return TFrameLook::None;
    if (!state.Enabled)
        return TFrameLook::Disabled;
    if ((state.Hovered || state.Focused) && !state.ReadOnly)
        return TFrameLook::Active;
    return TFrameLook::Idle;
}

void DrawEditFrame(QPainter &painter, QWidget *control, TFrameLook look, TFrameBands bands,
                   bool whiteFill)
{
    if (look == TFrameLook::None)
        return;
    const int w = control->width(), h = control->height();
    QImage frame(w, h, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    {
        QPainter g(&frame);
        TSkinHelper::DrawBackground(control, g, 0, 0, w, h, control->x(), control->y());
        const QRect r(1, 1, w - 2, h - 2);
        constexpr quint8 EndAlpha = 60;
        switch (look) {
        case TFrameLook::Disabled: {
            QColor grey = ColorToQColor(DisabledAccentColor);
            grey.setAlpha(AccentIdleAlpha);
            TSkinHelper::DrawGradientFrame(g, r, grey.rgba(), EndAlpha, true);
            break;
        }
        case TFrameLook::Active:
            // Four lines with open corners, then the light frame inside.
            g.setPen(QPen(ThemeAccent(AccentLineAlpha), 1));
            g.drawLine(1, 0, w - 2, 0);
            g.drawLine(0, 1, 0, h - 2);
            g.drawLine(w - 1, 1, w - 1, h - 2);
            g.drawLine(1, h - 1, w - 2, h - 1);
            TSkinHelper::DrawGradientFrame(g, r, ThemeAccent(AccentActiveAlpha).rgba(), EndAlpha,
                                           true);
            break;
        case TFrameLook::Idle:
            TSkinHelper::DrawGradientFrame(g, r, ThemeAccent(AccentIdleAlpha).rgba(), EndAlpha,
                                           true);
            break;
        case TFrameLook::None:
            break;
        }
        if (whiteFill)
            g.fillRect(QRect(2, 2, w - 4, h - 4), Qt::white);
    }
    const int b = bands.Side, t = bands.Top;
    for (const QRect &band :
         {QRect(0, 0, b, h), QRect(0, 0, w, t), QRect(w - b, 0, b, h), QRect(0, h - t, w, t)})
        painter.drawImage(band.topLeft(), frame, band);
}
