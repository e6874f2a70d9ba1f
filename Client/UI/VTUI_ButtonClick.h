#pragma once
// The order in which a control hears its left button, as every control of
// the toolkit keeps it: the click comes in the release, before the mouse-up
// handling, and only after a press inside the control; the release that ends
// a double click clicks nothing (Qt delivers press, release, double-click,
// release, and the double-click stands in for the second press). Controls
// feed their mouse events in and run the click when Released says so.

#include <Qt>

class TClickTracker
{
public:
    // A press of the left button arms the click.
    void Pressed(Qt::MouseButton button)
    {
        if (button == Qt::LeftButton)
            FArmed = true;
    }
    // The second press of a double click: its release clicks nothing.
    void DoubleClicked(Qt::MouseButton button)
    {
        if (button == Qt::LeftButton)
            FArmed = false;
    }
    // True when this release is a click: the left button, armed, released
    // inside the control. Any left release disarms.
    bool Released(Qt::MouseButton button, bool inside)
    {
        if (button != Qt::LeftButton)
            return false;
        const bool click = FArmed && inside;
        FArmed = false;
        return click;
    }
    bool Armed() const { return FArmed; }

private:
    bool FArmed = false;
};
