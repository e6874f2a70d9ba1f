#include "VTUI_CornerPosition.h"

#include <QGuiApplication>
#include <QScreen>

QPoint CornerWindowPosition(const QRect &available, const QSize &size, int rightMargin,
                            int bottomMargin)
{
    return {available.x() + available.width() - rightMargin - size.width(),
            available.y() + available.height() - bottomMargin - size.height()};
}

QPoint CornerWindowPosition(const QSize &size, int rightMargin, int bottomMargin)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen
               ? CornerWindowPosition(screen->availableGeometry(), size, rightMargin, bottomMargin)
               : QPoint();
}
