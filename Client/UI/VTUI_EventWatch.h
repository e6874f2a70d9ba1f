#pragma once
// Small watches on another object's events: a callback runs when the watched
// object gets the event, and the event then goes on as if unwatched. For
// forms that react to a child's click or focus loss without subclassing it.

#include <QEvent>
#include <functional>

class QObject;

// Runs onEvent whenever watched receives an event that matches accepts. The
// watch is a child of owner (watched itself when owner is null) and ends with
// it.
QObject *WatchEvents(QObject *watched, std::function<bool(const QEvent &)> matches,
                     std::function<void()> onEvent, QObject *owner = nullptr);
// Presses of the left mouse button on watched.
QObject *WatchLeftPress(QObject *watched, std::function<void()> onPress, QObject *owner = nullptr);
// Watched losing the keyboard focus.
QObject *WatchFocusOut(QObject *watched, std::function<void()> onExit, QObject *owner = nullptr);
