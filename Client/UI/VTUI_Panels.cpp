#include "VTUI_Panels.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

namespace
{
TUISite Site(const char *method)
{
    return {VTUI_PanelsUnit, method};
}
} // namespace

TVTPanel::TVTPanel(QWidget *parent) : TVTCustomControl(parent)
{
    UIGuarded(Site("TVTPanel.Create"), [&] {
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        resize(200, 160);
    });
}

void TVTPanel::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTPanel.CustomPaint"), [&] {
        TVTCustomControl::CustomPaint(graphics, rect);
        if (const TCustomPaintEvent handler = OnCustomPaint)
            handler(this, graphics, rect);
    });
}
