#include "VTUI_KeptOnTop.h"

#include <QApplication>
#include <QWidget>

QList<QRect> KeptOnTopFrames(const QWidget &except, const QRect &inUse)
{
    QList<QRect> frames;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window == &except || !window->isVisible() || window->isMinimized())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip ||
            !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
            window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) ||
            window->testAttribute(Qt::WA_ShowWithoutActivating))
            continue;
        const QRect frame = window->frameGeometry();
        if (!inUse.isEmpty() && inUse.contains(frame))
            continue;
        frames.append(frame);
    }
    return frames;
}
