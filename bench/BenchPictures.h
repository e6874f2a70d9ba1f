#pragma once
// A busy synthetic picture for the benchmarks that crop, scale or draw one:
// a diagonal gradient under coloured blocks, so no codec or scaler meets a
// flat plane.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>
#include <QSize>

// count blocks of block's size, stepped across the picture by step.
inline QImage BusyPicture(const QSize &size, int count, QSize step, QSize block)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x2A, 0x5D, 0x8F));
    sky.setColorAt(1, QColor(0xE0, 0xC0, 0x90));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < count; ++i)
        painter.fillRect(QRect((i * step.width()) % size.width(),
                               (i * step.height()) % size.height(), block.width(), block.height()),
                         QColor::fromHsv((i * 37) % 360, 120, 230));
    return image;
}
