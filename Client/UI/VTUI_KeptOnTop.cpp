#include "VTUI_KeptOnTop.h"

#include "VTUI_ServedWindows.h"

#include <QApplication>
#include <QWidget>

QList<QRect> KeptOnTopFrames(const QWidget &except, const QRect &inUse)
{
    QList<QRect> frames;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window == &except || !window->isVisible() || window->isMinimized())
            continue;
        if (!WorkedInWindow(*window) || !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        const QRect frame = window->frameGeometry();
        if (!inUse.isEmpty() && inUse.contains(frame))
            continue;
        frames.append(frame);
    }
    return frames;
}
