#pragma once
// What the widget benchmarks share: the widget application they run on, a
// widget shown and exposed before the first frame is measured, and a round
// face picture of 40 x 40.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace BenchWidgets
{

inline void WaitExposed(QWidget &w)
{
    w.show();
    QElapsedTimer clock;
    clock.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline QImage Face()
{
    QImage face(40, 40, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(90, 150, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 38, 38));
    return face;
}

// Runs the benchmarks on a widget application.
inline int RunOnApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchWidgets
