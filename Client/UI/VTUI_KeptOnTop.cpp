#include "VTUI_KeptOnTop.h"

#include "VTUI_ServedWindows.h"

#include <QApplication>
#include <QWidget>

// Named, not anonymous: the toolkit is built in unity batches.
namespace KeptOnTop
{
constexpr const char *NoticeProperty = "vtNotice";
} // namespace KeptOnTop

void MarkNotice(QWidget &window)
{
    window.setProperty(KeptOnTop::NoticeProperty, true);
}

QList<QRect> KeptOnTopFrames(const QWidget &except, const QRect &inUse)
{
    QList<QRect> frames;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window == &except || !window->isVisible() || window->isMinimized())
            continue;
        // Another notice is no window the user works in, whatever its flags.
        if (!WorkedInWindow(*window) || !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
            window->property(KeptOnTop::NoticeProperty).toBool())
            continue;
        const QRect frame = window->frameGeometry();
        if (!inUse.isEmpty() && inUse.contains(frame))
            continue;
        frames.append(frame);
    }
    return frames;
}
