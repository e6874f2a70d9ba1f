#include "VTUI_WindowPlace.h"

#include "VTUI_KeptOnTop.h"
#include "VTUI_MainForm.h"
#include "VTUI_UnaskedPlace.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint CascadePlace(const QSize &frame, const QRect &area, const std::optional<QPoint> &last)
{
    if (!last) {
        const QPoint centred = area.center() - QRect(QPoint(), frame).center();
        // A window larger than the area shows its top-left part.
        return QPoint(std::max(area.left(), centred.x()), std::max(area.top(), centred.y()));
    }
    const QPoint next = *last + QPoint(CascadeStep, CascadeStep);
    return area.contains(QRect(next, frame)) ? next : area.topLeft();
}

QRect MainScreenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (dynamic_cast<TVTMainForm *>(widget) && widget->screen()) {
            screen = widget->screen();
            break;
        }
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceCascaded(QWidget &window, const QRect &area, const QWidget *last)
{
    const std::optional<QPoint> from =
        last ? std::optional<QPoint>(last->pos()) : std::optional<QPoint>();
    window.move(CascadePlace(window.size(), area, from));
}

void CentreOnMainScreen(QWidget &window)
{
    const QRect area = MainScreenArea();
    const QSize frame = window.frameGeometry().size();
    // On a small screen the centre can lie under the main window kept on
    // top, where the dialog's controls would take no click.
    window.move(ClearOfKeptOnTop(QRect(CascadePlace(frame, area, std::nullopt), frame), area,
                                 KeptOnTopFrames(window), TKeptClear::Whole));
}
