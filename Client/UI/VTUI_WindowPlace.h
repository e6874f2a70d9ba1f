#pragma once
// Where a new conversation or tool window opens. The first of its kind is
// centred; each next one steps down and right from the last one's place,
// as a desktop places a window it is given no position for, and starts
// again at the top-left corner where the step would leave the free area.
// A window always lies wholly inside the free area of the screen that
// holds the main window, not piled on the one before.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

inline constexpr int CascadeStep = 24;

// The top-left corner of a window of size frame in area: centred without
// a last place, else last moved by CascadeStep; always inside area (its
// top-left corner when the step would leave it).
QPoint CascadePlace(const QSize &frame, const QRect &area, const std::optional<QPoint> &last);

// The free area of the screen that holds the main window (the primary
// screen's while there is none).
QRect MainScreenArea();

// Moves window, not shown yet, to its place after last (null: the first
// window of its kind).
void PlaceCascaded(QWidget &window, const QRect &area, const QWidget *last);

// Moves window, not shown yet, to the centre of the free area of the screen
// that holds the main window (as the first window of its kind), or as near
// it as leaves the window clear of the windows kept on top.
void CentreOnMainScreen(QWidget &window);
