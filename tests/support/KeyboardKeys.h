#pragma once
// A key pressed on the keyboard, delivered as the window system delivers it:
// to the window that has the keyboard, where Qt offers it as a shortcut
// first, then gives it to the focused widget and, when that one ignores it,
// to its parents. Qt's own test library enters Qt at the same function.

#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QWindow>

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString &text,
                                    bool autoRepeat, ushort count);

namespace KeyboardKeys
{

// The text a key types, as a keyboard gives it.
inline QString KeyText(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return key > 0x20 && key < 0x7f ? QString(QChar(key)) : QString();
    }
}

// Presses and releases key in the window that has the keyboard.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // No window: the key goes where the keyboard is.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        qt_handleKeyEvent(nullptr, type, key, modifiers, KeyText(key), false, 1);
}

} // namespace KeyboardKeys
