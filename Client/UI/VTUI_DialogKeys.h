#pragma once
// The keys every box of the program answers, as a desktop's message boxes
// do: Enter (the main keyboard's or the keypad's) gives the box's first
// answer and Escape closes it as its close button does. A key held down
// answers nothing: its repeats must not close a box that opened under it.

#include <QKeyEvent>

enum class TDialogKey { None, Accept, Close };

// What a key press asks of a box; None for any other key, a repeat, or
// with Ctrl, Alt, Shift or Meta held.
TDialogKey DialogKeyOf(const QKeyEvent &event);
