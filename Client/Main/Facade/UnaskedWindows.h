#pragma once
// The program's side of the keyboard rules (VTUI_Keyboard.h): windows that
// open or come forward without the user asking (a chat window opened by an
// arriving message, a visitor's window at a new visit, a call's toast, a
// corner notice) are shown by those rules. The handlers of what arrives from
// the network mark their opens as unasked; the window registry reads the
// mark.
//
// Main thread only.

#include "VTUI_WindowShow.h"

// While one lives, BringWindowForward treats the windows it brings forward
// as unasked (ShowUnasked, kind Window): the handlers of what arrives from
// the network hold one around the opens they make. Nests.
class TUnaskedOpening
{
public:
    TUnaskedOpening();
    ~TUnaskedOpening();
    TUnaskedOpening(const TUnaskedOpening &) = delete;
    TUnaskedOpening &operator=(const TUnaskedOpening &) = delete;

    static bool Active();
};
