#pragma once
// Synthetic mouse, wheel and key events for the screen tools' tests.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace ScreenToolsTestInput
{

inline void Mouse(QWidget &widget, QEvent::Type type, const QPoint &at,
                  Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void Click(QWidget &widget, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonPress, at, button);
    Mouse(widget, QEvent::MouseButtonRelease, at, button);
}

// A left drag through the points.
inline void Drag(QWidget &widget, std::initializer_list<QPoint> points)
{
    const QPoint *p = points.begin();
    Mouse(widget, QEvent::MouseButtonPress, *p);
    for (const QPoint &at : points)
        Mouse(widget, QEvent::MouseMove, at);
    Mouse(widget, QEvent::MouseButtonRelease, *(points.end() - 1));
}

// One notch; toward the user when down.
inline void Wheel(QWidget &widget, bool down)
{
    const QPoint at(10, 10);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

inline void Key(QWidget &widget, QEvent::Type type, int key,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(&widget, &event);
}

} // namespace ScreenToolsTestInput
