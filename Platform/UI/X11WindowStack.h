#pragma once
// Stacking a window right under another on X without activating it: a
// window manager takes an application's raise for a request to activate
// the window, and activates it. Under a window manager that speaks the
// restack request (_NET_RESTACK_WINDOW) the request goes to it, as a pager
// sends it; without one, to the X server itself.

class QWindow;

// window goes right under above, both top-level windows of this program on
// the X display Qt uses; false when that is not an X display or the windows
// have no native window yet.
bool X11StackUnder(QWindow &window, QWindow &above);
