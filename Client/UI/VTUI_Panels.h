#pragma once
// Unit VTUI_Panels: the plain skinned container. It paints the base
// control's background (the skin, or the parent's picture when transparent)
// and then lets its owner paint through OnCustomPaint; children are placed
// on it like on any widget.

#include "VTUI_CustomControl.h"

inline constexpr const char *VTUI_PanelsUnit = "VTUI_Panels";

class TVTPanel : public TVTCustomControl
{
public:
    explicit TVTPanel(QWidget *parent = nullptr);

    // (sender, graphics, the client rectangle), once per paint.
    TCustomPaintEvent OnCustomPaint;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
};
