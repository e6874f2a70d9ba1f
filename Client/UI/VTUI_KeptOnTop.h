#pragma once
// The program's windows kept on top of every other (the main window with its
// "always on top" option, a tool kept in front): a window the program places
// keeps its input clear of them (VTUI_UnaskedPlace.h), since clicks and keys
// aimed at it would land in them.

#include <QList>
#include <QRect>

class QWidget;

// The frames of the shown windows kept on top that the user works in (not a
// popup, a hover card or a notice), but for except and those lying wholly
// inside inUse (a modal over the window in use).
QList<QRect> KeptOnTopFrames(const QWidget &except, const QRect &inUse = {});

// Marks window as a notice (a toast, a corner notice), which KeptOnTopFrames
// leaves out whatever its flags.
void MarkNotice(QWidget &window);
