#pragma once
// What the gallery programs share to picture windows: waits that pump
// events (a tool's waits, not a test's) and, on a real screen, a backdrop
// behind the windows that shows their shape.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

// Runs the event loop until done() or limitMs passed, looking every few
// milliseconds: a loop of processEvents, which returns at once when nothing
// is pending, kept a core busy for the whole run.
inline void GalleryWaitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QEventLoop loop;
        QTimer::singleShot(std::clamp<int>(limitMs - int(clock.elapsed()), 0, 5), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

// Pumps events for ms.
inline void GallerySettle(int ms)
{
    GalleryWaitFor([] { return false; }, ms);
}

inline const char *const GalleryBackdropName = "galleryBackdrop";

// A magenta window over the screen's top left, shown.
inline std::unique_ptr<QWidget> GalleryBackdrop(int width, int height)
{
    auto backdrop = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    backdrop->setObjectName(QLatin1String(GalleryBackdropName));
    QPalette palette = backdrop->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    backdrop->setPalette(palette);
    backdrop->setAutoFillBackground(true);
    backdrop->setGeometry(0, 0, width, height);
    backdrop->show();
    return backdrop;
}
