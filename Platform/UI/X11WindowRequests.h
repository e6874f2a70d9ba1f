#pragma once
// What the program asks of the X display for its windows: stacking one
// right under another without activating it, and the user's attention.
//
// Stacking a window right under another on X without activating it.
// Without a window manager the X server stacks it so. A window manager
// takes an application's request to stack a window above another for one
// to activate it, and a request to stack it below for one to lower it to
// the bottom; it puts a window mapped without the keyboard right under the
// focused window by itself. Under one, only the window above is raised,
// when it has the keyboard and the other lies over it.

class QWindow;

// window goes right under above, both top-level windows of this program on
// the X display Qt uses; false when that is not an X display or the windows
// have no native window yet.
bool X11StackUnder(QWindow &window, QWindow &above);

// The window asks for the user's attention: the window manager's
// demands-attention state (its task-bar entry flashes), asked for again at
// every call. Qt asks only once until the window is activated, though a
// window manager drops the state when a minimised window comes back. False
// when this is not an X display or the window has no native window.
bool X11AskForAttention(QWindow &window);
